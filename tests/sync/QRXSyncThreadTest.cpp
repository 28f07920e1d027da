/*
 * Runs TQRXSyncThread through lists of stages and compares the events it reports with the exact
 * sequence expected. A test sets the stages, may replace their bodies with its own, attaches a
 * Recorder and then runs. Scripted bodies show the renewal and retry rules without a server; the
 * later tests use the real sign-in and sign-out against a fake server and count the requests.
 * Those counts are also taken after the runner is destroyed, because its destructor may sign out.
 */
#include "SyncDatabase.h"
#include "SyncRecorder.h"
#include "SyncTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMutex>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// A body that succeeds or fails by a script, one outcome per run.
TQRXStageBody Scripted(Recorder& recorder, const QString& name, QList<bool> outcomes)
{
    // Held by a shared pointer so that copies of the body use up the same list. The recorder is
    // captured by reference and must outlive the run.
    auto remaining = std::make_shared<QList<bool>>(std::move(outcomes));
    return [&recorder, name, remaining](TQRXSyncThread& runner) {
        recorder.Mark("body " + name);
        // Once the script is used up, or when it was empty from the start, the body succeeds.
        runner.isSuccess = remaining->isEmpty() ? true : remaining->takeFirst();
    };
}

const QString kRenew = "progress %1 0 Renew token and retry operation...";
const QString kFinally = "progress %1 0 Finally failed. Cannot ignore this error.";
const QString kIgnored = "progress %1 0 Operation Failed repeatedly. Issue can be ignored. Continuing...";

} // namespace

TEST(QRXSyncThread, ScriptedRunsGiveTheEventsInOrder)
{
    struct Case {
        const char* name;
        std::vector<S> stages;
        QMap<S, QList<bool>> outcomes; // Connect is scripted too
        // For a listed stage, the end event gives the previous stage, the stage and its success.
        // The first name is the stage itself once it has succeeded or a renewal has run; a failure
        // without a renewal still shows the earlier one, as in "end None Connect 0".
        QStringList events;
    };
    // A body runs at most twice. The first failure signs in again and retries; the second signs in
    // again too, but no third try follows. A skippable stage then lets the run go on to
    // RehashFiles, while GetPrograms ends it before RehashFiles starts. A failing Connect gets no
    // renewal, since renewing is itself a Connect.
    const QList<Case> cases = {
        {"empty list", {}, {}, {"done"}},
        {"fails once, then succeeds",
         {S::qrxssGetUser},
         {{S::qrxssGetUser, {false, true}}},
         {"start None GetUser 0", "body GetUser", kRenew.arg("GetUser"), "start GetUser Connect 0", "body Connect",
          "end GetUser Connect 1", "body GetUser", "end GetUser GetUser 1", "done"}},
        {"skippable stage fails twice",
         {S::qrxssPostUploadActivities, S::qrxssRehashFiles},
         {{S::qrxssPostUploadActivities, {false, false}}},
         {"start None PostUploadActivities 0", "body PostUploadActivities", kRenew.arg("PostUploadActivities"),
          "start PostUploadActivities Connect 0", "body Connect", "end PostUploadActivities Connect 1",
          "body PostUploadActivities", kRenew.arg("PostUploadActivities"), "start PostUploadActivities Connect 0",
          "body Connect", "end PostUploadActivities Connect 1", kIgnored.arg("PostUploadActivities"),
          "end PostUploadActivities PostUploadActivities 0", "start PostUploadActivities RehashFiles 0",
          "body RehashFiles", "end RehashFiles RehashFiles 1", "done"}},
        {"other stage fails twice",
         {S::qrxssGetPrograms, S::qrxssRehashFiles},
         {{S::qrxssGetPrograms, {false, false}}, {S::qrxssConnect, {true, false}}},
         {"start None GetPrograms 0", "body GetPrograms", kRenew.arg("GetPrograms"), "start GetPrograms Connect 0",
          "body Connect", "end GetPrograms Connect 1", "body GetPrograms", kRenew.arg("GetPrograms"),
          "start GetPrograms Connect 0", "body Connect", "end GetPrograms Connect 0", kFinally.arg("GetPrograms"),
          "end GetPrograms GetPrograms 0", "done"}},
        {"failed sign-in stops at once",
         {S::qrxssConnect, S::qrxssGetFiles, S::qrxssDisConnect},
         {{S::qrxssConnect, {false}}},
         {"start None Connect 0", "body Connect", kFinally.arg("Connect"), "end None Connect 0", "done"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TQRXSyncThread runner(RefusingURL(), "pat", "pw");
        runner.DestroySignOutTimeout = 200;
        Recorder recorder(runner);
        // The loop covers the stages used by the cases, so no real body runs. Connect needs one
        // even where a case does not list it, because the renewals call it. A stage without an
        // entry in the outcomes gets an empty script and succeeds.
        for (S stage : {S::qrxssConnect, S::qrxssGetUser, S::qrxssPostUploadActivities, S::qrxssRehashFiles,
                        S::qrxssGetPrograms, S::qrxssGetFiles, S::qrxssDisConnect})
            runner.SetStageBody(stage, Scripted(recorder, Name(stage), c.outcomes.value(stage)));
        runner.SetStages(c.stages);
        EXPECT_EQ(recorder.Run(), c.events);
        EXPECT_TRUE(recorder.allOnMainThread);
        // The count is the length of the list, even when the run stopped early.
        EXPECT_EQ(runner.StagesCount(), int(c.stages.size()));
    }
}

TEST(QRXSyncThread, AFailingStageKeepsItsErrorThroughTheRenewals)
{
    // A sign-in clears the error text; the stage's failure must still be the
    // text the run ends with, unless the sign-in failed with a text of its own.
    struct Case {
        const char* name;
        bool signInSucceeds;
        QString error;
    };
    // With a working renewal the order is: the stage fails with "boom", the sign-in clears it, the
    // retry fails with "boom", the second sign-in clears it again. No body follows that could
    // write the text anew, yet the run must end with it.
    for (const Case& c : {Case{"renewal signs in", true, "Server Error: boom"},
                          Case{"renewal refused", false, "Username or Password is invalid!"}}) {
        SCOPED_TRACE(c.name);
        TQRXSyncThread runner(RefusingURL(), "pat", "pw");
        runner.DestroySignOutTimeout = 200;
        Recorder recorder(runner);
        runner.SetStageBody(S::qrxssConnect, [&c](TQRXSyncThread& r) {
            r.errorString = c.signInSucceeds ? QString() : QStringLiteral("Username or Password is invalid!");
            r.isSuccess = c.signInSucceeds;
        });
        runner.SetStageBody(S::qrxssGetPrograms, [](TQRXSyncThread& r) {
            r.errorString = QStringLiteral("Server Error: boom");
            r.isSuccess = false;
        });
        QStringList endErrors;
        // Reads the text at the moment of the end event, as a handler would see it. The single
        // expected entry also means that the failure is reported once and not once per try.
        runner.SetOnStageEnd([&](TQRXSyncThread* sender, S, S current, bool flag) {
            if (current == S::qrxssGetPrograms && !flag)
                endErrors << sender->errorString;
        });
        runner.SetStages({S::qrxssGetPrograms});
        recorder.Run();
        EXPECT_EQ(endErrors, QStringList({c.error}));
        EXPECT_EQ(runner.errorString, c.error);
    }
}

TEST(QRXSyncThread, ExceptionInABodyEndsTheRun)
{
    TQRXSyncThread runner(RefusingURL(), "pat", "pw");
    runner.DestroySignOutTimeout = 200;
    Recorder recorder(runner);
    runner.SetStageBody(S::qrxssRehashFiles, [](TQRXSyncThread& r) {
        // Set before the throw to show that the exception outweighs it: the end event still
        // reports 0.
        r.isSuccess = true;
        throw qern::EInOutError("disk full");
    });
    runner.SetStageBody(S::qrxssGetLogos, [&](TQRXSyncThread&) { recorder.Mark("never"); });
    runner.SetStages({S::qrxssRehashFiles, S::qrxssGetLogos});
    // No renewal line appears here, so an exception skips the retry that a plain failure would
    // get, and GetLogos is not started.
    EXPECT_EQ(recorder.Run(), QStringList({"start None RehashFiles 0", "end None RehashFiles 0", "done"}));
    EXPECT_EQ(runner.errorString, "disk full");
    // One of the two stages was begun, the second was not.
    EXPECT_EQ(runner.CurrentStageIndex(), 1);
}

TEST(QRXSyncThread, SignInAndSignOutAgainstTheServer)
{
    SyncDatabase database;
    FakeServer server;
    server.AcceptSignIn("T1", "U7", "Pat Doe");
    server.Route("DELETE", "Tokens/Token", FakeReply::Status(500, "Internal Server Error"));
    {
        // The runner lives in an inner block so that a sign-out sent by its destructor would show
        // in the counts below.
        TQRXSyncThread runner(server.BaseURL(), "pat", "pw");
        Recorder recorder(runner);
        // RehashFiles comes after the sign-out to show that a failed DisConnect is skipped and
        // does not end the run.
        runner.SetStages({S::qrxssConnect, S::qrxssDisConnect, S::qrxssRehashFiles});
        EXPECT_EQ(recorder.Run(),
                  QStringList({"start None Connect 0", "end Connect Connect 1", "start Connect DisConnect 0",
                               kRenew.arg("DisConnect"), "start DisConnect Connect 0", "end DisConnect Connect 0",
                               kRenew.arg("DisConnect"), "start DisConnect Connect 0", "end DisConnect Connect 0",
                               kIgnored.arg("DisConnect"), "end DisConnect DisConnect 0",
                               "start DisConnect RehashFiles 0", "end RehashFiles RehashFiles 1", "done"}));
        // The server refused the sign-out with a 500, but the runner counts as disconnected all
        // the same.
        EXPECT_FALSE(runner.isConnected);
        EXPECT_EQ(database.context.rehashFilesCalls, 1);
    }
    // One sign-in and one sign-out: without a connection, renewal and retry send nothing.
    EXPECT_EQ(server.Count("POST", "Tokens/Token"), 1);
    EXPECT_EQ(server.Count("DELETE", "Tokens/Token"), 1);
    TQXSettings* settings = database.StoredSettings();
    // The two failed renewals after the sign-out have not withdrawn what the first sign-in stored.
    EXPECT_TRUE(settings->IsUserAndPasswordCorrect());
    EXPECT_EQ(settings->UserID(), QString("U7"));
    EXPECT_EQ(settings->FullName(), QString("Pat Doe"));
}

TEST(QRXSyncThread, DestroySignsOutOnlyWhenTheRunStoppedBeforeSignOut)
{
    SyncDatabase database;
    FakeServer server;
    server.AcceptSignIn("T1");
    {
        TQRXSyncThread runner(server.BaseURL(), "pat", "pw");
        Recorder recorder(runner);
        runner.SetStages({S::qrxssConnect, S::qrxssDisConnect});
        recorder.Run();
        // Checked before and after the destructor: the run has already signed out, so the count
        // must stay at 1.
        EXPECT_EQ(server.Count("DELETE", "Tokens/Token"), 1);
    }
    EXPECT_EQ(server.Count("DELETE", "Tokens/Token"), 1);
    server.ClearRequests();
    {
        TQRXSyncThread runner(server.BaseURL(), "pat", "pw");
        // GetUser fails at each try and cannot be skipped, so the run stops before DisConnect and
        // leaves the sign-out to the destructor.
        runner.SetStageBody(S::qrxssGetUser, [](TQRXSyncThread& r) { r.isSuccess = false; });
        Recorder recorder(runner);
        runner.SetStages({S::qrxssConnect, S::qrxssGetUser, S::qrxssDisConnect});
        recorder.Run();
        EXPECT_EQ(server.Count("DELETE", "Tokens/Token"), 0);
    }
    EXPECT_EQ(server.Count("DELETE", "Tokens/Token"), 1);

    // A server that never answers does not hold the destructor.
    FakeReply mute;
    mute.mute = true;
    server.Route("DELETE", "Tokens/Token", mute);
    QElapsedTimer clock;
    clock.start();
    {
        TQRXSyncThread runner(server.BaseURL(), "pat", "pw");
        runner.DestroySignOutTimeout = 300;
    }
    EXPECT_LT(clock.elapsed(), 5000);
}

// A cancel while the server holds a request unanswered: the request is
// aborted, the stage fails without a renewal or retry, the run ends with the
// stopped text, and nothing more is sent, the destructor's sign-out neither.
TEST(QRXSyncThread, CancelAbortsTheRequestInFlightAndEndsTheRun)
{
    SyncDatabase database;
    FakeServer server;
    server.AcceptSignIn("T1");
    // The handler is registered before the runner exists, so it goes through this pointer, which
    // must be set before the run starts.
    TQRXSyncThread* cancelled = nullptr;
    server.Handle("GET", "Users/User", [&cancelled](const FakeRequest&) {
        cancelled->Cancel(); // from another thread, as a stop's
        // The mute reply leaves the request open, so that only the cancel can end it.
        FakeReply mute;
        mute.mute = true;
        return mute;
    });
    {
        TQRXSyncThread runner(server.BaseURL(), "pat", "pw");
        cancelled = &runner;
        runner.SetStageBody(S::qrxssGetDefinitions, [](TQRXSyncThread&) { ADD_FAILURE() << "ran after the cancel"; });
        Recorder recorder(runner);
        runner.SetStages({S::qrxssConnect, S::qrxssGetUser, S::qrxssGetDefinitions, S::qrxssDisConnect});
        // Where a plain failure would show the renewal text, the aborted request's own text is
        // reported. The end event still names Connect first, as no renewal took place.
        EXPECT_EQ(
            recorder.Run(),
            QStringList({"start None Connect 0", "end Connect Connect 1", "start Connect GetUser 0",
                         "progress GetUser 0 Exception: " + kRequestCancelledText, "end Connect GetUser 0", "done"}));
        // The run's final text is that of the stop; the text of the aborted request appears only
        // in the progress event.
        EXPECT_EQ(runner.errorString, kSyncStoppedText);
        EXPECT_TRUE(runner.IsCancelled());
    }
    EXPECT_EQ(server.Count("POST", "Tokens/Token"), 1);
    EXPECT_EQ(server.Count("GET", "Users/User"), 1);
    EXPECT_EQ(server.Count("DELETE", "Tokens/Token"), 0);
}
