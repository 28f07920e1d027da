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
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <csignal>
#include <functional>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

// The window's close and a stop signal while another program holds the data
// file, in the composed application against the fake server on 127.0.0.1:
// how long the program stands still from the close or the signal until the
// window has gone. The screen's leave, the entry of the screen below and the
// last try to store the run's end each meet the hold.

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

// The device signed in with the fake server, on Home; the hold taken at the
// run's sign-out, after which onHold runs (on the server's thread).
struct TRunUnderAHold {
    FakeServer server;
    ComposedApplication a;
    THold hold;
    explicit TRunUnderAHold(std::function<void()> onHold = {})
    {
        server.AcceptSignIn("T1", "U1", "Pat Doe");
        ServeAccountAndLibrary(server);
        server.Route("GET", "Files/AssignedFiles", FakeReply::Json("[]"));
        const QString path = a.app.Database()->FileName();
        server.Handle("DELETE", "Tokens/Token", [this, path, onHold](const FakeRequest&) {
            hold.Take(path);
            if (onHold)
                onHold();
            return FakeReply::Json("{}");
        });
        a.StoreSignedInSettings(kAppID, server.BaseURL(), true);
        a.Om().Save(new TIBF_UserExtension);
        a.Om().Flush();
        a.app.Database()->ClearObjectManager();
        a.Start();
    }
    // Synchronize entered and its run started; false when it did not start.
    bool StartTheRun()
    {
        a.FrameOf<THome>()->Controller().DoSyncClick();
        if (!WaitUntil([&] { return a.app.presentationController()->CurrentView() == TViewEnum::Synchronize; }))
            return false;
        Sync().DoStartSync();
        return true;
    }
    TControllerSynchronize& Sync() { return a.FrameOf<TSynchronize>()->Controller(); }
};

} // namespace

static void BM_CloseUnderAHeldDataFile(benchmark::State& state)
{
    const bool stop = state.range(0) == 1;
    double closeMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TRunUnderAHold run;
        ComposedApplication& a = run.a;
        if (!run.StartTheRun() || !WaitUntil([&] { return !run.Sync().IsRunning(); }) || !run.hold.taken) {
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

// A stop signal (argument: ms after the hold was taken) while the run's end
// still waits for the data file another program holds: from the signal until
// the window has gone (stop_ms), and from the hold (hold_ms). The limit on
// the close's waits starts at the signal, whatever wait is under way.
static void BM_StopDuringTheEndsWait(benchmark::State& state)
{
    const int delayMs = int(state.range(0));
    double stopMs = 0;
    double holdMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QElapsedTimer clock;
        clock.start();
        std::atomic<qint64> holdAtNs = -1;
        std::atomic<qint64> signalAtNs = -1;
        std::atomic<bool> ended = false;
        TRunUnderAHold run([&] { holdAtNs = clock.nsecsElapsed(); });
        // The stop comes from another thread, as kill does, the given time
        // after the hold.
        std::thread signaller([&, delayMs] {
            while (holdAtNs < 0 && !ended)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (ended)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            signalAtNs = clock.nsecsElapsed();
            ::kill(::getpid(), SIGTERM);
        });
        const TStopSignals stopSignals(run.a.window, TStopSignals::TAfterClose::EndLoop);
        const bool started = run.StartTheRun();
        state.ResumeTiming();
        if (started)
            RunTheLoopAtMost(120000);
        const qint64 endNs = clock.nsecsElapsed();
        state.PauseTiming();
        ended = true;
        signaller.join();
        if (!started || !run.hold.taken || run.a.window.isVisible() || signalAtNs < 0) {
            state.SkipWithError("the stop did not end the program under the hold");
            break;
        }
        stopMs = double(endNs - signalAtNs) / 1e6;
        holdMs = double(endNs - holdAtNs) / 1e6;
        state.ResumeTiming();
    }
    state.counters["stop_ms"] = stopMs;
    state.counters["hold_ms"] = holdMs;
}
BENCHMARK(BM_StopDuringTheEndsWait)->Arg(300)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(1);
