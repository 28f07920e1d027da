/*
 * Checks the state TQXApplication keeps around the open file: its program, last stage and counts,
 * the marks of changed files, the clean-up with the object manager, and parts of the start-up.
 * Some tests put objects on the stack and open no database; AppWithDatabase opens one in a
 * temporary folder, and TwoStoredFiles adds stored files and settings to it. There the path runs
 * from a change in memory, through a store, to the QXFileState row read back by SQL. In both
 * structs the application is destroyed before the folder and the prompt service it uses.
 */
#include "LogCapture.h"
#include "RecordingPromptService.h"
#include "TempDocuments.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "proposal/MeasureHelper.h"
#include "services/FileStates.h"
#include "shell/app/QXApplication.h"
#include "shell/app/SecretStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

namespace {

// Returns the text of a configuration with the given stages, or with none for an empty list.
// GetEnsuredStage is called for the stage it adds, not for its result.
QString Configuration(std::initializer_list<int> stages)
{
    JSONModel_FileConfigItems configuration;
    for (int id : stages)
        configuration.GetEnsuredStage(id);
    return configuration.ToString();
}

// An application with its database on a temporary documents folder.
struct AppWithDatabase {
    TempDocuments docs;
    TRecordingPromptService prompts;
    TQXApplication app{nullptr, std::make_unique<TInMemorySecretStore>()};
    AppWithDatabase()
    {
        // Set before the start-up, so a prompt raised during it reaches the recorder. A null view
        // host is enough for the start-up to open the database.
        app.SetPromptService(&prompts);
        app.InitializeMainView(nullptr);
    }
    qern::orm::TObjectManager& Om() { return *app.Database()->ObjectManager(); }

    TIBF_File* SaveFile(TIBF_Program* program, std::initializer_list<int> stages = {})
    {
        auto* file = new TIBF_File;
        file->SetProgram(program);
        file->SetConfiguration(Configuration(stages));
        Om().Save(file);
        return file;
    }
    TIBF_Program* SaveProgram()
    {
        auto* program = new TIBF_Program;
        Om().Save(program);
        return program;
    }
};

} // namespace

TEST(Application, StartsEmptyWithItsDefaults)
{
    TQXApplication app(nullptr, std::make_unique<TInMemorySecretStore>());
    EXPECT_EQ(AppContext(), &app);
    EXPECT_EQ(QXApplication(), &app);
    EXPECT_EQ(app.CurrentFile(), nullptr);
    EXPECT_EQ(app.GetLastFileStageID(), 0);
    EXPECT_EQ(app.currentProposalIndex, -1);
    EXPECT_TRUE(app.currentInventoryIsTabular);
    EXPECT_FALSE(app.isSynchronizing());
    EXPECT_FALSE(app.isDeserializing());
    EXPECT_EQ(app.DefaultInstallationCostMargin(), 10.0);
    EXPECT_EQ(app.DefaultItemCostMargin(), 10.0);
    EXPECT_EQ(app.DefaultLifetimeYears(), 5.0);
    EXPECT_EQ(app.GetUserID(), QString());
    EXPECT_EQ(app.presentationController()->CurrentView(), TViewEnum::None);
}

TEST(Application, CurrentFileSetsProgramStageAndProposalIndex)
{
    TQXApplication app(nullptr, std::make_unique<TInMemorySecretStore>());
    TIBF_Program program;
    TIBF_File file;
    file.SetProgram(&program);
    file.SetConfiguration(Configuration({1, 2}));
    // Any value other than -1 would do: it makes the reset by SetCurrentFile visible.
    app.currentProposalIndex = 4;
    const int rebuilds = app.PermissionsRebuildCount();

    app.SetCurrentFile(&file);
    EXPECT_EQ(app.GetLastFileStageID(), 2);
    EXPECT_EQ(app.CurrentProgram(), &program);
    EXPECT_EQ(app.currentProposalIndex, -1);
    EXPECT_EQ(app.PermissionsRebuildCount(), rebuilds + 1);
    // The same program again does not rebuild the permissions.
    app.SetCurrentFile(&file);
    EXPECT_EQ(app.PermissionsRebuildCount(), rebuilds + 1);

    app.SetCurrentFile(nullptr);
    EXPECT_EQ(app.GetLastFileStageID(), 0);
    EXPECT_EQ(app.CurrentProgram(), nullptr);

    TIBF_File unconfigured;
    app.SetCurrentFile(&unconfigured);
    EXPECT_EQ(app.GetLastFileStageID(), 0);
    // The files and the program are declared after app and destroyed before it, so the application
    // must let go of them first.
    app.SetCurrentFile(nullptr);
}

TEST(Application, CountsAreasAndItems)
{
    TQXApplication app(nullptr, std::make_unique<TInMemorySecretStore>());
    TIBF_File file;
    // Owned here by unique_ptr; the lists get bare pointers, and both directions of each link are
    // set by hand since no database loads them.
    auto area = std::make_unique<TIBF_Area>();
    area->SetAreaCount(3);
    area->SetFile(&file);
    file.Areas().Add(area.get());
    std::vector<std::unique_ptr<TIBF_AreaItem>> items;
    for (int count : {0, 2, 5}) {
        items.push_back(std::make_unique<TIBF_AreaItem>());
        items.back()->SetItemCount(count);
        items.back()->SetArea(area.get());
        area->AreaItems().Add(items.back().get());
    }
    JSONModel_AreaItemHistoryItems deleted;
    deleted.ItemState = JSONModel_AreaItemObjectState::iosDeleted;
    items.back()->SetHistory(deleted.ToString());
    // The item with count 5 is deleted, count 0 is taken as 1, and the area counts three times: (1
    // + 2) x 3 = 9.
    EXPECT_EQ(app.GetAreaItemCount(&file), 9);
    EXPECT_EQ(app.GetAreaCount(&file), 3);

    // An installation file counts only items of its last stage in an installation state.
    file.SetFileType(TEnumFileType::InstallationDataNoTransformations);
    file.SetConfiguration(Configuration({1}));
    JSONModel_AreaItemHistoryItems installed;
    installed.GetEnsuredStage(1)->State = JSONModel_AreaItemHistoryItemState::hisInstalled;
    items[1]->SetHistory(installed.ToString());
    // Only the item with count 2 has a state in stage 1, so 2 x 3 = 6; the item with count 0 has
    // no history and drops out.
    EXPECT_EQ(app.GetAreaItemCount(&file), 6);
}

// Two stored files, the first with an area, an item and a control linked to
// the item, the device's settings with the first file's state unmarked, and
// the first file open.
struct TwoStoredFiles : AppWithDatabase {
    TIBF_File* file = nullptr;
    TIBF_File* other = nullptr;
    TIBF_Area* area = nullptr;
    TIBF_AreaItem* item = nullptr;
    TIBF_AreaItem* control = nullptr;
    TIBF_ControlAreaItem* link = nullptr;
    TQXSettings* settings = nullptr;

    explicit TwoStoredFiles(bool withState = true)
    {
        file = SaveFile(nullptr, {1});
        other = SaveFile(nullptr, {1});
        area = new TIBF_Area;
        area->SetFile(file);
        file->Areas().Add(area);
        item = new TIBF_AreaItem;
        item->SetArea(area);
        area->AreaItems().Add(item);
        control = new TIBF_AreaItem;
        control->SetArea(area);
        area->AreaItems().Add(control);
        link = new TIBF_ControlAreaItem;
        link->SetControl(control);
        link->SetAreaItemLinkID(QUuid::createUuid());
        control->ControlledItems().Add(link);
        // The file was first saved empty; this call carries the area, items and link added since
        // into the database.
        Om().SaveOrUpdate(file);
        settings = Om().Save(std::make_unique<TQXSettings>());
        // The state names its file by id, not by a link between objects. The second file gets no
        // state in either case.
        if (withState) {
            auto* state = new TQXFileState;
            state->SetFileOid(file->ID());
            settings->FileStates().Add(state);
        }
        Om().SaveOrUpdate(settings);
        // All of this is written before the file becomes the open one, so the set-up leaves its
        // state unmarked and a later mark comes from the test.
        Om().Flush();
        app.StartupObject()->settingsObject = settings;
        app.SetCurrentFile(file);
    }
    // Runs before the members of the base go, so the application drops the file and the settings
    // while the database still exists.
    ~TwoStoredFiles()
    {
        app.SetCurrentFile(nullptr);
        app.StartupObject()->settingsObject = nullptr;
    }
    // The file's stored state: "none" without a row, else its IsModified.
    QString StoredMark(const TIBF_File* of)
    {
        // Asks the database and not the objects, so a mark that was set in memory but not stored
        // does not count. Rows outside a settings object's list are skipped.
        auto st = Om().Connection().Prepare(QStringLiteral(
            "SELECT IsModified FROM QXFileState WHERE FileOid = ? AND LIST_QX_FileState_States_ID IS NOT NULL"));
        st->BindGuid(1, of->ID());
        if (!st->Step())
            return QStringLiteral("none");
        return st->IsNull(0) ? QStringLiteral("null") : st->ColumnText(0);
    }
};

// Whatever writes a row of the open file, a notifying setter, a plain one or
// a removal from a list, its store marks the file, in the store's own
// transaction; a change put back before the store, a synchronization's or a
// rehash's store, and a store of another file's rows mark nothing.
TEST(Application, AStoreOfTheOpenFilesRowsMarksIt)
{
    struct Case {
        const char* act;
        std::function<void(TwoStoredFiles&)> run;
        const char* mark;
    };
    // Stores the pending change. The removal cases do without it, because Remove, RemoveArea and
    // RemoveAreaItem write on their own.
    const auto saved = [](TwoStoredFiles& f) { f.app.SaveAnchor(); };
    const Case cases[] = {
        {"a notifying setter",
         [&](TwoStoredFiles& f) {
             f.file->SetFileID(QStringLiteral("F-1"));
             saved(f);
         },
         "1"},
        {"an item's History (plain)",
         [&](TwoStoredFiles& f) {
             f.item->SetHistory(QStringLiteral(R"({"itemState":0})"));
             saved(f);
         },
         "1"},
        {"the file's Configuration (plain)",
         [&](TwoStoredFiles& f) {
             f.file->SetConfiguration(Configuration({1, 2}));
             saved(f);
         },
         "1"},
        {"an area's LastModifiedDate (plain)",
         [&](TwoStoredFiles& f) {
             f.area->SetLastModifiedDate(TDateTime{45000.5});
             saved(f);
         },
         "1"},
        {"a control link taken out of its list",
         [&](TwoStoredFiles& f) {
             f.control->ControlledItems().Remove(f.link);
             f.Om().Remove(f.link);
         },
         "1"},
        {"the open file's area removed", [&](TwoStoredFiles& f) { f.app.RemoveArea(f.file, f.area); }, "1"},
        {"the open file's item removed", [&](TwoStoredFiles& f) { f.app.RemoveAreaItem(f.file, f.item); }, "1"},
        {"a value changed and put back",
         [&](TwoStoredFiles& f) {
             f.file->SetFileID(QStringLiteral("F-1"));
             f.file->SetFileID(QString());
             saved(f);
         },
         "null"},
        {"another file's row",
         [&](TwoStoredFiles& f) {
             f.other->SetFileID(QStringLiteral("F-2"));
             saved(f);
         },
         "null"},
        {"a synchronization's store",
         [&](TwoStoredFiles& f) {
             f.app.setSynchronizing(true);
             f.item->SetHistory(QStringLiteral(R"({"itemState":0})"));
             // Stored while the flag is still up; the same edit stored without the flag marks the
             // file, as the History case shows.
             saved(f);
             f.app.setSynchronizing(false);
         },
         "null"},
        {"a rehash", [&](TwoStoredFiles& f) { f.app.RehashFiles(); }, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.act);
        // A new database for each case: a mark left by one act would hide whether the next one
        // sets it.
        TwoStoredFiles f;
        c.run(f);
        EXPECT_EQ(f.StoredMark(f.file), c.mark);
        // The second file has no state row, and even the store of its own row makes none, as it is
        // not the open file.
        EXPECT_EQ(f.StoredMark(f.other), "none");
    }
}

// A device whose file has no state row (written before every file had one):
// a property set writes nothing; the store of the change makes the row,
// marked, in its own transaction.
TEST(Application, AStoreOfAFileWithoutItsStateMakesTheStateMarked)
{
    TwoStoredFiles f(false);
    f.item->SetHistory(QStringLiteral(R"({"itemState":0})"));
    f.file->SetFileID(QStringLiteral("F-1"));
    EXPECT_EQ(FindFileState(f.file), nullptr);
    EXPECT_EQ(f.StoredMark(f.file), "none");
    f.app.SaveAnchor();
    TQXFileState* state = FindFileState(f.file);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->IsNewAndLocal(), false);
    EXPECT_FALSE(state->MarkedAsDone());
    EXPECT_EQ(f.StoredMark(f.file), "1");
}

// Stamping a free-standing copy (an option's item decoded from its text)
// stores nothing; stamping the file's own item and saving marks the file.
TEST(Application, AStampOfAFreeStandingCopyMarksNoFile)
{
    TwoStoredFiles f;
    TIBF_AreaItem copy;
    f.app.BeginDeserializing();
    copy.SetName(QStringLiteral("LED troffer"));
    f.app.EndDeserializing();
    // The copy belongs to no area, so no file can be reached from it; its hash is computed all the
    // same.
    f.app.UpdateHash(&copy, true, false);
    EXPECT_FALSE(copy.AreaItemHashID().isEmpty());
    f.app.SaveAnchor();
    EXPECT_EQ(f.StoredMark(f.file), "null");

    // The same call on an item that hangs in the file's area changes a stored row, so the next
    // save marks the file.
    f.app.UpdateHash(f.item, true, false);
    f.app.SaveAnchor();
    EXPECT_EQ(f.StoredMark(f.file), "1");
}

TEST(Application, TheReadOnlyFileIsTheOneMarkedDone)
{
    TwoStoredFiles f;
    EXPECT_FALSE(f.app.IsCurrentFileReadOnly());
    FindFileState(f.file)->SetMarkedAsDone(true);
    // The state is read at each call: the change takes effect without a save and without setting
    // the file again.
    EXPECT_TRUE(f.app.IsCurrentFileReadOnly());
}

TEST(Application, ClearingTheDatabaseDropsTheContext)
{
    AppWithDatabase env;
    TQXApplication& app = env.app;
    EXPECT_EQ(LocalDatabase(), app.Database());
    TIBF_Program* program = env.SaveProgram();
    TIBF_File* file = env.SaveFile(program, {1});
    // The rows must be in the database, because the file is read back from them after the clear.
    env.Om().Flush();
    app.SetCurrentFile(file);
    TIBF_Area area;
    app.currentArea = &area;
    const int rebuilds = app.PermissionsRebuildCount();

    // From here on program and file must not be followed; only rows and freshly loaded objects
    // count.
    app.Database()->ClearObjectManager();
    EXPECT_EQ(app.CurrentFile(), nullptr);
    EXPECT_EQ(app.CurrentProgram(), nullptr);
    EXPECT_EQ(app.currentArea, nullptr);
    EXPECT_EQ(app.GetLastFileStageID(), 0);

    // The reloaded file's program counts as new, whatever its address.
    TIBF_File* reloaded = env.Om().FindFirst<TIBF_File>();
    ASSERT_NE(reloaded, nullptr);
    // Clearing rebuilds the permissions itself, so a new base is needed to see the one rebuild
    // that the reloaded file causes.
    const int afterClear = app.PermissionsRebuildCount();
    EXPECT_GT(afterClear, rebuilds);
    app.SetCurrentFile(reloaded);
    EXPECT_NE(app.CurrentProgram(), nullptr);
    EXPECT_EQ(app.PermissionsRebuildCount(), afterClear + 1);
}

TEST(Application, PhotosFolderFailureIsLoggedAndStartupGoesOn)
{
    TempDocuments docs;
    // A file where the photos folder belongs.
    ASSERT_TRUE(QDir(docs.Path()).mkpath(QStringLiteral("QERN")));
    QFile blocker(docs.Path() + QStringLiteral("/QERN/Photos"));
    // Opening for writing creates an empty file of that name, and no folder can then be made
    // there.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Starts before the application does, so the lines of its start-up are caught.
    LogCapture log;
    TQXApplication app(nullptr, std::make_unique<TInMemorySecretStore>());
    app.InitializeMainView(nullptr);
    EXPECT_NE(app.Database(), nullptr);
    const QStringList lines = log.Lines().filter(QStringLiteral("photos directory"));
    ASSERT_EQ(lines.size(), 1) << log.Lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("TQXApplication: failed to create photos directory, ")));
}

TEST(Application, SignableDocumentEventRunsOnTheUiThread)
{
    TQXApplication app(nullptr, std::make_unique<TInMemorySecretStore>());
    Qt::HANDLE handlerThread = nullptr;
    TQXApplication* sender = nullptr;
    app.OnSignableDocumentReceived = [&](TQXApplication* s) {
        sender = s;
        handlerThread = QThread::currentThreadId();
    };
    std::atomic<bool> done{false};
    std::thread service([&] {
        app.SendSignableDocumentReceived();
        done = true;
    });
    // The handler can run on this thread only while it processes events; blocking in join right
    // away would leave it no chance.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    service.join();
    EXPECT_EQ(sender, &app);
    EXPECT_EQ(handlerThread, QThread::currentThreadId());
}

TEST(Application, StartUpFillsTheCustomMeasureTemplates)
{
    TQXApplication app(nullptr, std::make_unique<TInMemorySecretStore>());
    // Needs no database: the templates are filled without InitializeMainView.
    app.InitCustomMeasureTemplates();
    ASSERT_NE(GlobalCustomMeasures(), nullptr);
    EXPECT_EQ(GlobalCustomMeasures()->items.size(), 4u);
}
