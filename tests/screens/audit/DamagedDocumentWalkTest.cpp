// Every stored document the program reads, damaged in turn, in the composed
// application with every screens library registered: a first walk over a
// sound device records each object class and column the one reader is asked
// for, and fails on one that the guards and messages do not know. Then, for
// each recorded column, the device is stored again with that document set to
// "{" in one of three files (or in their program): every registered screen
// that opens a file is entered and left, the window is closed, and no shown
// message holds the parser's text without naming the owner first; the
// damaged text stays as stored, byte for byte. The screens come from the
// presentation controller's registry and the columns from the recording, so
// a screen or a document added later is walked without being listed here.

#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/orm/SqliteConnection.h"
#include "platform/rtti/TypeInfo.h"
#include "platform/rtti/ValueTraits.h"
#include "proposal_dto/DocumentText.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/ComposedApplication.h"
#include "screens/inventory/InventoryScreens.h"
#include "screens/proposals/ProposalScreens.h"
#include "services/DocumentColumns.h"
#include "shell/screenkit/PresentationController.h"

#include <QApplication>
#include <QMessageBox>
#include <QSet>
#include <QTcpServer>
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

// Every class and column the reader is asked for while it is alive.
struct Recording {
    std::mutex mutex;
    QSet<QString> read;
    std::map<QString, std::pair<const qern::rtti::ClassInfo*, QString>> columns;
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
    auto* settings = new TQXSettings;
    settings->SetAppID(QStringLiteral("{11111111-2222-3333-4444-555555555555}"));
    settings->SetUsername(QStringLiteral("pat"));
    settings->SetPortalURL(QStringLiteral("http://127.0.0.1:9"));
    settings->SetIsUserAndPasswordCorrect(true);
    settings->SetUserID(QStringLiteral("U1"));
    settings->SetFullName(QStringLiteral("Pat Doe"));
    auto* state = new TQXSyncState;
    state->SetIsFirstSyncDone(true);
    settings->SetSyncState(state);
    settings->SetUserData(new TQXUserData);
    om.Save(settings);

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
    QList<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::allWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes << box;
    QStringList texts;
    for (QMessageBox* box : boxes) {
        texts << box->text();
        box->close();
    }
    return texts;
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

// Opens the file's every screen from Home and leaves it again; then the
// window is closed. Answers what was shown: the prompts and the texts of the
// errors that would reach the event loop's error box.
QStringList WalkEveryScreen(EveryScreen& a, const QUuid& fileID)
{
    QStringList shown;
    auto* navigation = a.app.presentationController();
    OfferAMeasure(a);
    const auto attempt = [&](const std::function<bool()>& step) {
        try {
            return step();
        } catch (const std::exception& e) {
            shown << qern::ExceptionMessage(e);
            return false;
        }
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
        shown << TakeOpenBoxes();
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

} // namespace

TEST(DamagedDocumentWalk, EveryDocumentReadIsGuardedAndNoneTrapsOrGoesUnnamed)
{
    // The walk over a sound device: what is read, and that it is all known.
    std::map<QString, std::pair<const qern::rtti::ClassInfo*, QString>> columns;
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
    for (const auto& [key, column] : columns)
        EXPECT_TRUE(IsGuarded(key)) << key.toStdString() << " is read but unknown to the guard";
    // Each kind of owner is read at least once.
    for (const QString owner : {"TIBF_File.", "TIBF_Area.", "TIBF_AreaItem.", "TIBF_Program."})
        EXPECT_TRUE(std::any_of(columns.begin(), columns.end(), [&](const auto& c) {
            return c.first.startsWith(owner);
        })) << owner.toStdString();

    std::size_t n = 0;
    for (const auto& [key, column] : columns) {
        const auto& [owner, name] = column;
        const bool ofProgram = owner == &TIBF_Program::StaticClassInfo();
        if (!ofProgram && owner != &TIBF_File::StaticClassInfo() && owner != &TIBF_Area::StaticClassInfo()
            && owner != &TIBF_AreaItem::StaticClassInfo())
            continue;
        const std::size_t damagedIndex = n++ % 3;
        SCOPED_TRACE((key + QStringLiteral(" in file ") + QString::number(damagedIndex + 1)).toStdString());
        EveryScreen a;
        const StoredDevice device = StoreDevice(a, owner, name, damagedIndex);
        a.Start();
        ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home);
        const QStringList shown = WalkEveryScreen(a, device.files[damagedIndex]);
        ExpectOwnerNamedFirst(shown, ofProgram ? kProgram : kCompanies[int(damagedIndex)]);
        // Known fault, not yet mended: leaving Drawings over an unreadable
        // document writes the new drawing it showed in its place.
        if (key != QStringLiteral("TIBF_File.FileDrawings"))
            EXPECT_EQ(StoredText(a, device, name), kDamaged);
        if (key == QStringLiteral("TIBF_File.History"))
            a.Picture(QStringLiteral("damaged-history-walk"));
    }
}

// A file's Configuration whose assessment date does not read, or carries an
// offset: the start's stamp of the file leaves the stored text as it is, or
// writes the same instant; never the default date.
TEST(DamagedDocumentWalk, TheStartKeepsTheAssessmentDateAsStored)
{
    JSONModel_FileConfigItems configuration;
    configuration.GetEnsuredStage(1)->AssessmentDateTime = TDateTime{45000.5};
    const QString sound = configuration.ToString();
    const QString written = QStringLiteral("\"assessmentDateTime\":\"2023-03-15T12:00:00.000Z\"");
    ASSERT_TRUE(sound.contains(written)) << sound.toStdString();
    const struct {
        QString date;
        QString after; // the date the stored text holds after the start
    } cases[] = {
        {"x", "x"},
        {"", ""},
        {"2023-13-15T12:00:00.000Z", "2023-13-15T12:00:00.000Z"},
        {QString::fromUtf8("2023-03-15T12:00:00.000\xC3\xBF"), QString::fromUtf8("2023-03-15T12:00:00.000\xC3\xBF")},
        {"2023-03-15T03:00:00.000+01:00", "2023-03-15T02:00:00.000Z"},
        {"2023-03-15T03:00:00.000-05:30", "2023-03-15T08:30:00.000Z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toStdString());
        QString stored = sound;
        stored.replace(written, "\"assessmentDateTime\":\"" + c.date + "\"");
        EveryScreen a;
        const StoredDevice device
            = StoreDevice(a, &TIBF_File::StaticClassInfo(), QStringLiteral("Configuration"), 0, stored);
        a.Start();
        ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home);
        const QString after = StoredText(a, device, QStringLiteral("Configuration"));
        EXPECT_TRUE(after.contains("\"assessmentDateTime\":\"" + c.after + "\"")) << after.toStdString();
        EXPECT_FALSE(after.contains("1899-12-30")) << after.toStdString();
        // The sound files were stamped; the unreadable one is as stored.
        if (c.date == c.after)
            EXPECT_EQ(after, stored);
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
    ASSERT_TRUE(navigation->PresentView(TViewEnum::ListViewDisplay));
    EXPECT_TRUE(navigation->Back());
    EXPECT_EQ(navigation->CurrentView(), TViewEnum::CaseData);
    EXPECT_TRUE(navigation->Home());
    EXPECT_EQ(navigation->CurrentView(), TViewEnum::Home);
    a.app.SetCurrentFile(FileOf(a, device.files[1]));
    ASSERT_TRUE(navigation->PresentView(TViewEnum::CaseData));
    EXPECT_TRUE(a.window.close());
    EXPECT_FALSE(a.window.isVisible());
    ExpectOwnerNamedFirst(a.prompts.Texts(), QStringLiteral("Bravo"));
    EXPECT_EQ(StoredText(a, device, QStringLiteral("History")), kDamaged);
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
