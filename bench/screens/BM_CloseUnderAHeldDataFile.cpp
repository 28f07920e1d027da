#include "FakeServer.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "screens/ComposedApplication.h"
#include "screens/files/home/Home.h"
#include "screens/sync/ControllerSynchronize.h"
#include "screens/sync/SyncServerRoutes.h"
#include "screens/sync/Synchronize.h"
#include "shell/screenkit/PresentationController.h"
#include "shell/window/StopSignals.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <csignal>
#include <sqlite3.h>
#include <unistd.h>

// The window's close (argument 0) and a stop signal (1) while another
// program holds the data file, after a synchronization whose end the file
// did not take, in the composed application against the fake server on
// 127.0.0.1: how long the program stands still from the close or the signal
// until the window has gone (close_ms). The screen's leave, the entry of the
// screen below and the last try to store the run's end each meet the hold.

namespace {

const QString kAppID = QStringLiteral("{81111111-2222-3333-4444-555555555555}");

// Another program's hold on the data file, taken at the run's sign-out.
struct THold {
    sqlite3* db = nullptr;
    std::atomic<bool> taken = false;
    void Take(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_busy_timeout(db, 10000);
        taken = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ~THold()
    {
        if (!db)
            return;
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

bool WaitUntil(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace

static void BM_CloseUnderAHeldDataFile(benchmark::State& state)
{
    const bool stop = state.range(0) == 1;
    double closeMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        FakeServer server;
        server.AcceptSignIn("T1", "U1", "Pat Doe");
        ServeAccountAndLibrary(server);
        server.Route("GET", "Files/AssignedFiles", FakeReply::Json("[]"));
        ComposedApplication a;
        THold hold;
        const QString path = a.app.Database()->FileName();
        server.Handle("DELETE", "Tokens/Token", [&](const FakeRequest&) {
            hold.Take(path);
            return FakeReply::Json("{}");
        });
        a.StoreSignedInSettings(kAppID, server.BaseURL(), true);
        a.Om().Save(new TIBF_UserExtension);
        a.Om().Flush();
        a.app.Database()->ClearObjectManager();
        a.Start();
        a.FrameOf<THome>()->Controller().DoSyncClick();
        const auto onSynchronize
            = [&] { return a.app.presentationController()->CurrentView() == TViewEnum::Synchronize; };
        TControllerSynchronize& sync = a.FrameOf<TSynchronize>()->Controller();
        if (!WaitUntil(onSynchronize) || (sync.DoStartSync(), !WaitUntil([&] { return !sync.IsRunning(); }))
            || !hold.taken) {
            state.SkipWithError("the run did not end under the hold");
            break;
        }
        const TStopSignals stopSignals(a.window, TStopSignals::TAfterClose::EndLoop);
        state.ResumeTiming();

        QElapsedTimer timer;
        timer.start();
        if (stop) {
            ::kill(::getpid(), SIGTERM);
            RunTheLoopAtMost(120000);
        } else {
            a.window.close();
        }
        closeMs = double(timer.nsecsElapsed()) / 1e6;
        state.PauseTiming();
        if (a.window.isVisible())
            state.SkipWithError("the window did not close");
        state.ResumeTiming();
    }
    state.counters["close_ms"] = closeMs;
}
BENCHMARK(BM_CloseUnderAHeldDataFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);
