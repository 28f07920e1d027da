// The end of a synchronization on the Synchronize and Welcome screens, in the
// composed application against the fake server on 127.0.0.1:
// - an end that raises (the data file locked by another program while the
//   end saves): the screen says so in words and can be left, the window
//   closes, and a stop that came during the run is carried out; when the
//   settings could not be read again after the end cleared the objects, the
//   program has them again once the hold is gone (Home signed in, Sync Now
//   runs without a word about a password);
// - a stop after the upload and before the download has brought the files
//   back: the end names the files that are on the server only now;
// - a stop while the server takes a request and never answers: the request
//   is aborted and the run ends as after a lost connection, so the program
//   ends at once, the Done file being uploaded stays on the device with its
//   edit, and the stored log says the run was stopped;
// - an end that raises still names the files the server's failed-file store
//   took, and their backups;
// - a stop after the upload: the next start's Home says which files are on
//   the server only;
// - the user's close during a run asks first whether to stop it;
// - a run's end under a hold stays owed through Cancel and is stored at a
//   later change of screen; a close under the hold names it as lost;
// - the user's close under the hold shows the lost end in a box and waits
//   for its answer, and the program ends once every box is answered, the
//   ones open when the close came included.

#include "LogCapture.h"
#include "SyncScreenFakes.h"
#include "SyncServerRoutes.h"
#include "components/headers/ToolHeaderSimple.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/TextFormats.h"
#include "screens/ComposedApplication.h"
#include "screens/files/account/Welcome.h"
#include "screens/files/home/ControllerHome.h"
#include "screens/files/home/Home.h"
#include "screens/files/home/SideBarHome.h"
#include "screens/sync/ControllerSynchronize.h"
#include "screens/sync/RunPassword.h"
#include "screens/sync/SyncStageTexts.h"
#include "screens/sync/Synchronize.h"
#include "services/FileStates.h"
#include "shell/app/OwedSyncEnd.h"
#include "shell/screenkit/MessageBoxPromptService.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/window/EndWithTheWindow.h"
#include "shell/window/StopSignals.h"
#include "shell/window/ViewMain.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMutex>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {

const QString kAppID = QStringLiteral("{71111111-2222-3333-4444-555555555555}");

// Another program's hold on the data file: every read and write of the
// application waits, then fails as "database is locked"; one that holds it
// for its writes (TakeForWrites) lets the application read.
class TForeignLock {
public:
    void Take(const QString& path) { Begin(path, "BEGIN EXCLUSIVE"); }
    void TakeForWrites(const QString& path) { Begin(path, "BEGIN IMMEDIATE"); }
    void Begin(const QString& path, const char* begin)
    {
        QMutexLocker hold(&m_mutex);
        if (m_db)
            return;
        sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(m_db, 10000);
        m_taken = sqlite3_exec(m_db, begin, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    void Release()
    {
        QMutexLocker hold(&m_mutex);
        if (!m_db)
            return;
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(m_db);
        m_db = nullptr;
    }
    bool Taken() const { return m_taken; }
    ~TForeignLock() { Release(); }

private:
    QMutex m_mutex;
    sqlite3* m_db = nullptr;
    bool m_taken = false;
};

// One of the two screens that run a synchronization, driven as a user would.
struct TRunScreen {
    const char* name;
    // Stores the device, starts the application and the run.
    std::function<void(ComposedApplication&, const QString& serverURL)> start;
    std::function<bool(ComposedApplication&)> running;
    // What the screen says at the run's end.
    std::function<QString(ComposedApplication&)> said;
};

const TRunScreen kScreens[] = {
    {"Synchronize",
     [](ComposedApplication& a, const QString& url) {
         a.StoreSignedInSettings(kAppID, url, true);
         a.Om().Save(new TIBF_UserExtension);
         a.Om().Flush();
         a.app.Database()->ClearObjectManager();
         a.Start();
         ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home);
         a.FrameOf<THome>()->Controller().DoSyncClick();
         ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Synchronize; }));
         a.FrameOf<TSynchronize>()->Controller().DoStartSync();
     },
     [](ComposedApplication& a) { return a.FrameOf<TSynchronize>()->Controller().IsRunning(); },
     [](ComposedApplication& a) {
         const TSynchronize* sync = a.FrameOf<TSynchronize>();
         return sync->Label1->text() + QStringLiteral("\n") + sync->lblSuccess->text();
     }},
    {"Welcome",
     [](ComposedApplication& a, const QString& url) {
         a.Start(); // never synchronized: Welcome
         ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Welcome);
         TWelcome* welcome = a.FrameOf<TWelcome>();
         welcome->SetCredentials(QStringLiteral("pat"), QStringLiteral("pw"), url);
         welcome->Controller().DoFinalizeAccountSetup();
     },
     [](ComposedApplication& a) { return a.FrameOf<TWelcome>()->Controller().IsRunning(); },
     [](ComposedApplication& a) { return a.FrameOf<TWelcome>()->lblStep2->text(); }},
};

void ServeRun(FakeServer& server)
{
    server.AcceptSignIn("T1", "U1", "Pat Doe");
    ServeAccountAndLibrary(server);
    server.Route("GET", "Files/AssignedFiles", FakeReply::Json("[]"));
}

enum class THold { File, Writes };

// The composed application against the fake server, whose second run's
// sign-out takes another program's hold on the data file (on the whole
// file, or on its writes only): the first run's end is stored as usual, the
// second's meets the hold.
struct THeldSecondEnd {
    FakeServer server;
    ComposedApplication a;
    TForeignLock lock;
    std::atomic<int> signOuts = 0;

    explicit THeldSecondEnd(THold hold)
    {
        ServeRun(server);
        server.Handle("DELETE", "Tokens/Token", [this, hold, path = a.app.Database()->FileName()](const FakeRequest&) {
            if (signOuts++ == 1)
                hold == THold::File ? lock.Take(path) : lock.TakeForWrites(path);
            return FakeReply::Json("{}");
        });
    }
    bool ShowsHome() const { return a.app.presentationController()->CurrentView() == TViewEnum::Home; }
    TSynchronize* Sync() const { return a.FrameOf<TSynchronize>(); }
    // The first run on Synchronize, back to Home once it has ended.
    void FirstRunToHome()
    {
        kScreens[0].start(a, server.BaseURL());
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(WaitFor([&] { return !kScreens[0].running(a); }));
        Sync()->Controller().DoCancel();
        ASSERT_TRUE(WaitFor([&] { return ShowsHome(); }));
    }
    // The second run, from Home, until its end has met the hold.
    void SecondRun()
    {
        a.FrameOf<THome>()->Controller().DoSyncClick();
        ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Synchronize; }));
        Sync()->Controller().DoStartSync();
        ASSERT_TRUE(WaitFor([&] { return !kScreens[0].running(a); }));
        ASSERT_TRUE(lock.Taken());
    }
};

// A signed-in device with one file, edited as a screen does and marked as
// Done (the run uploads it), on the Synchronize screen.
void EditedFileOnSynchronize(ComposedApplication& a, const QString& baseURL)
{
    a.StoreSignedInSettings(kAppID, baseURL, true);
    auto* anchor = new TIBF_UserExtension;
    auto* file = new TIBF_File;
    file->SetFileType(TEnumFileType::SiteAssessmentData);
    file->SetFileID(QStringLiteral("F-Hilltop"));
    auto* client = new TIBF_ClientInfo;
    client->SetCompany(QStringLiteral("Hilltop Bakery"));
    file->SetClientInfo(client);
    anchor->TransferFiles().Add(file);
    a.Om().Save(anchor);
    a.Om().Flush();
    a.app.Database()->ClearObjectManager();
    a.Start();
    ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home);
    TIBF_File* stored = a.Om().FindAll<TIBF_File>().at(0);
    a.app.SetCurrentFile(stored);
    stored->ClientInfo()->SetCompany(QStringLiteral("Hilltop Bakery Edited"));
    a.app.UpdateHash(stored, true, true);
    MarkFileAsDone(stored);
    a.app.SaveAnchor();
    a.app.SetCurrentFile(nullptr);

    a.FrameOf<THome>()->Controller().DoSyncClick();
    ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Synchronize; }));
}

// The file and its edit are still on the device after the run.
void ExpectTheEditedFileKept(ComposedApplication& a)
{
    a.app.Database()->ClearObjectManager();
    const auto files = a.Om().FindAll<TIBF_File>();
    ASSERT_EQ(files.size(), 1u) << "the file stays on the device";
    EXPECT_EQ(files.front()->ClientInfo()->Company(), "Hilltop Bakery Edited");
}

} // namespace

TEST(SyncEnd, AnEndThatRaisesLeavesTheScreenFreeAndTheWindowCloses)
{
    for (const TRunScreen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        FakeServer server;
        ServeRun(server);
        ComposedApplication a;
        TForeignLock lock;
        const QString path = a.app.Database()->FileName();
        // Taken at the run's last request, the sign-out: the end finds it.
        server.Handle("DELETE", "Tokens/Token", [&](const FakeRequest&) {
            lock.Take(path);
            return FakeReply::Json("{}");
        });
        screen.start(a, server.BaseURL());
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitFor([&] { return !screen.running(a); }));
        EXPECT_TRUE(lock.Taken());
        lock.Release();

        const QString said = screen.said(a);
        EXPECT_TRUE(said.contains(kSyncEndNotSavedText)) << said.toStdString();
        EXPECT_TRUE(said.contains("in use by another program")) << said.toStdString();
        EXPECT_FALSE(said.contains("SQLite")) << said.toStdString();
        EXPECT_TRUE(a.app.presentationController()->CurrentController()->CanLeaveView());
        EXPECT_TRUE(a.window.close());
        EXPECT_FALSE(a.window.isVisible());
    }
}

// The end reads the device's files first: held by another program, they do
// not read, and the end's words still name what the run did with the files.
TEST(SyncEnd, AnEndUnderAHeldDataFileStillNamesTheFailedFiles)
{
    FakeServer server;
    ServeRun(server);
    server.Route("POST", "Files/PostOrPutFile", FakeReply::Status(500, "Internal Server Error"));
    server.Route("POST", "Files/PutFailedFile", FakeReply::Json("{}"));
    ComposedApplication a;
    TForeignLock lock;
    const QString path = a.app.Database()->FileName();
    server.Handle("DELETE", "Tokens/Token", [&](const FakeRequest&) {
        lock.Take(path);
        return FakeReply::Json("{}");
    });
    EditedFileOnSynchronize(a, server.BaseURL());
    if (HasFatalFailure())
        return;
    TSynchronize* sync = a.FrameOf<TSynchronize>();
    sync->Controller().DoStartSync();
    ASSERT_TRUE(WaitFor([&] { return !sync->Controller().IsRunning(); }));
    ASSERT_TRUE(lock.Taken());
    lock.Release();

    const QString said = sync->lblSuccess->text();
    EXPECT_EQ(sync->Label1->text(), "Sync Failed");
    EXPECT_TRUE(said.contains(kSyncEndNotSavedText)) << said.toStdString();
    EXPECT_TRUE(said.contains("1 file could not be uploaded and went to the server's failed-file store: Hilltop "
                              "Bakery Edited."))
        << said.toStdString();
    const QStringList backups = QDir(a.docs.Path() + "/QERN/Backup").entryList(QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(said.contains("The edits made since the last synchronization are in the backup Documents/QERN/Backup/"
                              + backups[0]))
        << said.toStdString();
}

TEST(SyncEnd, SettingsThatDoNotReadAtTheEndAreReadAgainOnceTheHoldIsGone)
{
    FakeServer server;
    ServeRun(server);
    TForeignLock lock;
    std::atomic<bool> armed = false;
    std::atomic<int> signOuts = 0;
    ComposedApplication a;
    const QString path = a.app.Database()->FileName();
    // Only the first run's end meets the other program's hold.
    server.Handle("DELETE", "Tokens/Token", [&](const FakeRequest&) {
        if (signOuts++ == 0)
            armed = true;
        return FakeReply::Json("{}");
    });
    // Taken when the end clears the objects, before it reads the settings again.
    const int callback = a.app.Database()->AddObjectManagerReplacedCallback([&] {
        if (armed.exchange(false))
            lock.Take(path);
    });
    const auto removeCallback = qScopeGuard([&] { a.app.Database()->RemoveObjectManagerReplacedCallback(callback); });
    LogCapture log;
    const TRunScreen& screen = kScreens[0];
    screen.start(a, server.BaseURL());
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitFor([&] { return !screen.running(a); }));
    ASSERT_TRUE(lock.Taken());
    lock.Release();
    const QString said = screen.said(a);
    EXPECT_TRUE(said.contains(kSyncEndNotSavedText)) << said.toStdString();
    EXPECT_TRUE(said.contains("in use by another program")) << said.toStdString();
    EXPECT_FALSE(said.contains("SQLite")) << said.toStdString();
    EXPECT_TRUE(log.Lines().join("\n").contains("database is locked"));

    // Home shows who is signed in, and Sync Now runs without a prompt.
    a.FrameOf<TSynchronize>()->Controller().DoCancel();
    ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Home; }));
    THome* home = a.FrameOf<THome>();
    EXPECT_EQ(home->ToolHeaderSimple1->lblPrefix->text(), "Signed in as");
    EXPECT_EQ(home->ToolHeaderSimple1->lblUserName->text(), "pat");
    home->Controller().DoSyncClick();
    ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Synchronize; }));
    const qsizetype asked = a.prompts.Texts().size();
    a.FrameOf<TSynchronize>()->Controller().DoStartSync();
    EXPECT_TRUE(screen.running(a));
    ASSERT_TRUE(WaitFor([&] { return !screen.running(a); }));
    EXPECT_EQ(a.prompts.Texts().size(), asked) << a.prompts.Texts().join("\n").toStdString();
    EXPECT_EQ(screen.said(a).toStdString(), "Sync Complete\nsuccess");
}

TEST(SyncEnd, AStopDuringARunWhoseEndRaisesEndsWithZero)
{
    for (const TRunScreen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        FakeServer server;
        ServeRun(server);
        ComposedApplication a;
        TForeignLock lock;
        const QString path = a.app.Database()->FileName();
        server.Handle("DELETE", "Tokens/Token", [&](const FakeRequest&) {
            lock.Take(path);
            ::kill(::getpid(), SIGTERM);
            FakeReply reply = FakeReply::Json("{}");
            reply.delayMs = 300; // the stop is read while the run waits
            return reply;
        });
        screen.start(a, server.BaseURL());
        if (HasFatalFailure())
            return;
        const TStopSignals stopSignals(a.window, TStopSignals::TAfterClose::EndLoop);
        // The lock goes once the end has met it, as the other program's would.
        QTimer release;
        QObject::connect(&release, &QTimer::timeout, [&] {
            if (!screen.running(a))
                lock.Release();
        });
        release.start(10);
        EXPECT_EQ(RunTheLoopAtMost(60000), 0);
        lock.Release();
        EXPECT_TRUE(lock.Taken());
        EXPECT_FALSE(a.window.isVisible());
        EXPECT_FALSE(screen.running(a));
    }
}

TEST(SyncStop, AStopWhileTheServerNeverAnswersEndsTheRunAndKeepsTheEdit)
{
    FakeServer server;
    ServeRun(server);
    // The upload is taken and never answered.
    server.Handle("POST", "Files/PostOrPutFile", [](const FakeRequest&) {
        ::kill(::getpid(), SIGTERM);
        FakeReply reply;
        reply.mute = true;
        return reply;
    });
    ComposedApplication a;
    EditedFileOnSynchronize(a, server.BaseURL());
    if (HasFatalFailure())
        return;
    TSynchronize* sync = a.FrameOf<TSynchronize>();
    sync->Controller().DoStartSync();
    const TStopSignals stopSignals(a.window, TStopSignals::TAfterClose::EndLoop);
    // The request's own time-out is minutes: a stop that waited for it fails here.
    EXPECT_EQ(RunTheLoopAtMost(20000), 0);
    EXPECT_FALSE(a.window.isVisible());
    EXPECT_EQ(server.Count("POST", "Files/PostOrPutFile"), 1) << "a cancelled upload is not retried";

    ExpectTheEditedFileKept(a);
    a.app.ReloadSettings();
    ASSERT_NE(a.app.Settings(), nullptr);
    const QString log = a.app.Settings()->LastSyncLog().value_or(QString());
    EXPECT_TRUE(log.contains(kSyncStoppedText)) << log.toStdString();
}

// The window's close (the user's, no stop signal) while the server takes a
// request and never answers: the run is cancelled as a stop cancels it, the
// stored log says so, and the window closes within seconds, not after the
// request's time-out; the program's loop ends with 0 as the last window goes.
TEST(SyncStop, TheWindowsCloseDuringARunWhoseServerNeverAnswersClosesTheWindow)
{
    for (const TRunScreen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        FakeServer server;
        server.AcceptSignIn("T1", "U1", "Pat Doe");
        ServeAccountAndLibrary(server);
        std::atomic<bool> asked{false};
        server.Handle("GET", "Files/AssignedFiles", [&asked](const FakeRequest&) {
            asked = true;
            FakeReply reply;
            reply.mute = true;
            return reply;
        });
        ComposedApplication a;
        screen.start(a, server.BaseURL());
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitFor([&] { return asked.load(); }));
        ASSERT_TRUE(screen.running(a));
        bool closedAtOnce = true;
        a.prompts.Script({true}); // stop the synchronization
        QTimer::singleShot(0, [&] { closedAtOnce = a.window.close(); });
        EXPECT_EQ(RunTheLoopAtMost(20000), 0);
        EXPECT_FALSE(closedAtOnce) << "the run's end is saved before the window goes";
        EXPECT_FALSE(a.window.isVisible());
        EXPECT_FALSE(screen.running(a));
        a.app.ReloadSettings();
        ASSERT_NE(a.app.Settings(), nullptr);
        const QString log = a.app.Settings()->LastSyncLog().value_or(QString());
        EXPECT_TRUE(log.contains(kSyncStoppedText)) << log.toStdString();
    }
}

TEST(SyncStop, TheWindowsCloseDuringAnUploadThatIsNeverAnsweredKeepsTheEdit)
{
    FakeServer server;
    ServeRun(server);
    server.Handle("POST", "Files/PostOrPutFile", [](const FakeRequest&) {
        FakeReply reply;
        reply.mute = true;
        return reply;
    });
    ComposedApplication a;
    EditedFileOnSynchronize(a, server.BaseURL());
    if (HasFatalFailure())
        return;
    a.FrameOf<TSynchronize>()->Controller().DoStartSync();
    ASSERT_TRUE(WaitFor([&] { return server.Count("POST", "Files/PostOrPutFile") == 1; }));
    a.prompts.Script({true}); // stop the synchronization
    a.window.close();
    EXPECT_EQ(RunTheLoopAtMost(20000), 0);
    EXPECT_FALSE(a.window.isVisible());
    EXPECT_EQ(server.Count("POST", "Files/PostOrPutFile"), 1) << "a cancelled upload is not retried";

    ExpectTheEditedFileKept(a);
}

// The upload removes the files it sent and the download brings them back: a
// stop between the two leaves them on the server only, and the end says which.
TEST(SyncStop, AStopBeforeTheDownloadNamesTheFilesOnTheServerOnly)
{
    FakeServer server;
    ServeRun(server);
    server.Handle("POST", "Files/PostOrPutFile", [](const FakeRequest& r) {
        return FakeReply::Json(QStringLiteral(R"({"ID":"%1"})").arg(r.Query("id")).toUtf8());
    });
    std::atomic<TControllerSynchronize*> controller = nullptr;
    server.Handle("GET", "Files/AssignedFiles", [&](const FakeRequest&) {
        if (TControllerSynchronize* running = controller.load())
            running->StopHeldWork();
        FakeReply reply = FakeReply::Json("[]");
        reply.delayMs = 2000; // aborted long before
        return reply;
    });
    ComposedApplication a;
    a.StoreSignedInSettings(kAppID, server.BaseURL(), true);
    auto* anchor = new TIBF_UserExtension;
    for (const char* company : {"Hilltop Bakery", "Lakeside Foundry"}) {
        auto* file = new TIBF_File;
        file->SetFileType(TEnumFileType::SiteAssessmentData);
        file->SetFileID(QStringLiteral("F-") + QLatin1String(company));
        auto* client = new TIBF_ClientInfo;
        client->SetCompany(QLatin1String(company));
        file->SetClientInfo(client);
        anchor->TransferFiles().Add(file);
    }
    a.Om().Save(anchor);
    a.Om().Flush();
    a.app.Database()->ClearObjectManager();
    a.Start();
    ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home);
    // Edited on the device (not Done): the run uploads them.
    for (TIBF_File* stored : a.Om().FindAll<TIBF_File>()) {
        a.app.SetCurrentFile(stored);
        a.app.UpdateHash(stored, true, true);
        a.app.SaveAnchor();
    }
    a.app.SetCurrentFile(nullptr);
    a.FrameOf<THome>()->Controller().DoSyncClick();
    ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Synchronize; }));
    TSynchronize* sync = a.FrameOf<TSynchronize>();
    controller = &sync->Controller();
    sync->Controller().DoStartSync();
    ASSERT_TRUE(WaitFor([&] { return !sync->Controller().IsRunning(); }));
    EXPECT_EQ(server.Count("POST", "Files/PostOrPutFile"), 2);
    EXPECT_EQ(server.Count("GET", "Files/File"), 0);

    a.app.Database()->ClearObjectManager();
    EXPECT_EQ(a.Om().FindAll<TIBF_File>().size(), 0u) << "the upload's end removed them";
    const QString named = OnServerOnlyText({QStringLiteral("Hilltop Bakery"), QStringLiteral("Lakeside Foundry")});
    EXPECT_EQ(named,
              "2 files are on the server and not on this device now; the next synchronization brings them back: "
              "Hilltop Bakery, Lakeside Foundry.");
    EXPECT_EQ(sync->Label1->text(), "Sync Failed");
    EXPECT_TRUE(sync->lblSuccess->text().contains(named)) << sync->lblSuccess->text().toStdString();
    a.app.ReloadSettings();
    ASSERT_NE(a.app.Settings(), nullptr);
    EXPECT_TRUE(a.app.Settings()->LastSyncLog().value_or(QString()).contains(named));
}

// The user's close during a run asks first; No lets the run go on and keeps
// the window, Yes stops it and the window closes once its end is saved. A
// stop signal asks nothing (StopSignalDuringSync).
TEST(SyncStop, TheUsersCloseDuringARunAsksWhetherToStopIt)
{
    FakeServer server;
    server.AcceptSignIn("T1", "U1", "Pat Doe");
    ServeAccountAndLibrary(server);
    std::atomic<bool> asked{false};
    server.Handle("GET", "Files/AssignedFiles", [&asked](const FakeRequest&) {
        asked = true;
        FakeReply reply;
        reply.mute = true;
        return reply;
    });
    ComposedApplication a;
    const TRunScreen& screen = kScreens[0];
    screen.start(a, server.BaseURL());
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WaitFor([&] { return asked.load(); }));

    a.prompts.Script({false});
    EXPECT_FALSE(a.window.close());
    EXPECT_EQ(a.prompts.Texts().last(), StopSynchronizationQuestion());
    EXPECT_TRUE(a.window.isVisible());
    QApplication::processEvents();
    EXPECT_TRUE(screen.running(a)) << "No lets the run go on";

    a.prompts.Script({true});
    QTimer::singleShot(0, [&] { a.window.close(); });
    EXPECT_EQ(RunTheLoopAtMost(20000), 0);
    EXPECT_FALSE(a.window.isVisible());
    EXPECT_FALSE(screen.running(a));
    EXPECT_EQ(a.prompts.UnusedAnswers(), 0);
}

// The upload removes the files it sent and the download brings them back: a
// stop between the two (the program closes 60 ms later) leaves them on the
// server only, and the next start's Home says which, until the next run.
TEST(SyncStop, AStopAfterTheUploadIsSaidOnHomeAtTheNextStart)
{
    QTemporaryDir kept;
    ASSERT_TRUE(kept.isValid());
    QString dataFile; // relative to the documents folder
    {
        FakeServer server;
        ServeRun(server);
        server.Handle("POST", "Files/PostOrPutFile", [](const FakeRequest& r) {
            return FakeReply::Json(QStringLiteral(R"({"ID":"%1"})").arg(r.Query("id")).toUtf8());
        });
        server.Handle("GET", "Files/AssignedFiles", [](const FakeRequest&) {
            ::kill(::getpid(), SIGTERM);
            FakeReply reply = FakeReply::Json("[]");
            reply.delayMs = 2000; // aborted long before
            return reply;
        });
        ComposedApplication a;
        a.StoreSignedInSettings(kAppID, server.BaseURL(), true);
        auto* anchor = new TIBF_UserExtension;
        for (const char* company : {"Hilltop Bakery", "Lakeside Foundry"}) {
            auto* file = new TIBF_File;
            file->SetFileType(TEnumFileType::SiteAssessmentData);
            file->SetFileID(QStringLiteral("F-") + QLatin1String(company));
            auto* client = new TIBF_ClientInfo;
            client->SetCompany(QLatin1String(company));
            file->SetClientInfo(client);
            anchor->TransferFiles().Add(file);
        }
        a.Om().Save(anchor);
        a.Om().Flush();
        a.app.Database()->ClearObjectManager();
        a.Start();
        ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home);
        for (TIBF_File* stored : a.Om().FindAll<TIBF_File>()) {
            a.app.SetCurrentFile(stored);
            a.app.UpdateHash(stored, true, true);
            a.app.SaveAnchor();
        }
        a.app.SetCurrentFile(nullptr);
        a.FrameOf<THome>()->Controller().DoSyncClick();
        ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Synchronize; }));
        a.FrameOf<TSynchronize>()->Controller().DoStartSync();
        const TStopSignals stopSignals(a.window, TStopSignals::TAfterClose::EndLoop);
        EXPECT_EQ(RunTheLoopAtMost(20000), 0);
        EXPECT_FALSE(a.window.isVisible());
        EXPECT_EQ(server.Count("POST", "Files/PostOrPutFile"), 2);
        dataFile = QDir(a.docs.Path()).relativeFilePath(a.app.Database()->FileName());
        ASSERT_TRUE(QFile::copy(a.app.Database()->FileName(), kept.filePath("device.sdb")));
    }

    ComposedOptions options;
    options.beforeStart = [&](const TempDocuments& docs) {
        const QString target = QDir(docs.Path()).filePath(dataFile);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(kept.filePath("device.sdb"), target);
    };
    ComposedApplication next(options);
    next.Start();
    ASSERT_EQ(next.app.presentationController()->CurrentView(), TViewEnum::Home);
    THome* home = next.FrameOf<THome>();
    EXPECT_EQ(home->lblFileCount->text(), "0 Files");
    const QString named = OnServerOnlyText({QStringLiteral("Hilltop Bakery"), QStringLiteral("Lakeside Foundry")});
    QStringList shown;
    for (QLabel* label : home->findChildren<QLabel*>())
        if (label->isVisibleTo(home))
            shown << label->text();
    EXPECT_TRUE(shown.contains(named)) << shown.join("\n").toStdString();
    next.Picture("HomeAfterAStopAfterTheUpload");
}

// Files a stopped run left on the server only stay named while they are
// away: a later run that stops before its download names them again, so Home
// still says it at the next start; a run whose download goes through ends it.
TEST(SyncStop, FilesOnTheServerOnlyStaySaidThroughARunStoppedBeforeItsDownload)
{
    QTemporaryDir kept;
    ASSERT_TRUE(kept.isValid());
    QString dataFile; // relative to the documents folder
    FakeServer server;
    ServeRun(server);
    server.Handle("POST", "Files/PostOrPutFile", [](const FakeRequest& r) {
        return FakeReply::Json(QStringLiteral(R"({"ID":"%1"})").arg(r.Query("id")).toUtf8());
    });
    // The first two runs stop as their download starts; the third goes through.
    std::atomic<TControllerSynchronize*> controller = nullptr;
    std::atomic<int> downloads = 0;
    server.Handle("GET", "Files/AssignedFiles", [&](const FakeRequest&) {
        FakeReply reply = FakeReply::Json("[]");
        if (downloads++ < 2)
            if (TControllerSynchronize* running = controller.load()) {
                running->StopHeldWork();
                reply.delayMs = 2000; // aborted long before
            }
        return reply;
    });
    const QString named = OnServerOnlyText({QStringLiteral("Hilltop Bakery"), QStringLiteral("Lakeside Foundry")});
    {
        ComposedApplication a;
        a.StoreSignedInSettings(kAppID, server.BaseURL(), true);
        auto* anchor = new TIBF_UserExtension;
        for (const char* company : {"Hilltop Bakery", "Lakeside Foundry"}) {
            auto* file = new TIBF_File;
            file->SetFileType(TEnumFileType::SiteAssessmentData);
            file->SetFileID(QStringLiteral("F-") + QLatin1String(company));
            auto* client = new TIBF_ClientInfo;
            client->SetCompany(QLatin1String(company));
            file->SetClientInfo(client);
            anchor->TransferFiles().Add(file);
        }
        a.Om().Save(anchor);
        a.Om().Flush();
        a.app.Database()->ClearObjectManager();
        a.Start();
        ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home);
        for (TIBF_File* stored : a.Om().FindAll<TIBF_File>()) {
            a.app.SetCurrentFile(stored);
            a.app.UpdateHash(stored, true, true);
            a.app.SaveAnchor();
        }
        a.app.SetCurrentFile(nullptr);
        THome* home = a.FrameOf<THome>();
        TSynchronize* sync = a.FrameOf<TSynchronize>();
        controller = &sync->Controller();
        // A run on a visit of its own, then back on Home.
        const auto runAndGoHome = [&] {
            home->Controller().DoSyncClick();
            ASSERT_TRUE(
                WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Synchronize; }));
            sync->Controller().DoStartSync();
            ASSERT_TRUE(WaitFor([&] { return !sync->Controller().IsRunning(); }));
            sync->Controller().DoCancel();
            ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Home; }));
        };
        runAndGoHome(); // stopped after the upload
        if (HasFatalFailure())
            return;
        EXPECT_EQ(home->lblSyncNotice->text(), named);
        runAndGoHome(); // the device holds no file: nothing to upload, stopped before the download
        if (HasFatalFailure())
            return;
        EXPECT_EQ(server.Count("POST", "Files/PostOrPutFile"), 2);
        EXPECT_EQ(server.Count("GET", "Files/File"), 0);
        EXPECT_TRUE(home->lblSyncNotice->isVisibleTo(home));
        EXPECT_EQ(home->lblSyncNotice->text(), named);
        EXPECT_TRUE(sync->lblSuccess->text().endsWith(named)) << sync->lblSuccess->text().toStdString();
        dataFile = QDir(a.docs.Path()).relativeFilePath(a.app.Database()->FileName());
        ASSERT_TRUE(QFile::copy(a.app.Database()->FileName(), kept.filePath("device.sdb")));

        runAndGoHome(); // the download goes through
        if (HasFatalFailure())
            return;
        EXPECT_EQ(sync->Label1->text(), "Sync Complete");
        EXPECT_EQ(home->lblSyncNotice->text(), "");
        EXPECT_FALSE(home->lblSyncNotice->isVisibleTo(home));
        controller = nullptr;
    }

    ComposedOptions options;
    options.beforeStart = [&](const TempDocuments& docs) {
        const QString target = QDir(docs.Path()).filePath(dataFile);
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(kept.filePath("device.sdb"), target);
    };
    ComposedApplication next(options);
    next.Start();
    ASSERT_EQ(next.app.presentationController()->CurrentView(), TViewEnum::Home);
    THome* home = next.FrameOf<THome>();
    EXPECT_EQ(home->lblFileCount->text(), "0 Files");
    EXPECT_TRUE(home->lblSyncNotice->isVisibleTo(home));
    EXPECT_EQ(home->lblSyncNotice->text(), named);
}

// A run whose end meets another program's hold on the data file: the end
// says its log is not stored yet, and the log is stored once the screen is
// left with the hold gone.
TEST(SyncEnd, TheLogOfAnEndUnderAHeldDataFileIsStoredOnceTheHoldIsGone)
{
    THeldSecondEnd held(THold::File);
    held.FirstRunToHome();
    if (HasFatalFailure())
        return;
    ComposedApplication& a = held.a;
    const TRunScreen& screen = kScreens[0];
    TSynchronize* sync = held.Sync();
    // As the data file holds it, not as the settings in memory have it.
    const auto storedLog = [&] {
        auto row = a.Om().Connection().Prepare(QStringLiteral("SELECT LastSyncLog FROM QXSettings"));
        return row->Step() ? row->ColumnText(0) : QString();
    };
    const QString first = storedLog();
    ASSERT_TRUE(first.endsWith("Disconnected from server\r\n")) << first.toStdString();

    held.SecondRun();
    if (HasFatalFailure())
        return;
    const QString said = screen.said(a);
    EXPECT_TRUE(said.contains(kSyncEndNotSavedText)) << said.toStdString();
    EXPECT_TRUE(said.contains(kSyncLogNotStoredText)) << said.toStdString();
    const QString runLog = sync->Controller().LogText();
    held.lock.Release();

    sync->Controller().DoCancel();
    ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Home; }));
    EXPECT_EQ(storedLog(), runLog);
    EXPECT_NE(runLog, first);
    EXPECT_TRUE(runLog.contains("Disconnected from server\r\n")) << runLog.toStdString();
}

// A run's end that meets another program's hold (the settings not read
// again) stays owed through a Cancel under the hold, and the next leave once
// the hold is gone stores it, once: the stored time and log are the run's,
// and the log does not say it is not stored yet.
TEST(SyncEnd, AnEndUnderAHoldSurvivesCancelAndIsStoredOnceTheHoldEnds)
{
    THeldSecondEnd held(THold::File);
    held.FirstRunToHome();
    if (HasFatalFailure())
        return;
    ComposedApplication& a = held.a;
    const TRunScreen& screen = kScreens[0];
    TSynchronize* sync = held.Sync();
    const auto stored = [&] {
        auto row = a.Om().Connection().Prepare(QStringLiteral("SELECT LastSync, LastSyncLog FROM QXSettings"));
        return row->Step() ? std::pair(row->ColumnDouble(0), row->ColumnText(1)) : std::pair(0.0, QString());
    };
    const auto showsHome = [&] { return held.ShowsHome(); };
    const double firstEnd = stored().first;

    held.SecondRun();
    if (HasFatalFailure())
        return;
    EXPECT_TRUE(screen.said(a).contains(kSyncLogNotStoredText)) << screen.said(a).toStdString();
    const QString runLog = sync->Controller().LogText();

    // Cancel while the other program still holds the file: Home's entry
    // fails there (the program shows it in a box) and the screen stays.
    sync->Controller().DoCancel();
    try {
        WaitFor(showsHome);
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("database is locked")) << e.what();
    }
    EXPECT_TRUE(sync->Controller().HasUnstoredEnd()) << "the end is still owed";
    held.lock.Release();

    // Cancel again with the hold gone: the leave stores it, and Home shows it.
    if (!showsHome()) {
        sync->Controller().DoCancel();
        ASSERT_TRUE(WaitFor(showsHome));
    }
    EXPECT_FALSE(sync->Controller().HasUnstoredEnd());
    const auto [end, log] = stored();
    EXPECT_GT(end, firstEnd);
    EXPECT_EQ(log.toStdString(), runLog.toStdString());
    EXPECT_TRUE(log.contains(kSyncEndNotSavedText)) << log.toStdString();
    EXPECT_FALSE(log.contains(kSyncLogNotStoredText)) << log.toStdString();
    EXPECT_EQ(log.count("Disconnected from server"), 1) << log.toStdString();
    EXPECT_EQ(a.FrameOf<THome>()->SideBarHome1->lblLastSyncTime->text(), qern::FormatLongTime(end));

    // Stored once: a later change of screen stores nothing again.
    a.FrameOf<THome>()->Controller().DoAccountClick();
    ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Account; }));
    EXPECT_EQ(stored(), std::pair(end, log));
}

// A run's end that another program's writes kept out of the data file:
// Home's side bar shows the end the data file holds, and says that a later
// one is not stored yet; once it is stored, Home shows it.
TEST(SyncEnd, HomeShowsTheStoredEndWhileALaterOneIsOwed)
{
    THeldSecondEnd held(THold::Writes);
    held.FirstRunToHome();
    if (HasFatalFailure())
        return;
    ComposedApplication& a = held.a;
    auto* navigation = a.app.presentationController();
    const auto showsHome = [&] { return held.ShowsHome(); };
    // An end of days before, told apart from the next run's by its time.
    const double firstEnd = 46000.25;
    a.app.Settings()->SetLastSync(TDateTime{firstEnd});
    a.app.SaveAnchor();

    held.SecondRun();
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(a.app.OwedSyncEnd().IsOwed());
    const TDateTime owed = *a.app.OwedSyncEnd().End();
    held.Sync()->Controller().DoCancel();
    ASSERT_TRUE(WaitFor(showsHome));
    TSideBarHome* side = a.FrameOf<THome>()->SideBarHome1;
    EXPECT_EQ(side->lblLastSyncTime->text(), qern::FormatLongTime(firstEnd));
    EXPECT_FALSE(side->lblLastSyncNotStored->isHidden());
    EXPECT_EQ(side->lblLastSyncNotStored->text(), LastSyncNotStoredText(owed));
    a.Picture(QStringLiteral("home-sync-end-not-stored"));

    // The hold gone, the next change of screen stores it.
    held.lock.Release();
    a.FrameOf<THome>()->Controller().DoAccountClick();
    ASSERT_TRUE(WaitFor([&] { return navigation->CurrentView() == TViewEnum::Account; }));
    ASSERT_TRUE(navigation->Back());
    ASSERT_TRUE(WaitFor(showsHome));
    EXPECT_FALSE(a.app.OwedSyncEnd().IsOwed());
    EXPECT_EQ(side->lblLastSyncTime->text(), qern::FormatLongTime(owed.value));
    EXPECT_TRUE(side->lblLastSyncNotStored->isHidden());
}

// The window's close while another program still holds the data file after
// a run's end it did not take: the program ends, and says in words which end
// was lost, with nothing to try again; Welcome says first, as Synchronize
// does, that the log is not stored yet.
TEST(SyncEnd, TheCloseUnderAHoldNamesTheEndNotStored)
{
    for (const TRunScreen& screen : kScreens) {
        SCOPED_TRACE(screen.name);
        FakeServer server;
        ServeRun(server);
        ComposedApplication a;
        TForeignLock lock;
        const QString path = a.app.Database()->FileName();
        server.Handle("DELETE", "Tokens/Token", [&](const FakeRequest&) {
            lock.Take(path);
            return FakeReply::Json("{}");
        });
        screen.start(a, server.BaseURL());
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(WaitFor([&] { return !screen.running(a); }));
        ASSERT_TRUE(lock.Taken());
        EXPECT_TRUE(screen.said(a).contains(kSyncLogNotStoredText)) << screen.said(a).toStdString();

        LogCapture log;
        a.window.close();
        EXPECT_FALSE(a.window.isVisible());
        lock.Release();
        const QStringList lines = log.Lines();
        ASSERT_FALSE(lines.isEmpty());
        const QString last = lines.last();
        EXPECT_TRUE(last.startsWith("While the window closed: the synchronization's end of ")) << last.toStdString();
        EXPECT_TRUE(last.endsWith(" was not stored: the program's data file is in use by another program"))
            << last.toStdString();
        // Lines for a person, written as the program ends: nothing to try
        // again, and no statement.
        for (const QString& line : lines + a.prompts.Texts()) {
            if (line.startsWith(QStringLiteral("The statement that failed: ")))
                continue; // a progress line, which the program's log leaves out
            EXPECT_FALSE(line.contains(QStringLiteral("try again"))) << line.toStdString();
            EXPECT_FALSE(line.contains(QStringLiteral("SELECT ")) || line.contains(QStringLiteral("UPDATE ")))
                << line.toStdString();
        }
        const QString told = a.prompts.Texts().isEmpty() ? QString() : a.prompts.Texts().last();
        EXPECT_TRUE(told.startsWith("The synchronization's end of ")) << told.toStdString();
        EXPECT_FALSE(told.contains("try again")) << told.toStdString();
    }
}

namespace {

// The program's boxes, answered as a user answers them: the box on top
// first; an error box of no window (one the program's event handler
// opens), which a user may leave open, only once the window has closed.
struct TUserAtTheBoxes {
    QTimer timer;
    struct TAnswered {
        QString text;
        bool windowShown;
    };
    std::vector<TAnswered> answered;
    explicit TUserAtTheBoxes(const QWidget& window)
    {
        QObject::connect(&timer, &QTimer::timeout, [this, &window] {
            QMessageBox* top = nullptr;
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(widget);
                    box && box->isVisible() && (box->objectName() != QStringLiteral("errorBox") || !window.isVisible()))
                    top = box;
            if (!top)
                return;
            answered.push_back({top->text(), window.isVisible()});
            top->accept();
        });
        timer.start(20);
    }
    bool Answered(const QString& start) const
    {
        return std::any_of(answered.begin(), answered.end(),
                           [&](const TAnswered& a) { return a.text.startsWith(start); });
    }
};

// The run on Synchronize ended under another program's hold; the boxes are
// the program's own, and the program ends with its window, as app/main.cpp
// composes it.
struct TRunEndedUnderAHold {
    FakeServer server;
    ComposedApplication a;
    TForeignLock lock;
    std::optional<TEndWithTheWindow> endWithTheWindow;
    void Run()
    {
        ServeRun(server);
        const QString path = a.app.Database()->FileName();
        server.Handle("DELETE", "Tokens/Token", [this, path](const FakeRequest&) {
            lock.Take(path);
            return FakeReply::Json("{}");
        });
        kScreens[0].start(a, server.BaseURL());
        if (::testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(WaitFor([&] { return !kScreens[0].running(a); }));
        ASSERT_TRUE(lock.Taken());
        a.app.SetPromptService(&a.screens.Context().prompts);
        endWithTheWindow.emplace(a.window);
    }
    // The user closes the window and answers the boxes: the loop's end (3
    // when the program did not end).
    int CloseAndAnswer(TUserAtTheBoxes& user)
    {
        QTimer::singleShot(0, &a.window, [this] { a.window.close(); });
        const int ended = RunTheLoopAtMost(30000);
        lock.Release();
        return ended;
    }
};

} // namespace

// The user's own close under the hold: the box that names the lost end is
// on the screen, over the window, until it is answered; then the window
// goes and the program ends.
TEST(SyncEnd, TheUsersCloseShowsTheLostEndUntilItIsAnswered)
{
    TRunEndedUnderAHold program;
    program.Run();
    if (HasFatalFailure())
        return;
    TUserAtTheBoxes user(program.a.window);
    EXPECT_EQ(program.CloseAndAnswer(user), 0) << "the program ends once the box is answered";
    EXPECT_FALSE(program.a.window.isVisible());
    const auto lost = std::find_if(user.answered.begin(), user.answered.end(), [](const auto& box) {
        return box.text.startsWith("The synchronization's end of ");
    });
    ASSERT_NE(lost, user.answered.end()) << "no box named the end not stored";
    EXPECT_TRUE(lost->windowShown) << "answered before the window went";
    EXPECT_FALSE(lost->text.contains("try again")) << lost->text.toStdString();
}

// A failure box open when the user closes the window (the data file held,
// the program's event handler showed it), left open through the close: once
// it and the boxes the close opened behind it are answered, the program
// ends; none is left with no window.
TEST(SyncEnd, TheCloseWithAFailureBoxOpenEndsOnceTheBoxesAreAnswered)
{
    TRunEndedUnderAHold program;
    program.Run();
    if (HasFatalFailure())
        return;
    const QString failure = QStringLiteral("The program's data file is in use by another program, so this could not "
                                           "be finished.");
    OpenMessageBox(QMessageBox::Critical, failure, nullptr, QStringLiteral("errorBox"));
    TUserAtTheBoxes user(program.a.window);
    EXPECT_EQ(program.CloseAndAnswer(user), 0) << "the program ends once its boxes are answered";
    EXPECT_FALSE(program.a.window.isVisible());
    EXPECT_TRUE(user.Answered(failure));
    EXPECT_TRUE(user.Answered("The synchronization's end of "));
    EXPECT_EQ(WaitingMessageBoxes(), 0);
}
