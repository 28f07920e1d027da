// A stop signal (`kill <pid>`, Ctrl+C, the end of a session) while a
// synchronization runs, in the composed application against the fake
// server on 127.0.0.1, with the stop signals installed as app/main.cpp
// installs them: the signal arrives while the run asks for the assigned
// files; the run is stopped there (the request aborted) and its end is
// saved, then the window closes as its close button would and the event
// loop ends with 0.

#include "SyncScreenFakes.h"
#include "SyncServerRoutes.h"
#include "model/entities/QERNSettings.h"
#include "screens/ComposedApplication.h"
#include "screens/files/home/Home.h"
#include "screens/sync/Synchronize.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/window/StopSignals.h"

#include <QApplication>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

const QString kAppID = QStringLiteral("{21111111-2222-3333-4444-555555555555}");

// Signed in after a first synchronization, with the password in the keyring.
void StoreSignedInDevice(ComposedApplication& a, const QString& serverURL)
{
    a.StoreSignedInSettings(kAppID, serverURL, true);
    a.Om().Save(new TIBF_UserExtension);
    a.Om().Flush();
    a.app.Database()->ClearObjectManager();
}

} // namespace

TEST(StopSignalDuringSync, TheRunIsStoppedThenTheWindowClosesAndTheLoopEndsWithZero)
{
    FakeServer server;
    server.AcceptSignIn("T1", "U1", "Pat Doe");
    ServeAccountAndLibrary(server);
    std::atomic<int> signalled{0};
    server.Handle("GET", "Files/AssignedFiles", [&signalled](const FakeRequest&) {
        signalled += ::kill(::getpid(), SIGTERM) == 0 ? 1 : 0;
        FakeReply reply = FakeReply::Json("[]");
        reply.delayMs = 300; // the screen reads the signal while the run waits
        return reply;
    });
    ComposedApplication a;
    StoreSignedInDevice(a, server.BaseURL());
    a.Start();
    ASSERT_EQ(a.app.presentationController()->CurrentView(), TViewEnum::Home);
    THome* home = a.FrameOf<THome>();
    ASSERT_NE(home, nullptr);
    home->Controller().DoSyncClick();
    ASSERT_TRUE(WaitFor([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Synchronize; }));
    TSynchronize* sync = a.FrameOf<TSynchronize>();
    ASSERT_NE(sync, nullptr);

    const TStopSignals stopSignals(a.window);
    // What the window held when it closed: the run's state and its stored end.
    bool closedWhileRunning = true;
    QString endWhenClosed;
    struct HideWatch : QObject {
        std::function<void()> onHide;
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Hide && onHide)
                onHide();
            return false;
        }
    } watch;
    watch.onHide = [&] {
        closedWhileRunning = sync->Controller().IsRunning();
        endWhenClosed = sync->Label1->text();
    };
    a.window.installEventFilter(&watch);

    QTimer::singleShot(0, [&] { sync->Controller().DoStartSync(); });
    // On a window that stays open the loop would not end: 3 after 30 s.
    const int code = RunTheLoopAtMost(30000);
    a.window.removeEventFilter(&watch);

    EXPECT_EQ(code, 0);
    EXPECT_EQ(signalled.load(), 1);
    EXPECT_FALSE(a.window.isVisible());
    EXPECT_FALSE(closedWhileRunning);
    EXPECT_EQ(endWhenClosed, "Sync Failed") << sync->lblSuccess->text().toStdString();
    EXPECT_FALSE(stopSignals.Pending());
    // The run's end was saved before the window closed: the stored log says it stopped.
    ASSERT_NE(a.app.Settings(), nullptr);
    EXPECT_TRUE(a.app.Settings()->LastSyncLog().value_or(QString()).contains(kSyncStoppedText));
}
