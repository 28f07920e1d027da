// The acts of a user on the sample device, in the application as app/main.cpp
// composes it, and what each leaves in the data file:
// - each act's store marks its file changed (the state's IsModified from
//   NULL to 1, nothing else of any state changes but where the act stores
//   there) and the data file differs only in the tables the act stores in;
// - Item Info with a value typed, then its Cancel or a stop, leaves the whole
//   data file as it was, marks included;
// - a synchronization after an installer's tap on a file not done sends the
//   file, and the device keeps the tap;
// - the Assessment Date's Done after a Done another program's hold refused
//   stores the date and marks the file at once.

#include "FakeServer.h"
#include "HeldDataFile.h"
#include "SampleProgram.h"
#include "components/controls/QuendraButton.h"
#include "model/documents/InstallationJSONClasses.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/QERNSettings.h"
#include "screens/files/overview/CaseData.h"
#include "screens/files/overview/ControllerCaseData.h"
#include "screens/inventory/lists/AddItemsMenus.h"
#include "screens/inventory/popups/SubControllerAssessmentDateTime.h"
#include "screens/inventory/popups/SubControllerInstallationDateTime.h"
#include "screens/inventory/popups/SubControllerInstallerTimes.h"
#include "screens/inventory/popups/SubControllerMaterialList.h"
#include "screens/inventory/popups/SubViewFrmFileAssessmentDateTime.h"
#include "screens/inventory/popups/SubViewFrmInstallationDateTime.h"
#include "screens/inventory/popups/SubViewInstallerTimes.h"
#include "screens/inventory/popups/SubViewMaterialList.h"
#include "screens/sync/SyncServerRoutes.h"
#include "screens/sync/Synchronize.h"
#include "services/FileStates.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMutex>
#include <QPushButton>
#include <QTableWidget>
#include <functional>

namespace {

using TKind = TFlattenedAreaItemsAndOptionsType;

// Compared whole with names in the sample's data, so a change of spelling there makes the lookups
// below find nothing.
const QString kMillPond = QStringLiteral("Mill Pond Press");
const QString kPressDrive = QStringLiteral("Press drive motor 15 hp");

// The sample application with helpers that act on its screens as a user would and read the data
// file with plain SQL. Each act and each test builds its own, so nothing one of them stores is
// seen by the next.
struct ActsProgram : SampleProgram {
    // A box the act did not expect answers itself rather than hold the test.
    BoxAnswerer boxes;
    TIBF_File* File(const QString& company)
    {
        // Files without client info are passed over and the first equal company wins. When none is
        // found the failure is recorded and null returned, so callers assert on the result before
        // using it.
        for (TIBF_File* file : Om().FindAll<TIBF_File>())
            if (file->ClientInfo() && file->ClientInfo()->Company() == company)
                return file;
        ADD_FAILURE() << "no file " << company.toStdString();
        return nullptr;
    }
    // The file's overview, as Home opens it.
    TCaseData* Overview(TIBF_File* file)
    {
        // PresentView takes no file: the file has to be the current one before the overview is
        // presented.
        app.SetCurrentFile(file);
        EXPECT_TRUE(Navigation().PresentView(TViewEnum::CaseData));
        return FrameOf<TCaseData>();
    }
    // Items, its "+" and the area picked from the Area field's suggestions.
    TListViewDisplay* AddItemsOf(TIBF_File* file, const QString& area)
    {
        // Goes through the overview, which makes the file current; Items takes the file from
        // there.
        Overview(file);
        EXPECT_TRUE(Navigation().PresentView(TViewEnum::ListViewDisplay));
        auto* frame = FrameOf<TListViewDisplay>();
        frame->btnAllItemsAdd->click();
        // The field is entered before its text is set. The suggestions are read straight
        // afterwards, with no events run in between.
        frame->Controller().DoAreaNameEnter();
        frame->edtAddAdrea->setText(area);
        // An EXPECT, because ASSERT returns without a value and cannot stand in a function that
        // returns a frame. The condition is therefore tested again before item(0) is taken, which
        // is null in an empty list.
        EXPECT_GT(frame->lbAreas->count(), 0) << area.toStdString();
        if (frame->lbAreas->count() > 0)
            emit frame->lbAreas->itemClicked(frame->lbAreas->item(0));
        // Lets work the tap has queued run before the caller reads the area's rows.
        QApplication::processEvents();
        return frame;
    }
    // The area's row that matches, -1 when none does.
    static int RowOf(TListViewDisplay* frame, const std::function<bool(const TFlattenedAreaItemsAndOptions&)>& match)
    {
        // The index found here is the row number that DoAddItemsButtonClick,
        // SetAreaItemsSelectedIndex and areaItemRows are given below. The first matching row wins.
        const auto& rows = frame->Controller().flattenedAreaItemCollection();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (match(*rows[i]))
                return int(i);
        return -1;
    }
    static TIBF_AreaItem* ItemOfRow(TListViewDisplay* frame, int row)
    {
        const auto& link = frame->Controller().flattenedAreaItemCollection().at(row)->itemLink;
        return link ? link->areaItem : nullptr;
    }
    void GoHome()
    {
        // The acts end here, so a store made on the way out of a screen is in the data file too
        // when it is compared.
        EXPECT_TRUE(Navigation().PresentView(TViewEnum::Home));
        EXPECT_TRUE(ProcessEventsUntil([&] { return Navigation().CurrentView() == TViewEnum::Home; }));
    }
    // Every file's state as stored: its mark, and its other columns.
    std::map<std::string, std::pair<std::string, std::string>> States()
    {
        // The column names come from the table itself (column 1 of table_info is the name), so a
        // column added to QXFileState is compared without a change here.
        QStringList others;
        auto columns = Om().Connection().Prepare(QStringLiteral("PRAGMA table_info(QXFileState)"));
        while (columns->Step())
            if (const QString name = columns->ColumnText(1); name != QStringLiteral("IsModified"))
                others << QStringLiteral("quote(%1)").arg(name);
        // quote() turns NULL into the text NULL and puts quotes round a string, so the two stay
        // apart: the values 5 and NULL give 5|NULL. Without it, a single NULL would make the whole
        // || expression NULL and hide the other columns.
        auto rows = Om().Connection().Prepare(
            QStringLiteral("SELECT FileOid, quote(IsModified), %1 FROM QXFileState").arg(others.join(" || '|' || ")));
        std::map<std::string, std::pair<std::string, std::string>> states;
        // Keyed by FileOid as ColumnText gives it. StateKey reads the same column in the same way,
        // so its result can be looked up in this map.
        while (rows->Step())
            states[rows->ColumnText(0).toStdString()]
                = {rows->ColumnText(1).toStdString(), rows->ColumnText(2).toStdString()};
        return states;
    }
    std::string StateKey(TIBF_File* file)
    {
        // Asks the table for the key instead of formatting the id, so the text has the form
        // States() uses. A file without a state row gives an empty string, which callers refuse
        // before at(), since that throws on an unknown key.
        auto st = Om().Connection().Prepare(QStringLiteral("SELECT FileOid FROM QXFileState WHERE FileOid = ?"));
        st->BindGuid(1, Om().IdOf(file));
        return st->Step() ? st->ColumnText(0).toStdString() : std::string();
    }
};

// The tables whose rows differ, QXFileState left out.
QStringList TablesChanged(const std::map<QString, QStringList>& before, const std::map<QString, QStringList>& after)
{
    QStringList tables;
    // A table counts as changed when its rows differ or when it was not there before. QXFileState
    // is left to States(), which compares it by file and column.
    for (const auto& [table, rows] : after) {
        const auto was = before.find(table);
        if (table != QStringLiteral("QXFileState") && (was == before.end() || was->second != rows))
            tables << table;
    }
    return tables;
}

// One row of kActs, filled by position: the order of these fields is the order of the values
// there.
struct TAct {
    const char* name;
    const char* company;
    // Where the act stores, besides the file's state.
    QStringList tables;
    // Other columns of the file's state the act stores in.
    bool storesStateColumns;
    // Before the data file is read: what the sample lacks for the act.
    std::function<void(ActsProgram&, TIBF_File*)> prepare;
    // Gets the file already found and prepared, does the act through the application and goes back
    // to Home.
    std::function<void(ActsProgram&, TIBF_File*)> act;
};

void GiveMaterials(ActsProgram& p, TIBF_File* file)
{
    // The file keeps its configuration as text. It is parsed here, changed as objects and written
    // back below; until SetConfiguration the file itself is unchanged. A file with none is parsed
    // from an empty string.
    auto configuration = JSONModel_FileConfigItems::FromString(file->Configuration().value_or(QString()));
    JSONModel_FileConfigItem* stage = configuration->GetEnsuredStage(configuration->GetLastStageID());
    // Replaces whatever list the stage had, so the Material List shows exactly one row, which the
    // act asserts.
    stage->AdditionalMaterials = std::make_unique<JSONModel_AdditionalMaterials>();
    auto material = std::make_unique<JSONModel_AdditionalMaterial>();
    material->Name = QStringLiteral("Motor starter");
    material->Quantity = 2;
    material->Unit = QStringLiteral("ea");
    stage->AdditionalMaterials->Items.push_back(std::move(material));
    file->SetConfiguration(configuration->ToString());
    p.app.SaveAnchor(); // no file open: as a synchronization would have brought it
}

TIBF_AreaItem* FirstInstalledItem(TIBF_File* file)
{
    // A stage result above 0 counts as installed. The result is read in the current file's stage,
    // so SetCurrentFile has to come first. Null when no item qualifies.
    for (TIBF_Area* area : file->Areas())
        for (TIBF_AreaItem* item : area->AreaItems())
            if (GetAreaItemStageResult(item) > 0)
                return item;
    return nullptr;
}

TIBF_AreaItem* FirstItem(TIBF_File* file)
{
    // Areas without items are passed over, so the item may come from a later area than the first.
    for (TIBF_Area* area : file->Areas())
        if (area->AreaItems().Count() > 0)
            return area->AreaItems()[0];
    return nullptr;
}

// The installer's tap on the press drive's check box, and Installer Times: 1.5 hours.
void TapPressDrive(ActsProgram& p, TIBF_File* file)
{
    // Used both as an act of the table and by the synchronization test. An ASSERT that fails here
    // leaves this function only; the caller carries on with the failure recorded.
    TListViewDisplay* frame = p.AddItemsOf(file, QStringLiteral("Press Room"));
    // Found by name, so the row's place in the area does not matter.
    const int row = ActsProgram::RowOf(frame, [](const auto& r) { return r.name == kPressDrive; });
    ASSERT_GE(row, 0);
    frame->Controller().DoAddItemsButtonClick(row, QStringLiteral("Checkbox"));
    // The tap opens the popup before the call returns. The cast gives null both when no popup is
    // held and when it is of another kind.
    auto* times = dynamic_cast<TSubControllerInstallerTimes*>(frame->Controller().HeldPopup());
    ASSERT_NE(times, nullptr) << "Installer Times";
    ASSERT_GT(times->View()->sgItems()->rowCount(), 0);
    QLineEdit* hours = times->View()->CellEdit(0, TSubViewInstallerTimes::scDuration);
    ASSERT_NE(hours, nullptr);
    hours->setText(QStringLiteral("1.5"));
    // Done is what stores the hours. The events after it let anything it queued run before the
    // screen is left.
    times->Done();
    QApplication::processEvents();
    p.GoHome();
}

// The tables named for an act are the most it may change, not what it must change. Just the
// Material List's act also stores in other columns of the file's state.
const TAct kActs[] = {
    {"the installer's tap and Installer Times, item progress",
     "Mill Pond Press",
     {"IBF_AreaItem"},
     false,
     nullptr,
     TapPressDrive},
    {"Change Installation Time, item progress",
     "Mill Pond Press",
     {"IBF_AreaItem"},
     false,
     nullptr,
     [](ActsProgram& p, TIBF_File* file) {
         p.app.SetCurrentFile(file); // a stage result is read in the open file's stage
         TIBF_AreaItem* installed = FirstInstalledItem(file);
         ASSERT_NE(installed, nullptr);
         TListViewDisplay* frame = p.AddItemsOf(file, installed->Area()->Name());
         // Matched by the item object itself and not by its name, as two items of an area may be
         // called the same.
         const int row = ActsProgram::RowOf(frame, [&](const auto& r) {
             return r.kind == TKind::isExisting && r.itemLink && r.itemLink->areaItem == installed;
         });
         ASSERT_GE(row, 0);
         // The menu action takes no row: it works on the selected one, so the selection comes
         // first.
         frame->SetAreaItemsSelectedIndex(row);
         frame->Controller().DoAddItemsMenuAction(TAddItemsAction::ChangeInstallationTime);
         auto* popup = dynamic_cast<TSubControllerInstallationDateTime*>(frame->Controller().HeldPopup());
         ASSERT_NE(popup, nullptr);
         // The test wants at least one table to differ afterwards, so the time is changed before
         // Done.
         popup->View()->btnNow()->click();
         popup->Done();
         QApplication::processEvents();
         p.GoHome();
     }},
    {"the tap, recommendation progress",
     "Quarry Lane Works",
     {"IBF_File", "IBF_Area", "IBF_AreaItem"},
     false,
     nullptr,
     [](ActsProgram& p, TIBF_File* file) {
         // Set once a box has been tapped. It ends the search and, when still null at the end,
         // fails the act.
         TIBF_Area* recommended = nullptr;
         for (TIBF_Area* area : file->Areas()) {
             TListViewDisplay* frame = p.AddItemsOf(file, area->Name());
             const int row = ActsProgram::RowOf(
                 frame, [](const auto& r) { return r.kind == TKind::isExistingWithRecommendation; });
             // The row list runs parallel to the collection RowOf searches, so one index serves
             // both. A recommendation without a check box cannot be tapped, and the search goes on
             // in the next area.
             if (row >= 0 && frame->Controller().areaItemRows().at(row).checkbox) {
                 frame->Controller().DoAddItemsButtonClick(row, QStringLiteral("Checkbox"));
                 recommended = area;
             }
             // Goes Home whether or not a box was found, so each area is entered afresh and the
             // act ends at Home. The break right after it keeps the loop from going on over an
             // area list the tap may have changed.
             p.GoHome();
             if (recommended)
                 break;
         }
         EXPECT_NE(recommended, nullptr) << "no recommendation with a check box";
     }},
    {"the Material List's lost materials",
     "Mill Pond Press",
     {"IBF_File"},
     true,
     GiveMaterials,
     [](ActsProgram& p, TIBF_File* file) {
         TCaseData* overview = p.Overview(file);
         overview->Controller().DoOpenPopup(TCaseDataPopup::MaterialList);
         auto* list = dynamic_cast<TSubControllerMaterialList*>(overview->Controller().Popup());
         ASSERT_NE(list, nullptr);
         QTableWidget* grid = list->View()->sgItems();
         // The single row is the material GiveMaterials put in. Asserted because item() gives null
         // for a cell that does not exist.
         ASSERT_EQ(grid->rowCount(), 1);
         // GiveMaterials gave a quantity of 2, so the whole quantity is reported lost.
         grid->item(0, TSubViewMaterialList::scLostQty)->setText(QStringLiteral("2"));
         grid->item(0, TSubViewMaterialList::scLostReason)->setText(QStringLiteral("Dropped"));
         list->Done();
         QApplication::processEvents();
         p.GoHome();
     }},
    {"an existing item removed",
     "Riverside Dairy Co-op",
     {"IBF_AreaItem", "IBF_Area", "IBF_File", "IBF_ControlAreaItem"},
     false,
     nullptr,
     [](ActsProgram& p, TIBF_File* file) {
         // The removal is called on the application and not through a screen, so no view makes the
         // file current; it is done by hand.
         p.app.SetCurrentFile(file);
         p.app.RemoveAreaItem(file, FirstItem(file));
         p.GoHome();
     }},
    {"an existing area removed",
     "Riverside Dairy Co-op",
     {"IBF_AreaItem", "IBF_Area", "IBF_File", "IBF_ControlAreaItem"},
     false,
     nullptr,
     [](ActsProgram& p, TIBF_File* file) {
         p.app.SetCurrentFile(file);
         // An area goes with the items in it, so this act may change the same tables as the
         // removal of an item.
         p.app.RemoveArea(file, file->Areas()[0]);
         p.GoHome();
     }},
};

TEST(UserActsMarkTheFile, EachActsStoreMarksItsFileAndStoresNothingElse)
{
    // The order matters: prepare first, then both readings of the data file, then the act. What
    // prepare stores is thus part of the starting state and not put down to the act.
    for (const TAct& act : kActs) {
        SCOPED_TRACE(act.name);
        ActsProgram program;
        TIBF_File* file = program.File(QString::fromLatin1(act.company));
        ASSERT_NE(file, nullptr);
        if (act.prepare)
            act.prepare(program, file);
        const std::string key = program.StateKey(file);
        ASSERT_FALSE(key.empty());
        const auto states = program.States();
        // A file already marked would make the change to 1 prove nothing. This also shows that
        // prepare left the mark alone.
        ASSERT_EQ(states.at(key).first, "NULL");
        const auto stored = program.Database();

        act.act(program, file);
        // A box the act did not expect has been answered by now, and its text kept; any text here
        // fails the act.
        EXPECT_TRUE(program.boxes.texts.isEmpty()) << program.boxes.texts.join(" | ").toStdString();

        // The states before the act, with this file's mark alone set. With files A and B both at
        // NULL and an act on A, A has to read 1 and B still NULL. Comparing the whole map also
        // catches a state row added or lost.
        auto expected = states;
        expected[key].first = "1";
        auto now = program.States();
        // Takes this file's other columns out of the comparison by giving both sides the same
        // value. Its mark, and the columns of the other files, are still compared.
        if (act.storesStateColumns)
            now[key].second = expected[key].second;
        EXPECT_EQ(now, expected);
        const QStringList changed = TablesChanged(stored, program.Database());
        // Without this, an act that stored nothing but the mark would pass the loop below.
        EXPECT_FALSE(changed.isEmpty());
        for (const QString& table : changed)
            EXPECT_TRUE(act.tables.contains(table)) << table.toStdString();
    }
}

// Item Info over the first item of Riverside Dairy Co-op, a count typed.
TSubControllerItemInfo* ItemInfoWithACountTyped(ActsProgram& p, TIBF_File* file)
{
    p.Overview(file);
    EXPECT_TRUE(p.Navigation().PresentView(TViewEnum::ListViewDisplay));
    auto* frame = p.FrameOf<TListViewDisplay>();
    TControllerListViewDisplay& controller = frame->Controller();
    // The rows are walked with the area switch off, whatever state the screen starts in.
    if (controller.SwitchChecked(TAllItemsSwitch::swAllShowArea))
        controller.DoAllItemsSwitchChanged(TAllItemsSwitch::swAllShowArea, false);
    // Not every row need open Item Info. Rows are tried from the top until one does, and that
    // popup is returned still open.
    for (int row = 0; row < frame->lvAllItems->Items().Count(); ++row) {
        frame->SetAllItemsItemIndex(row);
        controller.DoAllItemsItemInfo();
        if (auto* info = dynamic_cast<TSubControllerItemInfo*>(controller.HeldPopup())) {
            // The count is raised by 6 from the item's own, so it always differs from the stored
            // one: no count becomes 6, and 4 becomes 10. It is set on the object, and nothing here
            // saves it.
            TIBF_AreaItem* item = info->areaItemObject();
            EXPECT_NE(item, nullptr);
            if (!item)
                return nullptr;
            // What the count's box gives the item as it is typed.
            item->SetItemCount(item->ItemCount().value_or(0) + 6);
            return info;
        }
    }
    ADD_FAILURE() << "no item row";
    return nullptr;
}

TEST(UserActsMarkTheFile, ItemInfoCancelledOrStoppedLeavesTheDataFileAsItWas)
{
    // Cancel acts on the popup itself. The stop is a static call that is not told which popup is
    // open and has to find it.
    const std::pair<const char*, std::function<void(TSubControllerItemInfo*)>> ends[] = {
        {"Cancel", [](TSubControllerItemInfo* info) { info->Cancel(); }},
        {"a stop", [](TSubControllerItemInfo*) { TPopupHost::CancelEveryOpenPopup(); }},
    };
    for (const auto& [name, end] : ends) {
        SCOPED_TRACE(name);
        ActsProgram program;
        TIBF_File* file = program.File(QStringLiteral("Riverside Dairy Co-op"));
        ASSERT_NE(file, nullptr);
        // Read before any screen is opened, so a store made by merely opening the screens would
        // show as well.
        const auto stored = program.Database();
        TSubControllerItemInfo* info = ItemInfoWithACountTyped(program, file);
        ASSERT_NE(info, nullptr);
        end(info);
        QApplication::processEvents();
        // Leaving Items and then going Home belongs to the check: a typed count still left on the
        // item could be stored by a later save on the way out.
        EXPECT_TRUE(program.Navigation().Back());
        program.GoHome();
        // Compares the whole data file, QXFileState included, so a mark set by mistake fails here
        // too.
        EXPECT_EQ(DatabaseDifference(stored, program.Database()), "");
    }
}

// Oak Street School's Assessment Date 2030-01-01: a Done while another
// program holds the data file fails and the popup stays; once the hold is
// gone, Done again stores the date and marks the file before the overview
// is left.
TEST(UserActsMarkTheFile, AnAssessmentDateDoneAfterAFailedOneStoresAtOnce)
{
    ActsProgram program;
    TIBF_File* file = program.File(QStringLiteral("Oak Street School"));
    ASSERT_NE(file, nullptr);
    const std::string key = program.StateKey(file);
    ASSERT_FALSE(key.empty());
    ASSERT_EQ(program.States().at(key).first, "NULL");
    // Reads the column by SQL and not from the entity, which may already carry a date that was
    // never stored. A missing row gives a text of its own, so it cannot pass for an empty
    // configuration.
    const auto storedConfiguration = [&] {
        auto st = program.Om().Connection().Prepare(
            QStringLiteral("SELECT Configuration FROM IBF_File WHERE IBF_File_ID = ?"));
        st->BindGuid(1, program.Om().IdOf(file));
        return st->Step() ? st->ColumnText(0) : QStringLiteral("<no row>");
    };
    const QString before = storedConfiguration();

    TCaseData* overview = program.Overview(file);
    overview->Controller().DoOpenPopup(TCaseDataPopup::AssessmentDate);
    auto* popup = dynamic_cast<TSubControllerAssessmentDateTime*>(overview->Controller().Popup());
    ASSERT_NE(popup, nullptr);
    popup->View()->DateEdit1()->setDate(QDate(2030, 1, 1));

    {
        // The hold lasts until the closing brace, so the second Done runs without it.
        const THeldDataFile hold(*program.app.Database());
        EXPECT_THROW(popup->Done(), qern::orm::EDatabaseError);
    }
    // An ASSERT, since the same popup is used again below. Its date is not set a second time: the
    // second Done has to store what the first could not.
    ASSERT_FALSE(popup->IsClosed());
    EXPECT_EQ(storedConfiguration(), before);

    popup->Done();
    EXPECT_TRUE(popup->IsClosed());
    // Read before any events run and before the overview is left, so the date must have been
    // stored by Done itself.
    const QString after = storedConfiguration();
    EXPECT_NE(after, before);
    EXPECT_TRUE(after.contains(QStringLiteral("2030-01-01"))) << after.toStdString();
    EXPECT_EQ(program.States().at(key).first, "1");
    QApplication::processEvents();
    program.GoHome();
    // Leaving the overview must not store the configuration again in another form.
    EXPECT_EQ(storedConfiguration(), after);
}

// The server keeps what the device sends and gives it back: the upload's
// body is the file the download brings.
struct KeepingServer {
    FakeServer server;
    // Guards files, which both handlers below and the test use; the test also takes it before
    // looking at what was sent.
    QMutex mutex;
    QMap<QString, QByteArray> files; // by id, as posted
    QString millPondID;

    // The handlers hold a pointer to this object, so it has to stay where it was built while the
    // server answers.
    explicit KeepingServer(const QString& fileID) : millPondID(fileID)
    {
        server.AcceptSignIn("T1", "U-1001", "Jordan Reyes");
        ServeAccountAndLibrary(server);
        server.Route("GET", "Users/User",
                     FakeReply::Json(R"({"userName":"assessor@example.org","id":"U-1001","fullName":"Jordan Reyes"})"));
        server.Route(
            "GET", "Files/AssignedFiles",
            FakeReply::Json(QString(R"([{"id":"%1","fileInfo":{"fileType":"InstallationDataNoTransformations"}}])")
                                .arg(fileID)
                                .toUtf8()));
        // Ids are upper-cased both when kept and when looked up, so a file posted as ab12 is found
        // when asked for as AB12. A second post of the same id replaces the first body.
        server.Handle("POST", "Files/PostOrPutFile", [this](const FakeRequest& r) {
            QMutexLocker hold(&mutex);
            // A file made on the device gets its id from the server.
            const QString id = r.Query("id").isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                                       : r.Query("id").toUpper();
            files[id] = r.body;
            return FakeReply::Json(QString(R"({"ID":"%1"})").arg(id).toUtf8());
        });
        // A file is served only after it was posted, exactly as it came. One that was never sent
        // gives 404, so the server cannot hide a missing upload behind a copy of its own.
        server.Handle("GET", "Files/File", [this](const FakeRequest& r) {
            QMutexLocker hold(&mutex);
            const auto kept = files.constFind(r.Query("id").toUpper());
            return kept == files.constEnd() ? FakeReply::Status(404) : FakeReply::Json(*kept);
        });
    }
};

TEST(UserActsMarkTheFile, ASynchronizationAfterAnInstallersTapSendsTheFileAndKeepsTheTap)
{
    ActsProgram program;
    TIBF_File* file = program.File(kMillPond);
    ASSERT_NE(file, nullptr);
    // The form the server uses for its keys: upper case, no braces.
    const QString id = program.Om().IdOf(file).toString(QUuid::WithoutBraces).toUpper();
    KeepingServer keeping(id);
    program.app.Settings()->SetPortalURL(keeping.server.BaseURL());
    program.app.Settings()->SetPassword(QStringLiteral("pw"));
    // The address and password are saved before the tap, so the save is no part of what the tap
    // does.
    program.app.SaveAnchor();

    TapPressDrive(program, file);

    // TapPressDrive ended at Home, where the synchronization is started from.
    program.FrameOf<THome>()->Controller().DoSyncClick();
    ASSERT_TRUE(ProcessEventsUntil([&] { return program.Navigation().CurrentView() == TViewEnum::Synchronize; }));
    TSynchronize* sync = program.FrameOf<TSynchronize>();
    sync->Controller().DoStartSync();
    // The work goes on while events are processed, so the wait has to pump them; the label is read
    // once it has stopped.
    ASSERT_TRUE(ProcessEventsUntil([&] { return !sync->Controller().IsRunning(); }));
    EXPECT_EQ(sync->Label1->text(), "Sync Complete") << sync->lblSuccess->text().toStdString();
    {
        QMutexLocker hold(&keeping.mutex);
        // Checked before files[id] is used, as operator[] would add an empty body for an id not
        // there.
        ASSERT_TRUE(keeping.files.contains(id)) << "Mill Pond Press was not sent";
        EXPECT_TRUE(keeping.files[id].contains(kPressDrive.toUtf8()));
    }

    // Drops the loaded entities, so what follows is read back from the data file. The earlier file
    // pointer must not be used from here on; the file is looked up again.
    program.app.Database()->ClearObjectManager();
    TIBF_File* kept = program.File(kMillPond);
    ASSERT_NE(kept, nullptr) << "the device lost the file";
    TIBF_AreaItem* pressDrive = nullptr;
    for (TIBF_Area* area : kept->Areas())
        for (TIBF_AreaItem* item : area->AreaItems())
            if (item->Name() == kPressDrive)
                pressDrive = item;
    ASSERT_NE(pressDrive, nullptr);
    // GetAreaItemStageResult reads the stage of the open file, so the file is opened before the
    // check.
    program.app.SetCurrentFile(kept);
    EXPECT_EQ(GetAreaItemStageResult(pressDrive), 1) << "the tap is gone";
    program.app.SetCurrentFile(nullptr);
}

} // namespace
