#include "screens/files/account/ControllerWelcome.h"
#include "platform/Clock.h"
#include "platform/ServiceAddress.h"
#include "platform/TextFormats.h"
#include "screens/files/account/WelcomeFakes.h"
#include "screens/files/home/HomeFixture.h"
#include "screens/sync/RunPassword.h"
#include "screens/sync/SyncScreenFakes.h"

#include "platform/Exception.h"
#include <QMutex>
#include <gtest/gtest.h>

namespace {

using S = TQRXSyncStage;

constexpr double kNow = 46005.5; // 2025-12-14 12:00

const std::vector<S> kAllStages
    = {S::qrxssConnect,      S::qrxssGetUser,   S::qrxssGetDefinitions,         S::qrxssGetPrograms,
       S::qrxssGetAreaItems, S::qrxssGetFiles,  S::qrxssPostDownloadActivities, S::qrxssGetPhotos,
       S::qrxssGetLogos,     S::qrxssDisConnect};

// The flag each download stage records, as the real stages do.
using TFlagSetter = void (*)(TQXSyncState&, bool);
const QList<QPair<S, TFlagSetter>> kFlagStages = {
    {S::qrxssGetUser, [](TQXSyncState& s, bool v) { s.SetIsUserLoaded(v); }},
    {S::qrxssGetDefinitions, [](TQXSyncState& s, bool v) { s.SetIsClassMappingsLoaded(v); }},
    {S::qrxssGetPrograms, [](TQXSyncState& s, bool v) { s.SetIsProgramsDownloaded(v); }},
    {S::qrxssGetAreaItems, [](TQXSyncState& s, bool v) { s.SetIsAreaItemsDownloaded(v); }},
    {S::qrxssGetFiles, [](TQXSyncState& s, bool v) { s.SetIsFilesDownloaded(v); }},
    {S::qrxssGetPhotos, [](TQXSyncState& s, bool v) { s.SetIsPhotosDownloaded(v); }},
    {S::qrxssGetLogos, [](TQXSyncState& s, bool v) { s.SetIsLogosDownloaded(v); }},
};

std::vector<std::string> Names(const std::vector<S>& stages)
{
    static const QHash<S, std::string> names = {{S::qrxssConnect, "Connect"},
                                                {S::qrxssGetUser, "GetUser"},
                                                {S::qrxssGetDefinitions, "GetDefinitions"},
                                                {S::qrxssGetPrograms, "GetPrograms"},
                                                {S::qrxssGetAreaItems, "GetAreaItems"},
                                                {S::qrxssGetFiles, "GetFiles"},
                                                {S::qrxssPostDownloadActivities, "PostDownloadActivities"},
                                                {S::qrxssGetPhotos, "GetPhotos"},
                                                {S::qrxssGetLogos, "GetLogos"},
                                                {S::qrxssDisConnect, "DisConnect"}};
    std::vector<std::string> result;
    for (S stage : stages)
        result.push_back(names.value(stage, "?"));
    return result;
}

std::vector<std::string> Lines(const QStringList& lines)
{
    std::vector<std::string> result;
    for (const QString& line : lines)
        result.push_back(line.toStdString());
    return result;
}

// A state with every flag of the first synchronization set but the photos.
void SetAllButPhotos(TQXSyncState& state)
{
    state.SetIsClassMappingsLoaded(true);
    state.SetIsProgramsDownloaded(true);
    state.SetIsAreaItemsDownloaded(true);
    state.SetIsFilesDownloaded(true);
    state.SetIsPhotosDownloaded(false);
}

class ControllerWelcomeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qern::SetClock([] { return kNow; });
        auto* manager = ctx.database.ObjectManager();
        auto settings = std::make_unique<TQXSettings>();
        settings->SetSyncState(new TQXSyncState);
        settings->SetUserData(new TQXUserData);
        settings->SetUsername(QStringLiteral("pat"));
        settings->SetPortalURL(QStringLiteral("http://127.0.0.1:1/"));
        settings->SetCompany(QStringLiteral("Acme Energy"));
        manager->Save(std::move(settings));
        manager->Flush();
        ctx.application.ReloadSettings();
        ctx.application.CheckAnchorObject();
        ctx.application.settings->SetPassword(QStringLiteral("stored-pw"));
        controller = std::make_unique<TControllerWelcome>(view, ctx.Context(), ctx.application, syncApp, files);
        ctx.presentation.RegisterViewController(TViewEnum::Welcome, controller.get());
        ctx.presentation.RegisterViewController(TViewEnum::Home, &home);
        // Every download stage records its flag; Connect signs in.
        syncApp.script = [this](TQRXSyncThread& runner) {
            runner.SetStageBody(S::qrxssConnect, [this](TQRXSyncThread& r) {
                Record(S::qrxssConnect);
                r.errorString.clear();
                r.isSuccess = r.isConnected = true;
            });
            for (const auto& [stage, setter] : kFlagStages)
                runner.SetStageBody(stage, FlagBody(stage, setter));
            for (S stage : {S::qrxssPostDownloadActivities, S::qrxssDisConnect})
                runner.SetStageBody(stage, [this, stage](TQRXSyncThread& r) {
                    Record(stage);
                    r.errorString.clear();
                    r.isSuccess = true;
                });
        };
    }
    void TearDown() override { qern::SetClock({}); }

    // A download stage that records its flag: failing ones with this error.
    TQRXStageBody FlagBody(S stage, TFlagSetter setter)
    {
        return [this, stage, setter](TQRXSyncThread& r) {
            Record(stage);
            const QString error = failing.value(stage);
            TQXSettings* settings = ctx.application.settings;
            setter(*settings->SyncState(), error.isEmpty());
            ctx.database.ObjectManager()->SaveOrUpdate(settings);
            ctx.database.ObjectManager()->Flush();
            r.errorString = error;
            r.isSuccess = error.isEmpty();
        };
    }
    void Record(S stage)
    {
        QMutexLocker lock(&mutex);
        ran.push_back(stage);
    }

    TQXSyncState& State() { return *ctx.application.settings->SyncState(); }
    void Enter() { ASSERT_TRUE(ctx.presentation.PresentView(TViewEnum::Welcome)); }
    void Type(const QString& user, const QString& password, const QString& url)
    {
        view.username = user;
        view.password = password;
        view.url = url;
    }
    // "Finalize Account Setup" and the event loop until the run is done.
    void Finalize()
    {
        ran.clear();
        controller->DoFinalizeAccountSetup();
        ASSERT_TRUE(WaitFor([this] { return !controller->IsRunning(); }));
    }
    QString StoredLog() { return ctx.application.settings->LastSyncLog().value_or(QString()); }

    TScreenTestContext ctx;
    TFakeWelcomeView view;
    FakeSyncScreenApplication syncApp;
    TFakeFileScreenApplication files{ctx};
    TStubScreen home;
    std::unique_ptr<TControllerWelcome> controller;
    QHash<S, QString> failing;
    QMutex mutex;
    std::vector<S> ran;
};

} // namespace

TEST(WelcomeStages, FollowTheDownloadFlags)
{
    EXPECT_EQ(Names(WelcomeStages(nullptr)), Names(kAllStages));
    TQXSyncState none;
    EXPECT_EQ(Names(WelcomeStages(&none)), Names(kAllStages));

    // All but photos: GetUser and GetLogos stay unless their flag is true.
    struct Case {
        std::optional<bool> userLoaded;
        std::optional<bool> logosDownloaded;
        std::vector<S> expected;
    };
    const std::vector<Case> cases = {
        {std::nullopt,
         std::nullopt,
         {S::qrxssConnect, S::qrxssGetUser, S::qrxssGetPhotos, S::qrxssGetLogos, S::qrxssDisConnect}},
        {false, false, {S::qrxssConnect, S::qrxssGetUser, S::qrxssGetPhotos, S::qrxssGetLogos, S::qrxssDisConnect}},
        {true, false, {S::qrxssConnect, S::qrxssGetPhotos, S::qrxssGetLogos, S::qrxssDisConnect}},
        {false, true, {S::qrxssConnect, S::qrxssGetUser, S::qrxssGetPhotos, S::qrxssDisConnect}},
        {true, true, {S::qrxssConnect, S::qrxssGetPhotos, S::qrxssDisConnect}},
    };
    for (const Case& c : cases) {
        TQXSyncState state;
        SetAllButPhotos(state);
        state.SetIsUserLoaded(c.userLoaded);
        state.SetIsLogosDownloaded(c.logosDownloaded);
        EXPECT_EQ(Names(WelcomeStages(&state)), Names(c.expected));
    }

    // Files bring their download activities along; a set flag leaves its stage out.
    TQXSyncState filesMissing;
    filesMissing.SetIsUserLoaded(true);
    filesMissing.SetIsClassMappingsLoaded(true);
    filesMissing.SetIsProgramsDownloaded(true);
    filesMissing.SetIsAreaItemsDownloaded(true);
    filesMissing.SetIsPhotosDownloaded(true);
    filesMissing.SetIsLogosDownloaded(true);
    EXPECT_EQ(Names(WelcomeStages(&filesMissing)),
              Names({S::qrxssConnect, S::qrxssGetFiles, S::qrxssPostDownloadActivities, S::qrxssDisConnect}));
}

TEST(WelcomeFailureText, NamesTheFirstMissingPart)
{
    struct Case {
        bool connected;
        int flagsSet; // how many of definitions, catalog, programs, files, photos are set, in that order
        QString expected;
    };
    const QString invalid = QStringLiteral("Username or Password is invalid!");
    const std::vector<Case> cases = {
        {false, 5, "Failed: No Connection Username or Password is invalid!"},
        {true, 0, "Failed: Class Mappings not loaded"},
        {true, 1, "Failed: Catalogs not loaded"},
        {true, 2, "Failed: Programs not loaded"},
        {true, 3, "Failed: Files not loaded"},
        {true, 4, "Failed: Photos not loaded"},
    };
    for (const Case& c : cases) {
        TQXSyncState state;
        // The order of the checks differs from the order of the stages.
        if (c.flagsSet > 0)
            state.SetIsClassMappingsLoaded(true);
        if (c.flagsSet > 1)
            state.SetIsAreaItemsDownloaded(true);
        if (c.flagsSet > 2)
            state.SetIsProgramsDownloaded(true);
        if (c.flagsSet > 3)
            state.SetIsFilesDownloaded(true);
        if (c.flagsSet > 4)
            state.SetIsPhotosDownloaded(true);
        EXPECT_EQ(WelcomeFailureText(c.connected, invalid, &state), c.expected);
    }
    EXPECT_EQ(WelcomeFailureText(false, QString(), nullptr), "Failed: No Connection ");
}

TEST_F(ControllerWelcomeTest, EnteringFillsTheFieldsAndWaitsForTheUser)
{
    Enter();
    EXPECT_TRUE(syncApp.synchronizing);
    EXPECT_EQ(syncApp.loaderStops, 1);
    EXPECT_EQ(view.headerInitializations, 1);
    EXPECT_EQ(view.username, "pat");
    EXPECT_EQ(view.password, "stored-pw");
    EXPECT_EQ(view.url, "http://127.0.0.1:1/");
    EXPECT_EQ(view.company, "Acme Energy");
    EXPECT_EQ(view.headerUser, ""); // not signed in before a run has signed in
    EXPECT_EQ(view.indicators, TSyncIndicators::Idle);
    EXPECT_TRUE(view.inputsEnabled);
    EXPECT_EQ(view.progressStep, 0);
    EXPECT_EQ(controller->SyncThread(), nullptr);
    EXPECT_TRUE(controller->CanLeaveView());
}

TEST_F(ControllerWelcomeTest, CorrectCredentialsStartTheMissingPartsAtOnce)
{
    // A first synchronization that broke off after the catalog.
    ctx.application.settings->SetIsUserAndPasswordCorrect(true);
    State().SetIsUserLoaded(true);
    State().SetIsClassMappingsLoaded(true);
    State().SetIsProgramsDownloaded(true);
    State().SetIsAreaItemsDownloaded(true);
    ctx.application.SaveAnchor();
    Enter();
    ASSERT_NE(controller->SyncThread(), nullptr);
    EXPECT_FALSE(view.inputsEnabled);
    EXPECT_EQ(view.progressStep, 1);
    EXPECT_EQ(view.indicators, TSyncIndicators::Running);
    EXPECT_FALSE(controller->CanLeaveView());
    EXPECT_EQ(syncApp.runnerUser, "pat");
    EXPECT_EQ(syncApp.runnerPassword, "stored-pw");
    ASSERT_TRUE(WaitFor([this] { return !controller->IsRunning(); }));
    EXPECT_EQ(Names(ran),
              Names({S::qrxssConnect, S::qrxssGetFiles, S::qrxssPostDownloadActivities, S::qrxssGetPhotos,
                     S::qrxssGetLogos, S::qrxssDisConnect}));
    EXPECT_EQ(view.step2, "Done...");
}

TEST_F(ControllerWelcomeTest, MissingPasswordIsAskedForBeforeTheRun)
{
    // Correct credentials from an earlier start whose password this device lost.
    ctx.application.settings->SetIsUserAndPasswordCorrect(true);
    ctx.application.settings->SetPassword(QString());
    ctx.application.SaveAnchor();

    // Asked once the screen is up. Cancel: nothing runs, the screen says so,
    // the inputs are the user's.
    Enter();
    EXPECT_TRUE(ctx.prompts.Prompts().empty());
    ctx.prompts.ScriptPasswords({std::nullopt});
    ctx.scheduler.RunPending();
    const std::vector<TRecordedPrompt> asked = {{TPromptKind::Password, RunPasswordPromptText(QStringLiteral("pat"))}};
    EXPECT_EQ(ctx.prompts.Prompts(), asked);
    EXPECT_EQ(controller->SyncThread(), nullptr);
    EXPECT_EQ(view.step2, RunPasswordCancelledText());
    EXPECT_EQ(view.log.last(), RunPasswordCancelledText());
    EXPECT_TRUE(view.inputsEnabled);
    EXPECT_TRUE(controller->CanLeaveView());
    EXPECT_TRUE(ctx.application.settings->IsUserAndPasswordCorrect());

    // Typed (on the next entry): the run signs in with it.
    ctx.prompts.ScriptPasswords({QStringLiteral("typed pw")});
    controller->BeforeEnterView();
    controller->AfterEnterView();
    ctx.scheduler.RunPending();
    ASSERT_NE(controller->SyncThread(), nullptr);
    EXPECT_EQ(syncApp.runnerPassword, "typed pw");
    ASSERT_TRUE(WaitFor([this] { return !controller->IsRunning(); }));
    EXPECT_EQ(ctx.prompts.UnusedAnswers(), 0);
}

TEST_F(ControllerWelcomeTest, MissingInputsAreReportedAndNothingRuns)
{
    struct Case {
        QString user, password, url;
        QStringList messages;
    };
    const QString both = QStringLiteral("Password or Username is missing!");
    const QString address = QStringLiteral("Service URL is missing! Contact support!");
    // An address that carries a user name and password would keep the
    // password in the clear in the settings row.
    const QString userInfo = qern::UserInfoInAddressText();
    const QString notAnAddress = qern::NotAnAddressText();
    const std::vector<Case> cases = {
        {"", "", "", {both, address}},
        {"pat", "", "http://x/", {both}},
        {"", "pw", "http://x/", {both}},
        {"pat", "pw", "", {address}},
        {"pat", "pw", "http://sam:secret@127.0.0.1:2/", {userInfo}},
        {"pat", "pw", "http://sam@127.0.0.1:2/", {userInfo}},
        {"", "pw", "//sam:s/e@c#ret@127.0.0.1:2/", {both, notAnAddress}},
        {"pat", "pw", "http://127.0.0.1:2/a b", {notAnAddress}},
    };
    Enter();
    for (const Case& c : cases) {
        ctx.prompts.Clear();
        Type(c.user, c.password, c.url);
        controller->DoFinalizeAccountSetup();
        EXPECT_EQ(ctx.prompts.Texts(), c.messages);
        EXPECT_EQ(controller->SyncThread(), nullptr);
        EXPECT_TRUE(view.inputsEnabled);
        EXPECT_TRUE(controller->CanLeaveView());
        EXPECT_EQ(ctx.application.settings->Username(), "pat"); // nothing taken over
    }
}

// An '@' after the host is the address's own: the run is given it as typed.
TEST_F(ControllerWelcomeTest, AnAtAfterTheHostIsPartOfTheAddress)
{
    const QString url = QStringLiteral("http://127.0.0.1:2/svc?contact=it@corp.example");
    Enter();
    Type(QStringLiteral("sam"), QStringLiteral("pw"), url);
    controller->DoFinalizeAccountSetup();
    EXPECT_TRUE(ctx.prompts.Texts().isEmpty()) << ctx.prompts.Texts().join(" | ").toStdString();
    EXPECT_EQ(syncApp.runnerURL, url);
    ASSERT_TRUE(WaitFor([this] { return !controller->IsRunning(); }));
    ASSERT_GE(view.log.size(), 2);
    EXPECT_EQ(view.log.at(1), "URL: " + url);
}

TEST_F(ControllerWelcomeTest, FinalizeRunsWithTheTypedValues)
{
    Enter();
    // Taken as typed: the blanks are part of the password.
    Type(QStringLiteral("sam"), QStringLiteral(" new pw "), QStringLiteral("http://127.0.0.1:2/"));
    controller->DoFinalizeAccountSetup();
    EXPECT_TRUE(ctx.prompts.Texts().isEmpty());
    EXPECT_FALSE(view.inputsEnabled);
    EXPECT_EQ(syncApp.runnerUser, "sam");
    EXPECT_EQ(syncApp.runnerPassword, " new pw ");
    EXPECT_EQ(syncApp.runnerURL, "http://127.0.0.1:2/");
    ASSERT_TRUE(WaitFor([this] { return !controller->IsRunning(); }));
    EXPECT_EQ(view.headerUser, "sam"); // signed in
    // The password stays out of the log.
    EXPECT_EQ(view.log.mid(0, 3),
              QStringList({"User: sam", "URL: http://127.0.0.1:2/", "Date: " + qern::FormatDateTimeC(kNow)}));
    EXPECT_FALSE(controller->LogText().contains("new pw"));
    controller->DoCopyLogToClipboard();
    EXPECT_EQ(view.clipboard, controller->LogText());
}

TEST_F(ControllerWelcomeTest, RefusedSignInGivesTheServersTextAndTheInputsBack)
{
    syncApp.script = [](TQRXSyncThread& runner) {
        runner.SetStageBody(S::qrxssConnect, [](TQRXSyncThread& r) {
            r.errorString = QStringLiteral("Username or Password is invalid!");
            r.isSuccess = r.isConnected = false;
        });
    };
    Enter();
    Type(QStringLiteral("pat"), QStringLiteral("wrong"), QStringLiteral("http://127.0.0.1:1/"));
    Finalize();
    EXPECT_EQ(view.step2, "Failed: No Connection Username or Password is invalid!\r\nTry again or contact support.");
    EXPECT_EQ(Lines(view.log.mid(view.log.size() - 2)),
              Lines({"Failed: No Connection Username or Password is invalid!", "Try again or contact support."}));
    // A failed run is not a signed-in user, and its dots turn red.
    EXPECT_EQ(view.headerUser, "");
    EXPECT_EQ(view.indicators, TSyncIndicators::Failed);
    EXPECT_TRUE(view.inputsEnabled);
    EXPECT_TRUE(controller->CanLeaveView()); // the run ended: the window can be closed
    EXPECT_EQ(ctx.scheduler.PendingCount(), 0);
}

TEST_F(ControllerWelcomeTest, PhotosFailThenTheNextAttemptFetchesOnlyThemAndGoesHome)
{
    failing[S::qrxssGetPhotos] = QStringLiteral("Photo download failed");
    Enter();
    Type(QStringLiteral("pat"), QStringLiteral("pw"), QStringLiteral("http://127.0.0.1:1/"));
    Finalize();
    EXPECT_EQ(view.step2, "Failed: Photos not loaded\r\nTry again or contact support.");
    EXPECT_TRUE(view.inputsEnabled);
    EXPECT_TRUE(controller->CanLeaveView());
    EXPECT_FALSE(State().IsFirstSyncDone());
    EXPECT_EQ(ctx.application.settings->LastSync().value, kNow);
    // The settings get the log as it stood when the run ended.
    const QStringList firstLog = view.log;
    EXPECT_EQ(Lines(firstLog.mid(firstLog.size() - 2)),
              Lines({"Failed: Photos not loaded", "Try again or contact support."}));
    EXPECT_EQ(StoredLog(),
              controller->LogText().chopped(firstLog.last().size() + firstLog[firstLog.size() - 2].size() + 4));
    // Signed in, then the run failed: the header no longer says signed in.
    EXPECT_EQ(view.headerUser, "");
    EXPECT_EQ(view.indicators, TSyncIndicators::Failed);
    EXPECT_TRUE(firstLog.contains("Failed: Photo download failed"));

    failing.clear();
    Finalize();
    // The first run stopped at the photos: the logos are missing too.
    EXPECT_EQ(Names(ran), Names({S::qrxssConnect, S::qrxssGetPhotos, S::qrxssGetLogos, S::qrxssDisConnect}));
    EXPECT_EQ(view.step2, "Done...");
    EXPECT_TRUE(State().IsFirstSyncDone());
    EXPECT_EQ(files.classMappingInitializations, 1);
    EXPECT_EQ(syncApp.lookupUpdates, 2);
    // The log goes on from the first attempt; the settings get all of it.
    EXPECT_EQ(view.log.mid(0, firstLog.size()), firstLog);
    EXPECT_EQ(view.log[firstLog.size()], "User: pat");
    EXPECT_EQ(StoredLog(), controller->LogText().chopped(QStringLiteral("Done...\r\n").size()));
    EXPECT_TRUE(controller->CanLeaveView());

    // Home one second later.
    EXPECT_EQ(ctx.scheduler.PendingDelays(), std::vector<int>{1000});
    ctx.scheduler.RunPending();
    EXPECT_EQ(ctx.presentation.CurrentView(), TViewEnum::Home);
    EXPECT_EQ(files.anchorRefreshes, 1);
    EXPECT_EQ(files.classMappingInitializations, 2);
    EXPECT_GE(ctx.application.rehashFilesCalls, 1);
    EXPECT_TRUE(controller->CanLeaveView());
    // Leaving stored what the edits hold.
    ctx.application.ReloadSettings();
    EXPECT_EQ(ctx.application.settings->Password(), "pw");
    EXPECT_EQ(ctx.application.settings->Username(), "pat");
}

TEST_F(ControllerWelcomeTest, FailedLogosStillReachHome)
{
    failing[S::qrxssGetLogos] = QStringLiteral("Logo download failed");
    Enter();
    Type(QStringLiteral("pat"), QStringLiteral("pw"), QStringLiteral("http://127.0.0.1:1/"));
    Finalize();
    EXPECT_EQ(Names(ran),
              Names({S::qrxssConnect, S::qrxssGetUser, S::qrxssGetDefinitions, S::qrxssGetPrograms,
                     S::qrxssGetAreaItems, S::qrxssGetFiles, S::qrxssPostDownloadActivities, S::qrxssGetPhotos,
                     S::qrxssGetLogos, S::qrxssConnect, S::qrxssGetLogos, S::qrxssConnect}));
    EXPECT_EQ(view.step2, "Done...");
    EXPECT_TRUE(State().IsFirstSyncDone());
    EXPECT_FALSE(State().IsLogosDownloaded().value_or(true));
    ctx.scheduler.RunPending();
    EXPECT_EQ(ctx.presentation.CurrentView(), TViewEnum::Home);
}

TEST_F(ControllerWelcomeTest, EnteringAgainDropsAPendingWayHome)
{
    Enter();
    Type(QStringLiteral("pat"), QStringLiteral("pw"), QStringLiteral("http://127.0.0.1:1/"));
    Finalize();
    ASSERT_EQ(ctx.scheduler.PendingCount(), 1);
    controller->BeforeEnterView();
    EXPECT_EQ(ctx.scheduler.PendingCount(), 0);
}

// A failure before the run has started leaves no run behind: the inputs are
// the user's and the screen can be left.
TEST_F(ControllerWelcomeTest, AFailureBeforeTheRunStartsLeavesTheScreenFree)
{
    Enter();
    ASSERT_TRUE(WaitFor([this] { return !controller->IsRunning(); }));
    syncApp.script = [](TQRXSyncThread&) { throw qern::Exception(QStringLiteral("no runner")); };
    Type(QStringLiteral("pat"), QStringLiteral("pw"), QStringLiteral("http://127.0.0.1:1/"));
    EXPECT_THROW(controller->DoFinalizeAccountSetup(), qern::Exception);
    EXPECT_FALSE(controller->IsRunning());
    EXPECT_FALSE(controller->HoldsClose());
    EXPECT_TRUE(controller->CanLeaveView());
    EXPECT_TRUE(view.inputsEnabled);
}
