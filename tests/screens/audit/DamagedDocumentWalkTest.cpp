// Every stored document the program reads, damaged in turn, in the composed
// application with every screens library registered: a first walk over a
// sound device records each object class and column the one reader is asked
// for, and fails on one that the guards and messages do not know. Then, for
// each recorded column, the device is stored again with that document set to
// "{" in one of three files (or in their program): every registered screen
// that opens a file is entered and left, the window is closed, and no shown
// message holds the parser's text without naming the owner first; the
// damaged text stays as stored, byte for byte. Every popup of the program
// (the layout audit's openers) is opened over each document it reads set to
// "{", and must be left by its Done or Cancel, with the document named
// before the parser's text. The screens come from the
// presentation controller's registry, the popups from their headers and the
// columns from the recording, so a screen, a popup or a document added later
// is walked without being listed here.

#include "PopupOpeners.h"
#include "components/drawing/VectorPaintBox.h"
#include "model/documents/AreaItemNotes.h"
#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "model/json/QuendraJSONSerializer.h"
#include "platform/orm/SqliteConnection.h"
#include "platform/rtti/TypeInfo.h"
#include "platform/rtti/ValueTraits.h"
#include "proposal_dto/DocumentText.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/ComposedApplication.h"
#include "screens/files/drawings/ControllerDrawings.h"
#include "screens/files/drawings/Drawings.h"
#include "screens/files/home/Home.h"
#include "screens/inventory/InventoryScreens.h"
#include "screens/proposals/ProposalScreens.h"
#include "screens/sync/SyncScreenFakes.h"
#include "screens/sync/SyncServerRoutes.h"
#include "screens/sync/Synchronize.h"
#include "services/DocumentColumns.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/window/PopupCover.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QSet>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <mutex>

namespace {

using qern::services::TDocumentColumn;

const QString kDamaged = QStringLiteral("{");
const QString kProgram = QStringLiteral("Efficiency Plus");
const QStringList kCompanies{QStringLiteral("Alpha"), QStringLiteral("Bravo"), QStringLiteral("Charlie")};

quint16 FreeLoopbackPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The application as app/main.cpp composes it: every screens library.
struct EveryScreen : ComposedApplication {
    EveryScreen()
    {
        RegisterInventoryScreens(screens.Registration(), app);
        RegisterProposalScreens(screens.Registration(), app, FreeLoopbackPort());
    }
};

// "TIBF_File.History"
QString Key(const qern::rtti::ClassInfo& owner, const QString& column)
{
    return owner.name + QLatin1Char('.') + column;
}

// "TIBF_File.History" → the class and the column.
using TRecordedColumns = std::map<QString, std::pair<const qern::rtti::ClassInfo*, QString>>;

// Every class and column the reader is asked for while it is alive.
struct Recording {
    std::mutex mutex;
    QSet<QString> read;
    TRecordedColumns columns;
    Recording()
    {
        qern::model::SetDocumentReadRecorder([this](const qern::rtti::ClassInfo& owner, const QString& column) {
            std::lock_guard lock(mutex);
            const QString key = Key(owner, column);
            if (!read.contains(key)) {
                read.insert(key);
                columns[key] = {&owner, column};
            }
        });
    }
    ~Recording() { qern::model::SetDocumentReadRecorder(nullptr); }
};

struct StoredDevice {
    std::vector<QUuid> files;
    QString table; // of the damaged object
    QUuid id;
};

TIBF_File* NewFile(const QString& company, TIBF_Program* program)
{
    auto* file = new TIBF_File;
    file->SetFileType(TEnumFileType::SiteAssessmentData);
    file->SetFileID(QStringLiteral("F-") + company);
    file->SetProgram(program);
    auto* client = new TIBF_ClientInfo;
    client->SetCompany(company);
    file->SetClientInfo(client);
    // Documents of every kind, sound, so each is read on the walk.
    file->SetAreaItemNotes(QStringLiteral("{}"));
    file->SetFileNotes(QStringLiteral("{}"));
    file->SetAreaNotes(QStringLiteral("{}"));
    file->SetSignableDocuments(QStringLiteral(R"({"documents":[]})"));
    file->SetFileDrawings(QStringLiteral(R"({"drawings":[]})"));
    auto* area = new TIBF_Area;
    area->SetName(QStringLiteral("Reception"));
    area->SetFile(file);
    file->Areas().Add(area);
    auto* item = new TIBF_AreaItem;
    item->SetName(QStringLiteral("T8 troffer"));
    item->SetClassIdentifier(QStringLiteral("Lighting"));
    item->SetItemCount(2);
    // Stale: the start's rehash stamps the file.
    item->SetAreaItemHashID(QStringLiteral("stale"));
    item->SetArea(area);
    area->AreaItems().Add(item);
    return file;
}

// The program's documents the boxes read: the building info's providers
// (a value list with its entry setting, the fuels shown).
void SetProgramBoxDocuments(TIBF_Program& program)
{
    program.SetValueListValues(
        QStringLiteral(R"({"items":[{"ValueListTypeName":"IBF_VL_FuelProvider_Electricity","Values":["Grid Co"]}]})"));
    program.SetValueListOverrideManualEntries(
        QStringLiteral(R"({"items":[{"ValueListTypeName":"IBF_VL_FuelProvider_Electricity","value":true}]})"));
    program.SetBuildingInfoFlags(QStringLiteral(R"({"useFuelTypeElectricity":true,"useFuelTypeGas":true})"));
}

// A measure handed to the measure-info popover, as the proposals screen
// hands one: the popover then reads the file's measures at its enter and leave.
void OfferAMeasure(EveryScreen& a)
{
    Measure measure;
    measure.id = QStringLiteral("M-walk");
    measure.title = QStringLiteral("Lamps");
    measure.scopeHandling = std::make_unique<MeasureScopeHandling>();
    measure.scopeHandling->allowItemsFromMultipleMeasures = true;
    a.app.currentMeasureJSON = qern::dto::WriteDocument(measure);
    a.app.currentMeasureJSONIsTemplate = false;
}

// Signed in, first synchronization done, three files of one program; the
// document of column (of a class among file, area, item, program) is set to
// "{" in the file at damagedIndex (or in the program).
StoredDevice StoreDevice(ComposedApplication& a, const qern::rtti::ClassInfo* owner, const QString& column,
                         std::size_t damagedIndex, const QString& damaged = kDamaged)
{
    auto& om = a.Om();
    a.StoreSignedInSettings(QStringLiteral("{11111111-2222-3333-4444-555555555555}"),
                            QStringLiteral("http://127.0.0.1:9"), true);

    auto* program = new TIBF_Program;
    program->SetTitle(kProgram);
    program->SetClassIdentifiers(QStringLiteral(R"({"items":["Lighting"]})"));
    program->SetModulePermissions(QStringLiteral(R"({"areaItemTypes":[],"areaItemProperties":[]})"));
    program->SetMeasureLibrary(QStringLiteral(R"({"items":[]})"));
    program->SetFundingSources(QStringLiteral(R"({"items":[]})"));
    program->SetReports(QStringLiteral(R"({"reports":[]})"));
    program->SetProgramLookupTables(QStringLiteral(R"({"simpleTables":[],"dualTables":[]})"));
    program->SetLogos(QStringLiteral(R"({"items":[]})"));
    SetProgramBoxDocuments(*program);
    om.Save(program);

    auto* anchor = new TIBF_UserExtension;
    std::vector<TIBF_File*> files;
    for (const QString& company : kCompanies) {
        TIBF_File* file = NewFile(company, program);
        anchor->TransferFiles().Add(file);
        files.push_back(file);
    }
    TObject* holder = nullptr;
    if (owner == &TIBF_Program::StaticClassInfo())
        holder = program;
    else if (owner == &TIBF_File::StaticClassInfo())
        holder = files[damagedIndex];
    else if (owner == &TIBF_Area::StaticClassInfo())
        holder = files[damagedIndex]->Areas()[0];
    else if (owner == &TIBF_AreaItem::StaticClassInfo())
        holder = files[damagedIndex]->Areas()[0]->AreaItems()[0];
    if (holder) {
        const qern::rtti::FieldInfo* field = owner->FindField(QLatin1Char('F') + column);
        EXPECT_NE(field, nullptr) << column.toStdString();
        if (field)
            field->set(holder, qern::rtti::ValueTraits<QString>::To(damaged));
    }
    om.Save(anchor);
    om.Flush();
    StoredDevice device;
    for (TIBF_File* file : files)
        device.files.push_back(om.IdOf(file));
    if (holder) {
        device.table = owner->name.mid(1);
        device.id = om.IdOf(holder);
    }
    a.app.Database()->ClearObjectManager();
    return device;
}

QString StoredText(ComposedApplication& a, const StoredDevice& device, const QString& column)
{
    auto st = a.Om().Connection().Prepare(
        QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%2_ID\" = ?").arg(column, device.table));
    st->BindGuid(1, device.id);
    return st->Step() ? st->ColumnText(0) : QStringLiteral("<no row>");
}

TIBF_File* FileOf(ComposedApplication& a, const QUuid& id)
{
    for (TIBF_File* file : a.Om().FindAll<TIBF_File>())
        if (a.Om().IdOf(file) == id)
            return file;
    return nullptr;
}

// The screens that show Home's list or no file at all.
// The two new-entry dialogs keep the assessor until a value is typed, on a
// sound file too: they are not walked.
const QList<TViewEnum> kWithoutFile{TViewEnum::Welcome,
                                    TViewEnum::Home,
                                    TViewEnum::Account,
                                    TViewEnum::Synchronize,
                                    TViewEnum::Registration,
                                    TViewEnum::NewFileWithProgram,
                                    TViewEnum::NewOperatingSchedule,
                                    TViewEnum::NewTieredCost};

// The texts of the message boxes open now: the screens' prompt service shows
// its messages without waiting, as boxes over the window, beside the ones
// the application records. They are closed, as the assessor's OK closes them.
QStringList TakeOpenBoxes()
{
    // The boxes open one at a time: each closed lets the next one open.
    QStringList texts;
    for (;;) {
        QList<QMessageBox*> boxes;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
                boxes << box;
        if (boxes.isEmpty())
            return texts;
        for (QMessageBox* box : boxes) {
            texts << box->text();
            box->close();
        }
    }
}

// The parser's text, where a shown message holds it, stands after the owner's name.
void ExpectOwnerNamedFirst(const QStringList& texts, const QString& owner)
{
    for (const QString& text : texts) {
        const qsizetype parser = text.indexOf(QStringLiteral("[json.exception"));
        if (parser < 0)
            continue;
        const qsizetype named = text.indexOf(owner);
        EXPECT_TRUE(named >= 0 && named < parser) << text.toStdString();
        EXPECT_FALSE(text.startsWith(QStringLiteral("Invalid JSON"))) << text.toStdString();
    }
}

// Pictures of the open message boxes when QERN_SCREENSHOTS names a folder.
void PictureOfMessageBoxes(const QString& name)
{
    const QByteArray folder = qgetenv("QERN_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    int n = 0;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            box->grab().save(QString::fromLocal8Bit(folder) + QLatin1Char('/') + name + QLatin1Char('-')
                             + QString::number(++n) + QStringLiteral(".png"));
}

// Opens the file's every screen from Home and leaves it again; then the
// window is closed. Answers what was shown: the model's prompts, the
// screens' message boxes and the texts of the errors that would reach the
// event loop's error box.
QStringList WalkEveryScreen(EveryScreen& a, const QUuid& fileID)
{
    QStringList shown;
    auto* navigation = a.app.presentationController();
    OfferAMeasure(a);
    const auto attempt = [&](const std::function<bool()>& step) {
        bool done = false;
        try {
            done = step();
        } catch (const std::exception& e) {
            shown << qern::ExceptionMessage(e);
        }
        shown << TakeOpenBoxes();
        return done;
    };
    for (const TViewEnum view : navigation->RegisteredViews()) {
        if (kWithoutFile.contains(view))
            continue;
        SCOPED_TRACE(ViewOrdinal(view));
        TIBF_File* file = FileOf(a, fileID);
        if (!file) {
            ADD_FAILURE() << "the file is gone";
            break;
        }
        attempt([&] {
            a.app.SetCurrentFile(file);
            return navigation->PresentView(TViewEnum::CaseData) && navigation->PresentView(view);
        });
        QApplication::processEvents();
        // Left as the back arrow and "All Files" leave it.
        attempt([&] { return navigation->Home(); });
        if (navigation->CurrentView() != TViewEnum::Home)
            attempt([&] { return navigation->PresentView(TViewEnum::Home); });
        EXPECT_EQ(navigation->CurrentView(), TViewEnum::Home) << "trapped on screen " << ViewOrdinal(view);
        if (navigation->CurrentView() != TViewEnum::Home)
            break;
    }
    // The overview, then the window's close.
    attempt([&] {
        a.app.SetCurrentFile(FileOf(a, fileID));
        return navigation->PresentView(TViewEnum::CaseData);
    });
    attempt([&] { return a.window.close(); });
    EXPECT_FALSE(a.window.isVisible()) << "the window did not close";
    shown << TakeOpenBoxes() << a.prompts.Texts();
    return shown;
}

bool IsGuarded(const QString& key)
{
    for (const auto* set : {&qern::services::DocumentColumns(), &qern::services::ProgramDocumentColumns(),
                            &qern::services::LenientDocumentColumns(), &qern::services::DeviceDocumentColumns()})
        for (const TDocumentColumn& document : *set)
            if (Key(*document.owner, document.column) == key)
                return true;
    return false;
}

// Every column read is known to the guard, and each kind of owner was read.
void ExpectEveryColumnGuarded(const TRecordedColumns& columns)
{
    for (const auto& [key, column] : columns)
        EXPECT_TRUE(IsGuarded(key)) << key.toStdString() << " is read but unknown to the guard";
    for (const QString owner : {"TIBF_File.", "TIBF_Area.", "TIBF_AreaItem.", "TIBF_Program."})
        EXPECT_TRUE(std::any_of(columns.begin(), columns.end(), [&](const auto& c) {
            return c.first.startsWith(owner);
        })) << owner.toStdString();
}

// The owners a walk damages in turn: a file, its area, its item, the program.
bool IsWalkedOwner(const qern::rtti::ClassInfo* owner)
{
    return owner == &TIBF_Program::StaticClassInfo() || owner == &TIBF_File::StaticClassInfo()
        || owner == &TIBF_Area::StaticClassInfo() || owner == &TIBF_AreaItem::StaticClassInfo();
}

} // namespace

TEST(DamagedDocumentWalk, EveryDocumentReadIsGuardedAndNoneTrapsOrGoesUnnamed)
{
    // The walk over a sound device: what is read, and that it is all known.
    TRecordedColumns columns;
    {
        Recording recording;
        EveryScreen a;
        const StoredDevice device = StoreDevice(a, nullptr, QString(), 0);
        a.Start();
        ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home);
        const QStringList shown = WalkEveryScreen(a, device.files[0]);
        EXPECT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
        std::lock_guard lock(recording.mutex);
        columns = recording.columns;
    }
    ExpectEveryColumnGuarded(columns);

    std::size_t n = 0;
    for (const auto& [key, column] : columns) {
        const auto& [owner, name] = column;
        const bool ofProgram = owner == &TIBF_Program::StaticClassInfo();
        if (!IsWalkedOwner(owner))
            continue;
        const std::size_t damagedIndex = n++ % 3;
        SCOPED_TRACE((key + QStringLiteral(" in file ") + QString::number(damagedIndex + 1)).toStdString());
        EveryScreen a;
        const StoredDevice device = StoreDevice(a, owner, name, damagedIndex);
        a.Start();
        ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home);
        const QStringList shown = WalkEveryScreen(a, device.files[damagedIndex]);
        ExpectOwnerNamedFirst(shown, ofProgram ? kProgram : kCompanies[int(damagedIndex)]);
        EXPECT_EQ(StoredText(a, device, name), kDamaged);
        if (key == QStringLiteral("TIBF_File.History"))
            a.Picture(QStringLiteral("damaged-history-walk"));
    }
}

// The dates of a file's Configuration and History as they may be stored, in
// another form than the program writes (an offset in or out of range, an
// instant past the year 9999 in UTC, no string at all) or in none. Each is
// written back as stored, or its document is left as stored; never moved to
// another hour, never the default date.
const QStringList kStoredDates{"null",
                               "7",
                               "45000.5",
                               "true",
                               "\"x\"",
                               "\"\"",
                               "\"2023-03-15T03:00:00.000+01:00\"",
                               "\"2023-03-15T03:00:00.000-05:30\"",
                               "\"2023-03-15T03:00:00.000+99:99\"",
                               "\"9999-12-31T23:30:00.000-01:00\"",
                               "\"2023-13-15T12:00:00.000Z\"",
                               QString::fromUtf8("\"2023-03-15T12:00:00.000\xC3\xBF\"")};

// A Configuration, a History and file notes whose one date is stored as date
// (JSON text).
struct StoredDateDocuments {
    QString configuration;
    QString history;
    QString notes;
};
StoredDateDocuments DateDocuments(const QString& date)
{
    const QString written = QStringLiteral("\"2023-03-15T12:00:00.000Z\"");
    JSONModel_FileConfigItems configuration;
    configuration.GetEnsuredStage(1)->AssessmentDateTime = TDateTime{45000.5};
    // The History's earlier stage holds it: a stamp dates only the current one.
    JSONModel_FileHistoryItems history;
    history.GetEnsuredStage(0)->LastChanged = TDateTime{45000.5};
    history.GetEnsuredStage(1)->LastChanged = TDateTime{45001};
    StoredDateDocuments documents{
        configuration.ToString(), history.ToString(),
        QStringLiteral(R"({"photoNotes":[],"textNotes":[{"id":"t1","hash":"","text":"Side door sticks",)"
                       R"("lastChangedDateTime":%1,"userID":"U1","userName":"Pat Doe"}]})")
            .arg(date)};
    EXPECT_TRUE(documents.configuration.contains("\"assessmentDateTime\":" + written));
    EXPECT_TRUE(documents.history.contains("\"lastChanged\":" + written));
    documents.configuration.replace("\"assessmentDateTime\":" + written, "\"assessmentDateTime\":" + date);
    documents.history.replace("\"lastChanged\":" + written, "\"lastChanged\":" + date);
    return documents;
}

// Whether the documents holding the date read.
bool DatesRead(const StoredDateDocuments& documents)
{
    try {
        JSONModel_FileConfigItems::FromString(documents.configuration);
        JSONModel_FileHistoryItems::FromString(documents.history);
        TAreaItemNotes notes;
        qern::json::DocumentFromObjectString(notes, documents.notes);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The date is stored as it was: in its document written again, or in the
// document left whole where the document does not read.
void ExpectDatesKept(ComposedApplication& a, const StoredDevice& device, const StoredDateDocuments& documents,
                     const QString& date)
{
    const QString configuration = StoredText(a, device, QStringLiteral("Configuration"));
    const QString history = StoredText(a, device, QStringLiteral("History"));
    const QString notes = StoredText(a, device, QStringLiteral("FileNotes"));
    EXPECT_TRUE(configuration.contains("\"assessmentDateTime\":" + date)) << configuration.toStdString();
    EXPECT_TRUE(history.contains("\"lastChanged\":" + date)) << history.toStdString();
    EXPECT_TRUE(notes.contains("\"lastChangedDateTime\":" + date)) << notes.toStdString();
    for (const QString& text : {configuration, history, notes})
        EXPECT_FALSE(text.contains("1899-12-30")) << text.toStdString();
    if (!DatesRead(documents)) {
        EXPECT_EQ(configuration, documents.configuration);
        EXPECT_EQ(history, documents.history);
        EXPECT_EQ(notes, documents.notes);
    }
}

StoredDevice StoreDeviceWithDate(ComposedApplication& a, const StoredDateDocuments& documents)
{
    // The Configuration of the first file holds the date; its History and
    // notes too (the notes' fingerprint is taken at the load).
    StoredDevice device
        = StoreDevice(a, &TIBF_File::StaticClassInfo(), QStringLiteral("Configuration"), 0, documents.configuration);
    auto history = a.Om().Connection().Prepare(
        QStringLiteral("UPDATE \"IBF_File\" SET \"History\" = ?, \"FileNotes\" = ?, \"FileNotes_Fingerprint\" = NULL "
                       "WHERE \"IBF_File_ID\" = ?"));
    history->BindText(1, documents.history);
    history->BindText(2, documents.notes);
    history->BindGuid(3, device.id);
    history->Execute();
    return device;
}

// The start's stamp of the file, then each file opened from Home as the
// assessor opens it and left: the dates as stored. A file whose Configuration
// does not read does not open, and its box says what still works.
TEST(DamagedDocumentWalk, TheStartAndALeaveKeepTheDatesAsStored)
{
    for (const QString& date : kStoredDates) {
        SCOPED_TRACE(date.toStdString());
        const StoredDateDocuments documents = DateDocuments(date);
        EveryScreen a;
        const StoredDevice device = StoreDeviceWithDate(a, documents);
        a.Start();
        auto* navigation = a.app.presentationController();
        ASSERT_EQ(navigation->CurrentView(), TViewEnum::Home);
        ExpectDatesKept(a, device, documents, date);
        QStringList said;
        int opened = 0;
        for (int row = 0; row < 3; ++row) {
            THome* home = a.FrameOf<THome>();
            ASSERT_NE(home, nullptr);
            home->Controller().DoOnButtonClick(row, kHomeButtonViewFile);
            const QStringList refused = TakeOpenBoxes();
            said << refused;
            if (!refused.isEmpty() && navigation->CurrentView() == TViewEnum::Home)
                continue;
            ASSERT_TRUE(WaitFor([&] { return navigation->CurrentView() == TViewEnum::CaseData; }));
            ++opened;
            said << TakeOpenBoxes();
            ASSERT_TRUE(navigation->Home());
            said << TakeOpenBoxes();
        }
        const QString refusal = QStringLiteral("The Configuration of Alpha cannot be read, so this file cannot be "
                                               "opened; its address and the other files can be used. Synchronize to "
                                               "receive the server's copy.\n");
        if (DatesRead(documents)) {
            EXPECT_EQ(opened, 3);
            EXPECT_TRUE(said.isEmpty()) << said.join("\n---\n").toStdString();
        } else {
            EXPECT_EQ(opened, 2);
            ASSERT_EQ(said.size(), 1) << said.join("\n---\n").toStdString();
            EXPECT_TRUE(said[0].startsWith(refusal)) << said[0].toStdString();
        }
        ExpectDatesKept(a, device, documents, date);
        EXPECT_TRUE(a.window.close());
    }
}

// The assessor's way with a file whose History does not read: its overview
// names the part once, Items opens, back, "All Files", the overview again,
// and the window's close: never held on a screen, the History as stored.
TEST(DamagedDocumentWalk, AFileWhoseHistoryDoesNotReadIsNeverATrap)
{
    EveryScreen a;
    const StoredDevice device = StoreDevice(a, &TIBF_File::StaticClassInfo(), QStringLiteral("History"), 1);
    a.Start();
    auto* navigation = a.app.presentationController();
    ASSERT_EQ(navigation->CurrentView(), TViewEnum::Home);
    a.app.SetCurrentFile(FileOf(a, device.files[1]));
    ASSERT_TRUE(navigation->PresentView(TViewEnum::CaseData));
    a.Picture(QStringLiteral("damaged-history-overview"));
    PictureOfMessageBoxes(QStringLiteral("damaged-history-overview-message"));
    // Named once on entry: the part and what still works, then the
    // reader's detail on a line of its own.
    const QStringList entered = TakeOpenBoxes() + a.prompts.Texts();
    const QStringList named = entered.filter(QStringLiteral("The History of Bravo cannot be read"));
    ASSERT_EQ(named.size(), 1) << entered.join("\n---\n").toStdString();
    EXPECT_TRUE(named[0].startsWith(QStringLiteral("The History of Bravo cannot be read, so changes are not recorded "
                                                   "in it; the rest of the file can be used.")))
        << named[0].toStdString();
    EXPECT_TRUE(named[0].section('\n', 1).contains(QStringLiteral("[json.exception"))) << named[0].toStdString();
    ASSERT_TRUE(navigation->PresentView(TViewEnum::ListViewDisplay));
    EXPECT_TRUE(navigation->Back());
    EXPECT_EQ(navigation->CurrentView(), TViewEnum::CaseData);
    EXPECT_TRUE(navigation->Home());
    EXPECT_EQ(navigation->CurrentView(), TViewEnum::Home);
    a.app.SetCurrentFile(FileOf(a, device.files[1]));
    ASSERT_TRUE(navigation->PresentView(TViewEnum::CaseData));
    const QStringList later = TakeOpenBoxes();
    EXPECT_TRUE(a.window.close());
    EXPECT_FALSE(a.window.isVisible());
    ExpectOwnerNamedFirst(entered + later + a.prompts.Texts(), QStringLiteral("Bravo"));
    EXPECT_EQ(StoredText(a, device, QStringLiteral("History")), kDamaged);
}

// The assessor's way with a file whose drawings do not read: Drawings names
// them on entry, a stroke drawn on the empty drawing shown is not saved and
// the leave says so; the stored text stays byte for byte.
TEST(DamagedDocumentWalk, DrawingsThatDoNotReadAreNeverWrittenOver)
{
    EveryScreen a;
    const StoredDevice device = StoreDevice(a, &TIBF_File::StaticClassInfo(), QStringLiteral("FileDrawings"), 1);
    a.Start();
    auto* navigation = a.app.presentationController();
    ASSERT_EQ(navigation->CurrentView(), TViewEnum::Home);
    a.app.SetCurrentFile(FileOf(a, device.files[1]));
    ASSERT_TRUE(navigation->PresentView(TViewEnum::CaseData));
    // The overview names the drawings in their own words; nothing of the
    // assessor's is on the device, so no backup is spoken of.
    const QStringList overview = TakeOpenBoxes() + a.prompts.Texts();
    ASSERT_EQ(overview.size(), 1) << overview.join("\n---\n").toStdString();
    EXPECT_TRUE(overview[0].startsWith(QStringLiteral("The drawings of Bravo cannot be read, so they cannot be shown "
                                                      "and nothing drawn can be saved; the rest of the file can be "
                                                      "used. Synchronize to receive the server's copy.\n")))
        << overview[0].toStdString();
    a.prompts.Clear();
    ASSERT_TRUE(navigation->PresentView(TViewEnum::Drawings));
    QApplication::processEvents();
    a.Picture(QStringLiteral("damaged-drawings"));
    PictureOfMessageBoxes(QStringLiteral("damaged-drawings-entered"));
    const QStringList entered = TakeOpenBoxes();
    ASSERT_EQ(entered.size(), 1) << entered.join("\n---\n").toStdString();
    EXPECT_EQ(entered[0].section('\n', 0, 0),
              "The drawings of Bravo cannot be read" + kUnreadableDrawingsText
                  + " The next synchronization brings the server's copy.");
    const QString detail = entered[0].section('\n', 1);
    EXPECT_TRUE(detail.contains(QStringLiteral("[json.exception"))) << entered[0].toStdString();

    auto* frame = a.FrameOf<TDrawings>();
    ASSERT_NE(frame, nullptr);
    frame->Controller().PenToolClick();
    TVectorPaintBox& box = *frame->fDrawBox;
    const auto send = [&box](QEvent::Type type, QPointF at) {
        QMouseEvent event(type, at, box.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton),
                          Qt::NoModifier);
        QApplication::sendEvent(&box, &event);
    };
    send(QEvent::MouseButtonPress, {20, 20});
    send(QEvent::MouseMove, {60, 40});
    send(QEvent::MouseButtonRelease, {90, 70});
    ASSERT_FALSE(box.FPathDataEntries.empty());

    EXPECT_TRUE(navigation->Back());
    EXPECT_EQ(navigation->CurrentView(), TViewEnum::CaseData);
    PictureOfMessageBoxes(QStringLiteral("damaged-drawings-left"));
    // The overview entered again names the drawings as it did before.
    const QStringList left = TakeOpenBoxes().filter(kDrawingNotSavedText);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0],
              "The drawings of Bravo cannot be read" + kDrawingNotSavedText
                  + " The next synchronization brings the server's copy." + "\n" + detail);
    EXPECT_EQ(StoredText(a, device, QStringLiteral("FileDrawings")), kDamaged);
    EXPECT_TRUE(a.window.close());
}

// ---- A synchronization over each damaged document, against one fake server
// on 127.0.0.1 for the whole test. The walk's device is stored once and
// copied for each column; Alpha and Bravo hold edits (marked Done), Charlie
// is as the server sent it.

namespace {

const QString kSyncAppID = QStringLiteral("{11111111-2222-3333-4444-555555555555}");

// The server: the three files as the device first had them, the program
// with sound documents or, while damagedProgramColumn names one of them,
// with that one sent as a text that does not read either.
struct WalkServer {
    std::mutex mutex;
    QString programID;
    std::map<QString, QByteArray> files; // by upload id
    QString damagedProgramColumn;
    // Last, so that it stops before what its handlers read goes.
    FakeServer server;

    WalkServer()
    {
        server.AcceptSignIn("T1", "U1", "Pat Doe");
        ServeAccountAndLibrary(server);
        server.Handle("GET", "Programs/AssignedPrograms", [this](const FakeRequest&) {
            std::lock_guard lock(mutex);
            return FakeReply::Json(QStringLiteral(R"([{"id":"%1","title":"%2"}])").arg(programID, kProgram).toUtf8());
        });
        server.Handle("GET", "Programs/Program", [this](const FakeRequest&) {
            std::lock_guard lock(mutex);
            return FakeReply::Json(ProgramJson());
        });
        server.Handle("GET", "Files/AssignedFiles", [this](const FakeRequest&) {
            std::lock_guard lock(mutex);
            QStringList items;
            for (const auto& [id, json] : files)
                items << QStringLiteral(R"({"id":"%1","fileInfo":{"fileType":"SiteAssessmentData"}})").arg(id);
            return FakeReply::Json(("[" + items.join(',') + "]").toUtf8());
        });
        server.Handle("GET", "Files/File", [this](const FakeRequest& r) {
            std::lock_guard lock(mutex);
            const auto it = files.find(r.Query("id"));
            return it == files.end() ? FakeReply::Status(404) : FakeReply::Json(it->second);
        });
        server.Handle("POST", "Files/PostOrPutFile", [](const FakeRequest& r) {
            return FakeReply::Json(QStringLiteral(R"({"ID":"%1"})").arg(r.Query("id")).toUtf8());
        });
    }
    // The stored form of each program document, as the device's program has it.
    QByteArray ProgramJson() const
    {
        const std::pair<QString, QString> members[] = {
            {"classIdentifiers", R"({"items":["Lighting"]})"},
            {"permissions", R"({"areaItemTypes":[],"areaItemProperties":[]})"},
            {"measures", R"({"items":[]})"},
            {"fundingSources", R"({"items":[]})"},
            {"reports", R"({"reports":[]})"},
            {"ProgramLookupTables", R"("{\"simpleTables\":[],\"dualTables\":[]}")"},
            {"Logos", R"({"items":[]})"},
            {"valueListValues",
             R"({"items":[{"ValueListTypeName":"IBF_VL_FuelProvider_Electricity","Values":["Grid Co"]}]})"},
            {"valueListOverrideManualEntries",
             R"({"items":[{"ValueListTypeName":"IBF_VL_FuelProvider_Electricity","value":true}]})"},
            {"BuildingInfoFlags", R"("{\"useFuelTypeElectricity\":true,\"useFuelTypeGas\":true}")"},
        };
        const std::map<QString, QString> columnOf{{"classIdentifiers", "ClassIdentifiers"},
                                                  {"permissions", "ModulePermissions"},
                                                  {"measures", "MeasureLibrary"},
                                                  {"fundingSources", "FundingSources"},
                                                  {"reports", "Reports"},
                                                  {"ProgramLookupTables", "ProgramLookupTables"},
                                                  {"Logos", "Logos"},
                                                  {"valueListValues", "ValueListValues"},
                                                  {"valueListOverrideManualEntries", "ValueListOverrideManualEntries"},
                                                  {"BuildingInfoFlags", "BuildingInfoFlags"}};
        QStringList json{QStringLiteral(R"("title":"%1")").arg(kProgram)};
        for (const auto& [member, value] : members)
            json << QStringLiteral(R"("%1":%2)")
                        .arg(member, columnOf.at(member) == damagedProgramColumn ? QStringLiteral(R"("{")") : value);
        return ("{" + json.join(',') + "}").toUtf8();
    }
    void SendProgramDamaged(const QString& column)
    {
        std::lock_guard lock(mutex);
        damagedProgramColumn = column;
    }
};

// The walk's device, signed in at the server, stored once.
struct SyncDevice {
    QString fileName; // a copy of the database, relative to the documents folder
    QString copy; // the copy's own path
    StoredDevice device;
    QUuid programID;
};

QString UploadID(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }

void SignIn(ComposedApplication& a, const QString& serverURL)
{
    TQXSettings* settings = a.Om().FindFirst<TQXSettings>();
    settings->SetPortalURL(serverURL);
    a.Om().SaveOrUpdate(settings);
    a.Om().Flush();
    a.secrets->WriteSecret(kSyncAppID + QStringLiteral("/pat/password"), QStringLiteral("pw"));
}

// Home, Synchronize, Sync Now, until its end: answers the end's title and text.
std::pair<QString, QString> RunSynchronization(ComposedApplication& a)
{
    THome* home = a.FrameOf<THome>();
    if (!home)
        return {"no Home", {}};
    home->Controller().DoSyncClick();
    if (!WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Synchronize; }))
        return {"no Synchronize", {}};
    TSynchronize* sync = a.FrameOf<TSynchronize>();
    sync->Controller().DoStartSync();
    if (!WaitFor([&] { return !sync->Controller().IsRunning(); }))
        return {"still running", {}};
    return {sync->Label1->text(), sync->lblSuccess->text()};
}

// The end's "Close This Window", back to Home.
void CloseSynchronization(ComposedApplication& a)
{
    if (TSynchronize* sync = a.FrameOf<TSynchronize>())
        sync->Controller().DoCloseThisWindow();
    EXPECT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Home; }));
}

QStringList Posted(FakeServer& server)
{
    QStringList posted;
    for (const FakeRequest& request : server.Requests("POST", "Files/PostOrPutFile"))
        posted << request.Query("id");
    posted.sort();
    return posted;
}

} // namespace

TEST(DamagedDocumentWalk, ASynchronizationOverEveryDamagedDocumentGoesThroughAndNamesIt)
{
    WalkServer server;
    SyncDevice stored;
    QTemporaryDir copies;
    TRecordedColumns columns;
    {
        Recording recording;
        EveryScreen a;
        stored.device = StoreDevice(a, nullptr, QString(), 0);
        SignIn(a, server.server.BaseURL());
        for (TIBF_File* file : a.Om().FindAll<TIBF_File>()) {
            if (file->ClientInfo()->Company() != kCompanies[2]) {
                file->SetFileState(TEnumFileState::Done);
                a.Om().SaveOrUpdate(file);
            }
            std::lock_guard lock(server.mutex);
            server.files[UploadID(a.Om().IdOf(file))] = TQuendraJsonSerializer().ToJson(file).toUtf8();
        }
        a.Om().Flush();
        stored.programID = a.Om().IdOf(a.Om().FindFirst<TIBF_Program>());
        {
            std::lock_guard lock(server.mutex);
            server.programID = UploadID(stored.programID);
        }
        a.app.Database()->ClearObjectManager();
        stored.fileName = QDir(a.docs.Path()).relativeFilePath(a.app.Database()->FileName());
        stored.copy = copies.filePath(QStringLiteral("device.db"));
        a.Om().Connection().Execute(QStringLiteral("VACUUM INTO '%1'").arg(stored.copy));
        // The sound device: the run completes and the two with edits go up;
        // then every screen is walked. What the reader is asked for on the
        // way is recorded.
        a.Start();
        ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home);
        const auto [title, text] = RunSynchronization(a);
        EXPECT_EQ(title, "Sync Complete") << text.toStdString();
        EXPECT_EQ(text, "success");
        EXPECT_EQ(Posted(server.server).size(), 2);
        CloseSynchronization(a);
        const QStringList shown = WalkEveryScreen(a, stored.device.files[0]);
        EXPECT_TRUE(shown.isEmpty()) << shown.join("\n").toStdString();
        std::lock_guard lock(recording.mutex);
        columns = recording.columns;
    }
    ExpectEveryColumnGuarded(columns);

    std::size_t n = 0;
    for (const auto& [key, column] : columns) {
        const auto& [owner, name] = column;
        const bool ofProgram = owner == &TIBF_Program::StaticClassInfo();
        if (!IsWalkedOwner(owner))
            continue;
        const std::size_t damagedIndex = n++ % 3;
        SCOPED_TRACE((key + QStringLiteral(" in file ") + QString::number(damagedIndex + 1)).toStdString());
        server.server.ClearRequests();
        server.SendProgramDamaged(ofProgram ? name : QString());
        ComposedApplication a(ComposedOptions{
            .inventoryScreens = true, .proposalScreens = true, .beforeStart = [&](const TempDocuments& docs) {
                const QString path = QDir(docs.Path()).filePath(stored.fileName);
                QDir().mkpath(QFileInfo(path).path());
                ASSERT_TRUE(QFile::copy(stored.copy, path));
            }});
        a.secrets->WriteSecret(kSyncAppID + QStringLiteral("/pat/password"), QStringLiteral("pw"));
        // The damaged object: the program, or the file's, its area's or its item's.
        StoredDevice device = stored.device;
        device.table = owner->name.mid(1);
        if (ofProgram) {
            device.id = stored.programID;
        } else {
            TIBF_File* file = FileOf(a, device.files[damagedIndex]);
            ASSERT_NE(file, nullptr);
            TObject* holder = file;
            if (owner == &TIBF_Area::StaticClassInfo())
                holder = file->Areas()[0];
            else if (owner == &TIBF_AreaItem::StaticClassInfo())
                holder = file->Areas()[0]->AreaItems()[0];
            device.id = a.Om().IdOf(holder);
            a.app.Database()->ClearObjectManager();
        }
        const QString sound = StoredText(a, device, name);
        auto damage = a.Om().Connection().Prepare(
            QStringLiteral("UPDATE \"%2\" SET \"%1\" = ? WHERE \"%2_ID\" = ?").arg(name, device.table));
        damage->BindText(1, kDamaged);
        damage->BindGuid(2, device.id);
        damage->Execute();
        ASSERT_EQ(StoredText(a, device, name), kDamaged);

        a.Start();
        ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home);
        const auto [title, text] = RunSynchronization(a);
        const QString words = qern::model::StoredDocumentWords(name);
        QStringList others;
        for (std::size_t i = 0; i < 2; ++i)
            if (ofProgram || i != damagedIndex)
                others << UploadID(device.files[i]);
        others.sort();
        // Only files with edits go up, never the damaged one.
        EXPECT_EQ(Posted(server.server), others);
        if (ofProgram) {
            // The server sent the program damaged too: the run goes on, and
            // its end names the logos it went without, nothing else.
            EXPECT_EQ(title, "Sync Complete") << text.toStdString();
            if (name == QStringLiteral("Logos"))
                EXPECT_EQ(text,
                          "The " + words + " of program " + kProgram
                              + " cannot be read; the synchronization went on without them.");
            else
                EXPECT_EQ(text, "success");
            CloseSynchronization(a);
            // The next run brings the server's sound copy.
            server.SendProgramDamaged(QString());
            const auto [again, againText] = RunSynchronization(a);
            EXPECT_EQ(again, "Sync Complete") << againText.toStdString();
            EXPECT_EQ(againText, "success");
            EXPECT_EQ(StoredText(a, device, name), sound);
        } else {
            QString part = words;
            if (owner == &TIBF_Area::StaticClassInfo())
                part += QStringLiteral(" of area Reception");
            else if (owner == &TIBF_AreaItem::StaticClassInfo())
                part += QStringLiteral(" of item T8 troffer in Reception");
            const QString named = kCompanies[int(damagedIndex)] + " (" + part + ")";
            if (damagedIndex == 2) {
                // Charlie holds nothing of the assessor's: the server's copy replaced it.
                EXPECT_EQ(title, "Sync Complete") << text.toStdString();
                EXPECT_EQ(text,
                          "1 file on this device could not be read and was replaced by the server's copy: " + named
                              + ".");
            } else {
                EXPECT_EQ(title, "Sync Incomplete") << text.toStdString();
                EXPECT_TRUE(text.startsWith("1 file could not be read and was not uploaded: " + named + "."))
                    << text.toStdString();
            }
            // The device holds the server's copy, as it was before the damage.
            EXPECT_EQ(StoredText(a, device, name), sound);
        }
        ExpectOwnerNamedFirst(a.prompts.Texts() << a.ShownBoxes() << text,
                              ofProgram ? kProgram : kCompanies[int(damagedIndex)]);
        CloseSynchronization(a);
        EXPECT_TRUE(a.window.close());
        EXPECT_FALSE(a.window.isVisible());
    }
}

// A document read by one screen's boxes that does not read: the screen opens
// and is left twice, and says once what cannot be read and what still works,
// the owner first; the document stays as stored.
TEST(DamagedDocumentWalk, AScreenOverADocumentThatDoesNotReadSaysOnceWhatStillWorks)
{
    const struct {
        const qern::rtti::ClassInfo* owner;
        QString column;
        TViewEnum view;
        QString said;
    } cases[] = {
        {&TIBF_Program::StaticClassInfo(), "ValueListValues", TViewEnum::BuildingInfo,
         "The value lists of program Efficiency Plus cannot be read, so its lists show no values"},
        {&TIBF_Program::StaticClassInfo(), "ValueListOverrideManualEntries", TViewEnum::BuildingInfo,
         "The value list entry settings of program Efficiency Plus cannot be read, so its lists take values as"},
        {&TIBF_Program::StaticClassInfo(), "BuildingInfoFlags", TViewEnum::BuildingInfo,
         "The building info settings of program Efficiency Plus cannot be read, so every fuel is shown"},
        {&TIBF_File::StaticClassInfo(), "FileMeasures", TViewEnum::PopMeasureInfo,
         "The measures of Bravo cannot be read, so whether this measure qualifies is not known"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column.toStdString());
        EveryScreen a;
        const StoredDevice device = StoreDevice(a, c.owner, c.column, 1);
        a.Start();
        auto* navigation = a.app.presentationController();
        ASSERT_EQ(navigation->CurrentView(), TViewEnum::Home);
        OfferAMeasure(a);
        QStringList boxes;
        for (int visit = 0; visit < 2; ++visit) {
            a.app.SetCurrentFile(FileOf(a, device.files[1]));
            EXPECT_TRUE(navigation->PresentView(TViewEnum::CaseData) && navigation->PresentView(c.view));
            QApplication::processEvents();
            EXPECT_EQ(navigation->CurrentView(), c.view);
            EXPECT_TRUE(navigation->Home());
            EXPECT_EQ(navigation->CurrentView(), TViewEnum::Home);
            boxes << TakeOpenBoxes();
        }
        const QStringList all = a.prompts.Texts() + boxes;
        const QStringList said = all.filter(c.said);
        EXPECT_EQ(said.size(), 1) << all.join("\n").toStdString();
        // The detail on a line of its own.
        for (const QString& text : said)
            EXPECT_FALSE(text.section(QLatin1Char('\n'), 1).isEmpty()) << text.toStdString();
        EXPECT_EQ(StoredText(a, device, c.column), kDamaged);
    }
}

// Welcome's first synchronization, whose end stamps every file: the dates as stored.
TEST(DamagedDocumentWalk, WelcomesEndKeepsTheDatesAsStored)
{
    WalkServer server;
    for (const QString& date : kStoredDates) {
        SCOPED_TRACE(date.toStdString());
        const StoredDateDocuments documents = DateDocuments(date);
        EveryScreen a;
        const StoredDevice device = StoreDeviceWithDate(a, documents);
        SignIn(a, server.server.BaseURL());
        TQXSettings* settings = a.Om().FindFirst<TQXSettings>();
        settings->SyncState()->SetIsFirstSyncDone(false);
        a.Om().SaveOrUpdate(settings);
        a.Om().Flush();
        {
            std::lock_guard lock(server.mutex);
            server.programID = UploadID(a.Om().IdOf(a.Om().FindFirst<TIBF_Program>()));
        }
        a.app.Database()->ClearObjectManager();
        a.Start();
        auto* navigation = a.app.presentationController();
        ASSERT_EQ(navigation->CurrentView(), TViewEnum::Welcome);
        ASSERT_TRUE(WaitFor([&] { return navigation->CurrentView() == TViewEnum::Home; }))
            << a.prompts.Texts().join("\n").toStdString();
        ExpectDatesKept(a, device, documents, date);
        EXPECT_TRUE(a.window.close());
    }
}

// ---- Every popup over each document it reads, set to "{": the columns come
// from a recording of each popup opened over a sound file, the popups from
// the layout audit's openers, so a popup or a read added later is covered.

namespace {

// What the popup shows or raises: the errors that would reach the event
// loop's error box, the boxes open now and the recorded messages.
struct PopupShown {
    QStringList texts;
    template <typename F>
    void Attempt(F&& step)
    {
        try {
            step();
        } catch (const std::exception& e) {
            texts << qern::ExceptionMessage(e);
        }
        texts << TakeOpenBoxes();
    }
};

// Leaves the popup by its Done, or its Cancel where Done keeps it.
bool LeaveByItsButtons(TPopupHost& popup, PopupShown& shown)
{
    for (const QString name : {QStringLiteral("btnDone"), QStringLiteral("btnCancel")}) {
        if (popup.IsClosed() || !popup.Frame())
            break;
        for (QAbstractButton* button : popup.Frame()->findChildren<QAbstractButton*>(name))
            if (!popup.IsClosed() && button->isVisible() && button->isEnabled())
                shown.Attempt([button] { button->click(); });
    }
    return popup.IsClosed();
}

// A shown text that holds the parser's message names what cannot be read first.
void ExpectNamedBeforeTheParser(const QStringList& texts)
{
    for (const QString& text : texts) {
        const qsizetype parser = text.indexOf(QStringLiteral("[json.exception"));
        if (parser < 0)
            continue;
        const qsizetype named = text.indexOf(QStringLiteral(" cannot be read"));
        EXPECT_TRUE(named >= 0 && named < parser) << text.toStdString();
    }
}

bool AnyCoverShown(QWidget& parent)
{
    for (QWidget* cover : parent.findChildren<TPopupCover*>())
        if (cover->isVisible())
            return true;
    return false;
}

} // namespace

TEST(DamagedDocumentWalk, EveryPopupOverEachDocumentItReadsCanBeLeft)
{
    // Each popup over the sound file: what it reads.
    std::map<std::string, TRecordedColumns> readBy;
    {
        EveryPopupFile f;
        for (const TPopupOpener& opener : PopupOpeners()) {
            Recording recording;
            TPopupPtr<TPopupHost> popup = opener.make(f);
            ASSERT_TRUE(popup != nullptr) << opener.className;
            popup->OnClose = [](TPopupHost*) {};
            popup->Present(&f.parent);
            popup.reset();
            f.kit.scheduler.RunAll();
            std::lock_guard lock(recording.mutex);
            readBy[opener.className] = recording.columns;
        }
    }
    int walked = 0;
    for (const TPopupOpener& opener : PopupOpeners()) {
        for (const auto& [key, column] : readBy[opener.className]) {
            const auto& [owner, name] = column;
            if (!IsWalkedOwner(owner))
                continue;
            SCOPED_TRACE(std::string(opener.className) + " over " + key.toStdString());
            ++walked;
            EveryPopupFile f;
            auto& om = *f.kit.database.ObjectManager();
            const qern::rtti::FieldInfo* field = owner->FindField(QLatin1Char('F') + name);
            ASSERT_NE(field, nullptr);
            std::vector<QUuid> damaged;
            for (TObject* holder : om.FindAll(*owner)) {
                field->set(holder, qern::rtti::ValueTraits<QString>::To(kDamaged));
                om.SaveOrUpdate(holder);
                damaged.push_back(om.IdOf(holder));
            }
            om.Flush();
            ASSERT_FALSE(damaged.empty());

            PopupShown shown;
            TPopupPtr<TPopupHost> popup;
            int closed = 0;
            shown.Attempt([&] {
                popup = opener.make(f);
                popup->OnClose = [&closed](TPopupHost*) { ++closed; };
                popup->Present(&f.parent);
            });
            QApplication::processEvents();
            shown.texts << TakeOpenBoxes();
            // One whose filling failed may take itself out of reach (its cover hidden).
            if (popup && popup->IsPresented() && !popup->IsClosed() && popup->Cover()->isVisible()) {
                EXPECT_TRUE(LeaveByItsButtons(*popup, shown)) << "no way out";
                EXPECT_EQ(closed, 1);
            }
            // Freed by its opener after its close.
            popup.reset();
            f.kit.scheduler.RunAll();
            EXPECT_FALSE(AnyCoverShown(f.parent));
            shown.texts << f.kit.prompts.Texts();
            ExpectNamedBeforeTheParser(shown.texts);
            for (const QString& text : shown.texts)
                EXPECT_FALSE(text.startsWith(QStringLiteral("Invalid JSON"))
                             || text.startsWith(QStringLiteral("[json")))
                    << text.toStdString();
            // As stored, byte for byte.
            om.Flush();
            for (const QUuid& id : damaged) {
                auto st = om.Connection().Prepare(
                    QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE \"%2_ID\" = ?").arg(name, owner->name.mid(1)));
                st->BindGuid(1, id);
                ASSERT_TRUE(st->Step());
                EXPECT_EQ(st->ColumnText(0), kDamaged);
            }
        }
    }
    // The checklist, the item popups and the notes read documents of each kind.
    EXPECT_GE(walked, 10);
}
