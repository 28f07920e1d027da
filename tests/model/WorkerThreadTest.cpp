/*
 * Checks that work scheduled on a worker thread reports back on the UI thread and that the thread
 * object is then freed. Completions normally arrive through the event loop, so the tests pump it
 * themselves while they wait; FinishAll is the exception and must deliver them without a running
 * loop. Tests that need workers to stay busy hold them on an atomic release flag, which has to be
 * set before anything waits for them to end.
 */
#include "model/WorkerThread.h"
#include "LogCapture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

namespace {

// Runs the event loop until done() or a generous limit.
template <typename F>
bool SpinUntil(F done)
{
    // The limit is ten seconds. The condition is evaluated once more at the end, so one met during
    // the last pass still counts as success.
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents leaves deferred deletions pending when no event loop is running, so they
        // are sent explicitly; otherwise a wait for an object released through deleteLater could
        // run into the limit.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

// Pumps for the full time with no early exit, which gives an unwanted callback the chance to show
// up.
void SpinFor(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// What the completion handler saw, copied out because the sender is freed afterwards.
struct Outcome {
    bool handled = false;
    bool failed = false;
    QString message;
    QThread* handlerThread = nullptr;
};

} // namespace

TEST(ScheduleThread, CompletionRunsOnUiThreadAndThreadIsFreed)
{
    struct Case {
        const char* name;
        TWorkerMethod work;
        const char* logged;
        const char* failure; // what the handler reads; null when the work succeeded
    };
    // Work that throws, even something not derived from std::exception, must still reach its
    // handler, with the failure text set and a line logged. An empty worker counts as success.
    const Case cases[] = {
        {"normal", [](TWorkerThread*) {}, nullptr, nullptr},
        {"standard exception", [](TWorkerThread*) { throw std::runtime_error("disk full"); },
         "Exception in worker thread: disk full", "disk full"},
        {"non-standard exception", [](TWorkerThread*) { throw 42; }, "Exception in worker thread: unknown exception",
         "unknown exception"},
        {"no worker", TWorkerMethod(), nullptr, nullptr},
    };
    for (const Case& c : cases) {
        LogCapture log;
        Outcome outcome;
        // QPointer turns null when the thread object is destroyed, which makes the freeing
        // observable. The handler writes to outcome by reference, so the loop body must not end
        // before it has run.
        QPointer<TWorkerThread> thread = TWorkerThreads::ScheduleThread(c.work, [&](TWorkerThread* sender) {
            outcome.handled = sender != nullptr;
            outcome.failed = sender->Failed();
            outcome.message = sender->FailureMessage();
            outcome.handlerThread = QThread::currentThread();
        });
        ASSERT_TRUE(SpinUntil([&] { return outcome.handled && thread.isNull(); })) << c.name;
        EXPECT_EQ(outcome.handlerThread, QCoreApplication::instance()->thread()) << c.name;
        EXPECT_EQ(outcome.failed, c.failure != nullptr) << c.name;
        // For a null failure fromLatin1 gives a null string, which compares equal to an empty
        // message.
        EXPECT_EQ(outcome.message, QString::fromLatin1(c.failure)) << c.name;
        if (c.logged)
            EXPECT_TRUE(log.Lines().contains(QString::fromLatin1(c.logged))) << c.name;
        else
            EXPECT_TRUE(log.Lines().isEmpty()) << c.name;
    }
}

TEST(ScheduleThread, WorkerSeesItsOwnThread)
{
    TWorkerThread* seen = nullptr;
    bool done = false;
    TWorkerThread* started = TWorkerThreads::ScheduleThread([&](TWorkerThread* self) { seen = self; },
                                                            [&](TWorkerThread*) { done = true; });
    ASSERT_TRUE(SpinUntil([&] { return done; }));
    // Only the addresses are compared, since the thread object may already have been freed.
    EXPECT_EQ(seen, started);
}

TEST(ScheduleThread, FinishAllWaitsForRunningWorkersRunsTheirCompletionsAndFreesThem)
{
    // The workers touch these two from their own threads, hence the atomics; completions is a
    // plain int because the handlers run on the UI thread.
    std::atomic<bool> release{false};
    std::atomic<int> finishedWork{0};
    int completions = 0;
    auto slowWork = [&](TWorkerThread*) {
        while (!release.load())
            QThread::msleep(1);
        // The pause after the release makes it likely that both workers are still busy when
        // FinishAll begins, so it really has to wait.
        QThread::msleep(50);
        ++finishedWork;
    };
    QPointer<TWorkerThread> first = TWorkerThreads::ScheduleThread(slowWork, [&](TWorkerThread*) { ++completions; });
    QPointer<TWorkerThread> second = TWorkerThreads::ScheduleThread(slowWork, [&](TWorkerThread*) { ++completions; });
    release = true;
    // No event loop runs between here and the end of FinishAll.
    TWorkerThreads::FinishAll();
    EXPECT_EQ(finishedWork.load(), 2);
    EXPECT_EQ(completions, 2);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    // Nothing left to wait for.
    TWorkerThreads::FinishAll();
}

// Work that must not run beside any worker (the data file kept aside) waits
// until every worker has ended and its completion has run, on the UI
// thread; with none running it runs on the next turn, and work whose context
// is gone is dropped.
TEST(ScheduleThread, WorkAfterAllEndedWaitsForEveryCompletion)
{
    std::atomic<bool> release{false};
    // Needs no lock: the workers never touch it, just the callbacks on the UI thread do.
    std::vector<QString> order;
    QThread* workThread = nullptr;
    const auto blocked = [&release](TWorkerThread*) {
        while (!release.load())
            QThread::msleep(1);
    };
    TWorkerThreads::ScheduleThread(blocked, [&](TWorkerThread*) { order.push_back(QStringLiteral("first done")); });
    TWorkerThreads::ScheduleThread(blocked, [&](TWorkerThread*) { order.push_back(QStringLiteral("second done")); });
    QObject context;
    auto gone = std::make_unique<QObject>();
    TWorkerThreads::AfterAllEnded(&context, [&] {
        order.push_back(QStringLiteral("after"));
        workThread = QThread::currentThread();
    });
    TWorkerThreads::AfterAllEnded(gone.get(), [&] { order.push_back(QStringLiteral("dropped")); });
    // The context dies while both workers are still held, so its work is already queued but must
    // never run.
    gone.reset();
    SpinFor(200); // a while with both still running
    EXPECT_TRUE(order.empty());
    release = true;
    ASSERT_TRUE(SpinUntil([&] { return order.size() >= 3; }));
    // Two completions and one follow-up make three entries; the extra time would let a dropped or
    // repeated callback appear as a fourth.
    SpinFor(100);
    ASSERT_EQ(order.size(), 3u);
    // Only the last place is fixed, because both workers are released together and may finish in
    // either order.
    EXPECT_EQ(order[2], QStringLiteral("after"));
    EXPECT_EQ(workThread, QThread::currentThread());
    // None running: on the next turn, not inside the call.
    bool ran = false;
    TWorkerThreads::AfterAllEnded(&context, [&] { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_TRUE(SpinUntil([&] { return ran; }));
}
