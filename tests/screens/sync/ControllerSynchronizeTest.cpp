#include "screens/sync/ControllerSynchronize.h"
#include "ScreenTestContext.h"
#include "SyncScreenFakes.h"
#include "platform/Clock.h"
#include "platform/TextFormats.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/DocumentText.h"
#include "services/FileStates.h"

#include "platform/Exception.h"
#include <QSemaphore>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

using S = TQRXSyncStage;

constexpr double kNow = 46005.5; // 2025-12-14 12:00

// A stage body that fails every time with the error text.
TQRXStageBody Failing(const QString& error)
{
    return [error](TQRXSyncThread& runner) {
        runner.errorString = error;
        runner.isSuccess = false;
    };
}

class ControllerSynchronizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qern::SetClock([] { return kNow; });
        auto* manager = ctx.database.ObjectManager();
        auto settings = std::make_unique<TQXSettings>();
        settings->SetSyncState(new TQXSyncState);
        settings->SetUserData(new TQXUserData);
        settings->SetUsername(QStringLiteral("pat"));
        settings->SetPortalURL(QStringLiteral("http://pat:hunter22@127.0.0.1:1/"));
        manager->Save(std::move(settings));
        manager->Flush();
        ctx.application.ReloadSettings();
        ctx.application.CheckAnchorObject();
        ctx.application.settings->SetPassword(QStringLiteral("hunter22"));
        controller = std::make_unique<TControllerSynchronize>(view, ctx.Context(), ctx.application, syncApp);
        ctx.presentation.RegisterViewController(TViewEnum::Home, &home);
        ctx.presentation.RegisterViewController(TViewEnum::Synchronize, controller.get());
        controller->PrepareView();
    }
    void TearDown() override { qern::SetClock({}); }

    TIBF_File* AddFile(const QString& id, bool done)
    {
        auto* file = new TIBF_File;
        file->SetFileID(id);
        ctx.application.anchor->TransferFiles().Add(file);
        ctx.application.SaveAnchor();
        if (done)
            MarkFileAsDone(file);
        return file;
    }

    QUuid IdOf(TIBF_File* file) { return ctx.database.ObjectManager()->IdOf(file); }

    // Home, then the Synchronize screen entered as Home presents it.
    void Enter()
    {
        ctx.presentation.PresentView(TViewEnum::Home);
        ASSERT_TRUE(ctx.presentation.PresentView(TViewEnum::Synchronize));
    }

    // "Sync Now" and the event loop until the run is done.
    void RunSync()
    {
        controller->DoStartSync();
        ASSERT_TRUE(WaitFor([this] { return !controller->IsRunning(); }));
    }

    TScreenTestContext ctx;
    FakeSynchronizeView view;
    FakeSyncScreenApplication syncApp;
    TViewControllerBaseImpl home;
    std::unique_ptr<TControllerSynchronize> controller;
};

// Lines as plain strings, so a difference prints readably.
std::vector<std::string> Lines(const QStringList& lines)
{
    std::vector<std::string> result;
    for (const QString& line : lines)
        result.push_back(line.toStdString());
    return result;
}

// The log lines of one stage that goes through without messages.
QStringList Quiet(int index, const QString& start, const QString& end)
{
    return {QStringLiteral("Processing step %1 of 14").arg(index), start, end};
}

} // namespace

TEST_F(ControllerSynchronizeTest, IntroductionCountsTheDoneFilesAndListsThemFirst)
{
    const QStringList expected = {
        "There are no Done files to sync with Quendra Hub.",
        "You are about to sync one file marked as Done with Quendra Hub, and back up all other files that you are "
        "working on.",
        "You are about to sync two files marked as Done with Quendra Hub, and back up all other files that you are "
        "working on.",
        "You are about to sync three files marked as Done with Quendra Hub, and back up all other files that you are "
        "working on.",
        "You are about to sync four files marked as Done with Quendra Hub, and back up all other files that you are "
        "working on.",
        "You are about to sync 5 files marked as Done with Quendra Hub, and back up all other files that you are "
        "working on.",
        "You are about to sync 6 files marked as Done with Quendra Hub, and back up all other files that you are "
        "working on.",
    };
    QList<TIBF_File*> files;
    for (int i = 0; i < 10; ++i)
        files << AddFile(QStringLiteral("F%1").arg(i), false);
    Enter();
    for (int done = 0; done <= 6; ++done) {
        SCOPED_TRACE(done);
        if (done > 0)
            MarkFileAsDone(files[10 - done]); // from the back: Done files move to the front
        controller->BeforeEnterView();
        controller->AfterEnterView();
        ASSERT_EQ(view.introduction.size(), 3);
        EXPECT_EQ(view.introduction[0], expected[done]);
        EXPECT_EQ(view.introduction[1], QString());
        EXPECT_EQ(view.introduction[2],
                  "After successful synchronization, all Done files will be removed from this device. The sync "
                  "process will also download new files from Quendra Hub that were assigned to you.");
        EXPECT_EQ(controller->NumberOfClosedFiles(), done);
        ASSERT_EQ(controller->CompletedCases().size(), 10);
        for (int i = 0; i < done; ++i) // Done files first, in anchor order
            EXPECT_EQ(controller->CompletedCases()[i], IdOf(files[10 - done + i]));
        EXPECT_EQ(controller->CompletedCases()[done], IdOf(files[0]));
    }
    EXPECT_TRUE(syncApp.synchronizing);
    EXPECT_EQ(syncApp.loaderStops, 7 + 1);
    EXPECT_GE(ctx.application.rehashFilesCalls, 7);
    EXPECT_EQ(view.indicators, TSyncIndicators::Hidden);
    EXPECT_TRUE(view.buttonsEnabled);
    EXPECT_TRUE(controller->CanLeaveView());
}

TEST_F(ControllerSynchronizeTest, EventScriptGivesTheExactLog)
{
    syncApp.script = [](TQRXSyncThread& runner) {
        runner.SetStageBody(S::qrxssConnect, [](TQRXSyncThread& r) {
            r.errorString.clear(); // a sign-in clears the error of the stage before it
            r.Progress(QStringLiteral("Signed in as Pat Doe"), true);
            r.isSuccess = true;
        });
        runner.SetStageBody(S::qrxssPostUploadActivities, Failing(QStringLiteral("Activity refused")));
        runner.SetStageBody(S::qrxssGetFiles, [](TQRXSyncThread& r) {
            r.Progress(QStringLiteral("Downloading\r\nfile F1"), true);
            r.isSuccess = true;
        });
        runner.SetStageBody(S::qrxssUpdateUser, [](TQRXSyncThread& r) {
            r.Progress(QStringLiteral("Profile saved"), true); // a stage without a prefix: the bare message
            r.isSuccess = true;
        });
    };
    Enter();
    RunSync();

    QStringList expected = {"User: pat",
                            "URL: http://127.0.0.1:1/",
                            "Date: " + qern::FormatDateTimeC(kNow),
                            "Processing step 1 of 14",
                            "Connecting to server...",
                            "Stage connect: Signed in as Pat Doe",
                            "Connected to server"};
    expected << Quiet(2, "Getting User Data...", "Getting User Data finished")
             << Quiet(3, "Uploading Photos...", "Uploading Photos finished")
             << Quiet(4, "Uploading Files...", "Uploading Files finished");
    // The renewal's sign-in reports under the stage being retried.
    const QStringList renewal
        = {"Posting Upload Activity: Renew token and retry operation...", "Processing step 5 of 14",
           "Connecting to server...", "Posting Upload Activity: Signed in as Pat Doe", "Connected to server"};
    expected << "Processing step 5 of 14"
             << "Posting Upload Activities..." << renewal << renewal
             << "Posting Upload Activity: Operation Failed repeatedly. Issue can be ignored. Continuing..."
             << "Failed: Activity refused";
    expected << Quiet(6, "Getting Definitions...", "Getting Definitions finished")
             << Quiet(7, "Getting Programs...", "Getting Programs finished") << "Processing step 8 of 14"
             << "Getting Files..."
             << "Getting Files: Downloadingfile F1"
             << "Getting Files finished"
             << Quiet(9, "Posting Download Activities...", "Posting Download Activities finished")
             << Quiet(10, "Getting Photos...", "Updating Photos finished")
             << Quiet(11, "Updating Catalog Items...", "Updating Catalog Items finished")
             << Quiet(12, "Getting Logos...", "Getting Logos finished") << "Processing step 13 of 14"
             << "Updating User Data..."
             << "Profile saved"
             << "Updating User Data finished" << Quiet(14, "Disconnecting from server...", "Disconnected from server");
    EXPECT_EQ(Lines(view.log), Lines(expected));
    EXPECT_EQ(view.step, "Processing step 14 of 14");
    EXPECT_EQ(view.progress, "Disconnected from server\r\n");
    EXPECT_TRUE(view.completionShown);
    EXPECT_EQ(view.completionTitle, "Sync Complete");
    EXPECT_EQ(view.completionDetail, "success");
    EXPECT_TRUE(view.buttonsEnabled);
    EXPECT_EQ(view.indicators, TSyncIndicators::Running);
    EXPECT_EQ(syncApp.runnerURL, "http://pat:hunter22@127.0.0.1:1/");
    EXPECT_EQ(syncApp.runnerPassword, "hunter22");

    controller->DoCopyLogToClipboard();
    EXPECT_EQ(view.clipboard.toStdString(), (expected.join("\r\n") + "\r\n").toStdString());
    EXPECT_FALSE(view.clipboard.contains("hunter22"));
}

// The log's address line carries no user name and password, whatever the
// password holds; of text no URL parser takes it shows nothing: not on
// screen, and not in the stored log that Account shows and copies.
TEST_F(ControllerSynchronizeTest, LogLineCarriesNoPassword)
{
    const struct {
        QString stored;
        QString logged;
    } cases[] = {
        {"https://bob:secret@portal.example.org/api", "https://portal.example.org/api"},
        {"https://bob:secret@portal.example.org/api?contact=it@corp.example",
         "https://portal.example.org/api?contact=it@corp.example"},
        {"https://bob:se/cret@portal.example.org/api", "(not an address)"},
        {"https://bob:secret@portal example.org/", "(not an address)"},
        {"https://bob:secret@portal.example.org:99999/", "(not an address)"},
        {"bob:secret@portal.example.org", "(not an address)"},
    };
    Enter();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        TQXSettings* settings = ctx.application.settings;
        ASSERT_NE(settings, nullptr);
        settings->SetPortalURL(c.stored);
        ctx.database.ObjectManager()->SaveOrUpdate(settings);
        ctx.database.ObjectManager()->Flush();
        settings->SetPassword(QStringLiteral("hunter22")); // this context keeps none over a reload
        view.log.clear();
        RunSync();
        EXPECT_EQ(syncApp.runnerURL, c.stored); // the run itself is given the address as stored
        ASSERT_GE(view.log.size(), 2);
        EXPECT_EQ(view.log.at(1), "URL: " + c.logged);

        ctx.database.ClearObjectManager();
        ctx.application.ReloadSettings();
        ASSERT_NE(ctx.application.settings, nullptr);
        const QString stored = ctx.application.settings->LastSyncLog().value_or(QString());
        EXPECT_TRUE(stored.contains("\r\nURL: " + c.logged + "\r\n")) << stored.toStdString();
        EXPECT_FALSE(stored.contains("secret")) << stored.toStdString();
        EXPECT_FALSE(stored.contains("bob")) << stored.toStdString();
    }
}

TEST_F(ControllerSynchronizeTest, StoppedRunRecordsItsLogAndSaysItFailed)
{
    syncApp.script = [](TQRXSyncThread& runner) {
        runner.SetStageBody(S::qrxssGetPrograms, Failing(QStringLiteral("Connection Failed: Internal Server Error")));
    };
    Enter();
    RunSync();

    EXPECT_EQ(controller->SyncThread()->CurrentStageIndex(), 7);
    EXPECT_EQ(Lines(view.log.mid(view.log.size() - 2)),
              Lines({"Getting Programs: Finally failed. Cannot ignore this error.",
                     "Failed: Connection Failed: Internal Server Error"}));
    EXPECT_EQ(view.completionTitle, "Sync Failed");
    EXPECT_EQ(view.completionDetail, "Failed: Connection Failed: Internal Server Error");
    EXPECT_EQ(view.indicators, TSyncIndicators::Failed);
    EXPECT_TRUE(controller->CanLeaveView());

    // As stored: the object manager emptied and the settings read again.
    ctx.database.ClearObjectManager();
    ctx.application.ReloadSettings();
    ASSERT_NE(ctx.application.settings, nullptr);
    EXPECT_DOUBLE_EQ(ctx.application.settings->LastSync().value, kNow);
    EXPECT_EQ(ctx.application.settings->LastSyncLog().value_or(QString()), controller->LogText());
    EXPECT_TRUE(controller->LogText().endsWith("Failed: Connection Failed: Internal Server Error\r\n"));

    // From Finished, "Sync Now" runs again and the log keeps the first run.
    // (This context keeps no password over a reload of the settings.)
    ctx.application.settings->SetPassword(QStringLiteral("hunter22"));
    syncApp.script = {};
    RunSync();
    EXPECT_EQ(view.completionTitle, "Sync Complete");
    EXPECT_EQ(view.indicators, TSyncIndicators::Running);
    EXPECT_EQ(view.log.count("User: pat"), 2);
}

TEST_F(ControllerSynchronizeTest, FilesTheFailedFileStoreTookAreNamedAtTheEnd)
{
    syncApp.script = [](TQRXSyncThread& runner) {
        runner.SetStageBody(S::qrxssPostFiles, [](TQRXSyncThread& r) {
            r.isSuccess = true;
            r.failedFiles = {QStringLiteral("Acme"), QStringLiteral("Bolt & Co")};
        });
    };
    Enter();
    RunSync();

    const QString detail = QStringLiteral("2 files could not be uploaded and went to the server's failed-file store: "
                                          "Acme, Bolt & Co. A backup of each is kept on this device.");
    EXPECT_EQ(view.completionTitle, "Sync Incomplete");
    EXPECT_EQ(view.completionDetail, detail);
    EXPECT_TRUE(controller->LogText().contains(detail));
    EXPECT_EQ(FailedFilesText({QStringLiteral("Acme")}),
              "1 file could not be uploaded and went to the server's failed-file store: Acme. A backup of each is "
              "kept on this device.");
}

// Home reads the files left on the server only from the stored log, which
// holds every run of one visit of the screen: only the last run counts.
TEST(SyncOnServerOnly, TheLastRunOfTheStoredLogSaysIt)
{
    const QString named = OnServerOnlyText({QStringLiteral("Acme")});
    EXPECT_EQ(named,
              "1 file is on the server and not on this device now; the next synchronization brings it back: Acme.");
    const QString stopped = "User: pat\r\nURL: https://hub\r\nProcessing step 8 of 14\r\n" + named + "\r\n";
    const QString went = "User: pat\r\nURL: https://hub\r\nSync Complete\r\n";
    EXPECT_EQ(LastRunOnServerOnlyText(stopped), named);
    EXPECT_EQ(LastRunOnServerOnlyText(stopped + went), "");
    EXPECT_EQ(LastRunOnServerOnlyText(went + stopped), named);
    EXPECT_EQ(LastRunOnServerOnlyText(""), "");
}

// A run that does not download names again the files an earlier run left on
// the server only, with its own after them; a company's own comma stays.
TEST(SyncOnServerOnly, AnEarlierRunsFilesAreNamedAgainWithThisRunsOwn)
{
    const QString before = OnServerOnlyText({QStringLiteral("Acme, Bolt & Co"), QStringLiteral("Hilltop")});
    const struct {
        QString before;
        QStringList files;
        QString words;
    } cases[] = {
        {before, {}, before},
        {before,
         {QStringLiteral("Lakeside")},
         "3 files are on the server and not on this device now; the next synchronization brings them back: Acme, "
         "Bolt & Co, Hilltop, Lakeside."},
        {"", {QStringLiteral("Lakeside")}, OnServerOnlyText({QStringLiteral("Lakeside")})},
        {"", {}, ""},
        {"Sync Complete", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.words.toStdString());
        EXPECT_EQ(StillOnServerOnlyText(c.before, c.files), c.words);
        EXPECT_EQ(LastRunOnServerOnlyText("User: pat\r\nURL: https://hub\r\n" + c.words + "\r\n"), c.words);
    }
}

TEST_F(ControllerSynchronizeTest, RunningRefusesToLeave)
{
    auto entered = std::make_shared<QSemaphore>();
    auto release = std::make_shared<QSemaphore>();
    syncApp.script = [entered, release](TQRXSyncThread& runner) {
        runner.SetStageBody(S::qrxssGetUser, [entered, release](TQRXSyncThread& r) {
            entered->release();
            release->acquire();
            r.isSuccess = true;
        });
    };
    Enter();
    controller->DoStartSync();
    entered->acquire();
    EXPECT_FALSE(view.buttonsEnabled);
    EXPECT_FALSE(controller->CanLeaveView());
    EXPECT_FALSE(ctx.presentation.Back()); // the back key
    EXPECT_EQ(ctx.presentation.CurrentView(), TViewEnum::Synchronize);
    release->release();
    ASSERT_TRUE(WaitFor([this] { return !controller->IsRunning(); }));

    EXPECT_TRUE(ctx.presentation.Back());
    EXPECT_EQ(ctx.presentation.CurrentView(), TViewEnum::Home);
    EXPECT_EQ(controller->SyncThread(), nullptr); // freed on leaving
    EXPECT_TRUE(controller->CompletedCases().isEmpty());
    EXPECT_EQ(syncApp.lookupUpdates, 1);
}

// A failure before the run has started leaves no run behind: the screen can
// be left and Sync Now tried again.
TEST_F(ControllerSynchronizeTest, AFailureBeforeTheRunStartsLeavesTheScreenFree)
{
    syncApp.script = [](TQRXSyncThread&) { throw qern::Exception(QStringLiteral("no runner")); };
    Enter();
    EXPECT_THROW(controller->DoStartSync(), qern::Exception);
    EXPECT_FALSE(controller->IsRunning());
    EXPECT_FALSE(controller->HoldsClose());
    EXPECT_TRUE(view.buttonsEnabled);
    syncApp.script = nullptr;
    RunSync();
    EXPECT_EQ(view.completionTitle, "Sync Complete");
    EXPECT_TRUE(ctx.presentation.Back());
    EXPECT_EQ(ctx.presentation.CurrentView(), TViewEnum::Home);
}

TEST_F(ControllerSynchronizeTest, CloseThisWindowRehashesAndGoesBack)
{
    Enter();
    RunSync();
    const int rehashes = ctx.application.rehashFilesCalls;
    controller->DoCloseThisWindow();
    EXPECT_EQ(ctx.application.rehashFilesCalls, rehashes + 1);
    ASSERT_TRUE(WaitFor([this] { return !ctx.presentation.IsWaitSwitchUnderWay(); }));
    EXPECT_EQ(ctx.presentation.CurrentView(), TViewEnum::Home);
}

// ---- Stored proposal results

namespace {

nlohmann::ordered_json Stored(TIBF_File* file)
{
    return nlohmann::ordered_json::parse(file->ProposalResults().value_or(QString()).toStdString());
}

// The stored results as a tree of the results, each naming its proposal,
// with the non-finite numbers replaced, then written: the text the stored
// results must equal byte for byte.
QString ResultsWrittenAsTree(TIBF_File* file)
{
    namespace json = qern::json;
    TMeasuresEngine engine;
    engine.SetFile(file);
    json::Json items = json::Json::array();
    for (const auto& proposal : engine.GetProposals()->items) {
        engine.CalculateViewItemDataForProposal(proposal->id);
        engine.CalculateSavingsAndCost(proposal->id);
        json::Json result = ProposalResultProjections::Fields().Write(engine.ResultProjection());
        result["proposalID"] = proposal->id.toStdString();
        result["proposalName"] = proposal->title.toStdString();
        result["proposalDescription"] = proposal->assumptions.toStdString();
        items.push_back(std::move(result));
    }
    json::Json all = json::Json::object();
    all["items"] = std::move(items);
    qern::dto::ReplaceNonFinite(all);
    return json::WriteJson(all);
}

} // namespace

TEST_F(ControllerSynchronizeTest, FileWithoutProposalsStoresAnEmptyList)
{
    TIBF_File* file = AddFile("F1", false);
    controller->StoreProposalResults(file);
    EXPECT_EQ(file->ProposalResults().value_or(QString()), R"({"items":[]})");
}

TEST_F(ControllerSynchronizeTest, NonFiniteResultsAreStoredAsTheSentinelInEveryPosition)
{
    TIBF_File* file = AddFile("F1", false);
    {
        TMeasuresEngine engine;
        engine.SetFile(file);
        // Nothing priced and nothing saved: a payback of 0/0.
        engine.AddProposal("Empty", "nothing yet");
        // A cost too large for a double once its margin is added: an infinite
        // total (the last member of its object) and an infinite payback.
        const QString costly = engine.AddProposal("Costly", "cost only");
        AdditionalCostItem* cost = engine.AddAddtionalProposalItem(costly);
        cost->cost = 1e308;
        cost->marginPercent = 100;
        // Refunds beyond a double: a negative infinite total.
        const QString refund = engine.AddProposal("Refund", "negative incentives");
        for (int i = 0; i < 2; ++i)
            engine.AddAdditionalProposalIncentive(refund)->amount = -1e308;
        // Incentives beyond a double and nothing saved: a negative infinite payback.
        const QString generous = engine.AddProposal("Generous", "incentives only");
        for (int i = 0; i < 2; ++i)
            engine.AddAdditionalProposalIncentive(generous)->amount = 1e308;
        engine.UpdateFile();
    }
    controller->StoreProposalResults(file);

    const QString text = file->ProposalResults().value_or(QString());
    EXPECT_EQ(text, ResultsWrittenAsTree(file));
    EXPECT_FALSE(text.contains("NaN", Qt::CaseInsensitive));
    EXPECT_FALSE(text.contains("Infinity", Qt::CaseInsensitive));
    EXPECT_FALSE(text.contains(":null"));
    const auto stored = Stored(file);
    ASSERT_EQ(stored["items"].size(), 4u);
    struct Expect {
        const char* name;
        const char* description;
        double payback;
    };
    const Expect expects[] = {{"Empty", "nothing yet", 999999999},
                              {"Costly", "cost only", 999999999},
                              {"Refund", "negative incentives", 999999999},
                              {"Generous", "incentives only", -999999999}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expects[i].name);
        const auto& item = stored["items"][i];
        EXPECT_EQ(item["proposalName"], expects[i].name);
        EXPECT_EQ(item["proposalDescription"], expects[i].description);
        EXPECT_EQ(item["fileProjection"]["simplePaybackYears"], expects[i].payback);
    }
    EXPECT_EQ(stored["items"][1]["fileProjection"]["proposalTotalAdditonalCosts"]["totalCost"], 999999999);
    EXPECT_EQ(stored["items"][2]["fileProjection"]["proposalIncentiveAmount"]["totalCost"], -999999999);
    // As last members, right before the closing brace.
    EXPECT_TRUE(text.contains(R"("totalCost":999999999})"));
    EXPECT_TRUE(text.contains(R"("totalCost":-999999999})"));
    // Each item names its proposal.
    for (const auto& item : stored["items"])
        EXPECT_FALSE(item["proposalID"].get<std::string>().empty());
}

TEST_F(ControllerSynchronizeTest, BrokenDocumentKeepsTheStoredResultsAndIsLogged)
{
    TIBF_File* broken = AddFile("F-BROKEN", false);
    broken->SetFileProposals(QStringLiteral("{not json"));
    broken->SetProposalResults(QStringLiteral(R"({"items":["old"]})"));
    TIBF_File* fine = AddFile("F-FINE", false);
    ctx.application.SaveAnchor();
    Enter();
    EXPECT_EQ(broken->ProposalResults().value_or(QString()), R"({"items":["old"]})");
    EXPECT_EQ(fine->ProposalResults().value_or(QString()), R"({"items":[]})");
    ASSERT_EQ(view.log.size(), 1);
    EXPECT_TRUE(view.log[0].startsWith("Proposal results of file F-BROKEN could not be computed: "))
        << view.log[0].toStdString();
}
