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
#include <gtest/gtest.h>
#include <thread>

namespace {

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
    app.SetCurrentFile(nullptr);
}

TEST(Application, CountsAreasAndItems)
{
    TQXApplication app(nullptr, std::make_unique<TInMemorySecretStore>());
    TIBF_File file;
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
    EXPECT_EQ(app.GetAreaItemCount(&file), 9);
    EXPECT_EQ(app.GetAreaCount(&file), 3);

    // An installation file counts only items of its last stage in an installation state.
    file.SetFileType(TEnumFileType::InstallationDataNoTransformations);
    file.SetConfiguration(Configuration({1}));
    JSONModel_AreaItemHistoryItems installed;
    installed.GetEnsuredStage(1)->State = JSONModel_AreaItemHistoryItemState::hisInstalled;
    items[1]->SetHistory(installed.ToString());
    EXPECT_EQ(app.GetAreaItemCount(&file), 6);
}

TEST(Application, MarksTheCurrentFileChangedUnlessSynchronizing)
{
    AppWithDatabase env;
    TQXApplication& app = env.app;
    TIBF_File* file = env.SaveFile(nullptr);
    auto settings = std::make_unique<TQXSettings>();
    auto state = std::make_unique<TQXFileState>();
    state->SetFileOid(file->ID());
    settings->FileStates().Add(state.get());
    app.StartupObject()->settingsObject = settings.get();
    app.SetCurrentFile(file);

    app.setSynchronizing(true);
    file->SetFileID(QStringLiteral("F-1"));
    EXPECT_FALSE(state->IsModified().value_or(false));

    app.setSynchronizing(false);
    app.BeginDeserializing();
    file->SetFileID(QStringLiteral("F-2"));
    app.EndDeserializing();
    EXPECT_FALSE(state->IsModified().value_or(false));

    file->SetFileID(QStringLiteral("F-3"));
    EXPECT_TRUE(state->IsModified().value_or(false));
    EXPECT_FALSE(app.IsCurrentFileReadOnly());
    state->SetMarkedAsDone(true);
    EXPECT_TRUE(app.IsCurrentFileReadOnly());
    app.StartupObject()->settingsObject = nullptr;
}

// A device whose file has no state row (written before every file had one):
// an edit makes the row, marked, and the settings' next save lists it.
TEST(Application, AnEditOnAFileWithoutItsStateMakesTheStateMarked)
{
    AppWithDatabase env;
    TQXApplication& app = env.app;
    TIBF_File* file = env.SaveFile(nullptr);
    TQXSettings* settings = env.Om().Save(std::make_unique<TQXSettings>());
    env.Om().Flush();
    app.StartupObject()->settingsObject = settings;
    app.SetCurrentFile(file);

    file->SetFileID(QStringLiteral("F-1"));
    TQXFileState* state = FindFileState(file);
    ASSERT_NE(state, nullptr);
    EXPECT_TRUE(state->IsModified().value_or(false));
    EXPECT_EQ(state->IsNewAndLocal(), false);
    EXPECT_FALSE(state->MarkedAsDone());
    app.SaveAnchor();
    auto stored
        = env.Om().Connection().Prepare(QStringLiteral("SELECT COUNT(*) FROM QXFileState WHERE FileOid = ? AND "
                                                       "IsModified = 1 AND LIST_QX_FileState_States_ID IS NOT NULL"));
    stored->BindGuid(1, file->ID());
    ASSERT_TRUE(stored->Step());
    EXPECT_EQ(stored->ColumnInt64(0), 1);
    app.StartupObject()->settingsObject = nullptr;
}

// Stamping a free-standing copy (an option's item decoded from its text) is
// no edit of the current file; stamping the file's own item is.
TEST(Application, AStampOfAFreeStandingCopyMarksNoFile)
{
    AppWithDatabase env;
    TQXApplication& app = env.app;
    TIBF_File* file = env.SaveFile(nullptr);
    auto settings = std::make_unique<TQXSettings>();
    auto state = std::make_unique<TQXFileState>();
    state->SetFileOid(file->ID());
    settings->FileStates().Add(state.get());
    app.StartupObject()->settingsObject = settings.get();
    app.SetCurrentFile(file);

    // Decoded from its text, as the option lists read an option's item.
    TIBF_AreaItem copy;
    app.BeginDeserializing();
    copy.SetName(QStringLiteral("LED troffer"));
    app.EndDeserializing();
    app.UpdateHash(&copy, true, false);
    EXPECT_FALSE(copy.AreaItemHashID().isEmpty());
    EXPECT_FALSE(state->IsModified().has_value());

    auto* area = new TIBF_Area;
    area->SetFile(file);
    file->Areas().Add(area);
    auto* item = new TIBF_AreaItem;
    item->SetArea(area);
    area->AreaItems().Add(item);
    env.Om().SaveOrUpdate(file);
    env.Om().Flush();
    state->SetIsModified(std::nullopt);
    app.UpdateHash(item, true, false);
    EXPECT_TRUE(state->IsModified().value_or(false));
    app.StartupObject()->settingsObject = nullptr;
}

TEST(Application, ClearingTheDatabaseDropsTheContext)
{
    AppWithDatabase env;
    TQXApplication& app = env.app;
    EXPECT_EQ(LocalDatabase(), app.Database());
    TIBF_Program* program = env.SaveProgram();
    TIBF_File* file = env.SaveFile(program, {1});
    env.Om().Flush();
    app.SetCurrentFile(file);
    TIBF_Area area;
    app.currentArea = &area;
    const int rebuilds = app.PermissionsRebuildCount();

    app.Database()->ClearObjectManager();
    EXPECT_EQ(app.CurrentFile(), nullptr);
    EXPECT_EQ(app.CurrentProgram(), nullptr);
    EXPECT_EQ(app.currentArea, nullptr);
    EXPECT_EQ(app.GetLastFileStageID(), 0);

    // The reloaded file's program counts as new, whatever its address.
    TIBF_File* reloaded = env.Om().FindFirst<TIBF_File>();
    ASSERT_NE(reloaded, nullptr);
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
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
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
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    service.join();
    EXPECT_EQ(sender, &app);
    EXPECT_EQ(handlerThread, QThread::currentThreadId());
}

TEST(Application, StartUpFillsTheCustomMeasureTemplates)
{
    TQXApplication app(nullptr, std::make_unique<TInMemorySecretStore>());
    app.InitCustomMeasureTemplates();
    ASSERT_NE(GlobalCustomMeasures(), nullptr);
    EXPECT_EQ(GlobalCustomMeasures()->items.size(), 4u);
}
