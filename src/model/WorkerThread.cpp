#include "model/WorkerThread.h"

#include "platform/Exception.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <QPointer>
#include <set>
#include <utility>
#include <vector>

namespace {

// The worker threads not yet freed; touched on the UI thread only.
std::set<TWorkerThread*>& LiveThreads()
{
    static std::set<TWorkerThread*> threads;
    return threads;
}

// The worker threads whose completion has not run yet, and the work that
// waits for none to be left; touched on the UI thread only.
std::set<TWorkerThread*>& UnendedThreads()
{
    static std::set<TWorkerThread*> threads;
    return threads;
}

std::vector<std::pair<QPointer<QObject>, std::function<void()>>>& WorkAfterAllEnded()
{
    static std::vector<std::pair<QPointer<QObject>, std::function<void()>>> work;
    return work;
}

void PostWorkAfterAllEnded()
{
    if (!UnendedThreads().empty())
        return;
    auto due = std::exchange(WorkAfterAllEnded(), {});
    for (auto& [context, work] : due)
        if (context)
            QMetaObject::invokeMethod(context.data(), std::move(work), Qt::QueuedConnection);
}

} // namespace

TWorkerThread::TWorkerThread(TWorkerMethod method, TWorkerDoneHandler onTerminate)
    : workerMethod(std::move(method)), m_onTerminate(std::move(onTerminate))
{
    // The completion runs in the UI thread's event loop (the context object
    // lives there), then the thread object is deleted.
    QObject::connect(
        this, &QThread::finished, QCoreApplication::instance(), [this] { Finished(); }, Qt::QueuedConnection);
    LiveThreads().insert(this);
    UnendedThreads().insert(this);
}

TWorkerThread::~TWorkerThread()
{
    wait();
    LiveThreads().erase(this);
    if (UnendedThreads().erase(this))
        PostWorkAfterAllEnded();
}

void TWorkerThread::run()
{
    try {
        if (workerMethod)
            workerMethod(this);
    } catch (const std::exception& e) {
        Fail(qern::ExceptionMessage(e));
    } catch (...) {
        Fail(QStringLiteral("unknown exception"));
    }
}

void TWorkerThread::Fail(const QString& message)
{
    m_failed = true;
    m_failureMessage = message;
    LogWarning(QStringLiteral("Exception in worker thread: ") + message);
}

void TWorkerThread::Finished()
{
    const auto ended = [this] {
        UnendedThreads().erase(this);
        PostWorkAfterAllEnded();
        deleteLater();
    };
    try {
        if (m_onTerminate)
            m_onTerminate(this);
    } catch (...) {
        ended();
        throw;
    }
    ended();
}

TWorkerThread* TWorkerThreads::ScheduleThread(TWorkerMethod workerMethod, TWorkerDoneHandler DoOnTerminate)
{
    auto* thread = new TWorkerThread(std::move(workerMethod), std::move(DoOnTerminate));
    thread->start();
    return thread;
}

void TWorkerThreads::AfterAllEnded(QObject* context, std::function<void()> work)
{
    WorkAfterAllEnded().emplace_back(context, std::move(work));
    PostWorkAfterAllEnded();
}

void TWorkerThreads::FinishAll()
{
    // A thread has posted its completion by the time wait() returns.
    const std::set<TWorkerThread*> running = LiveThreads();
    for (TWorkerThread* thread : running)
        thread->wait();
    if (QCoreApplication* app = QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
