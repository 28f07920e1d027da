#include "model/WorkerThread.h"

#include "platform/Exception.h"
#include "platform/Log.h"

#include <QCoreApplication>
#include <set>

namespace {

// The worker threads not yet freed; touched on the UI thread only.
std::set<TWorkerThread*>& LiveThreads()
{
    static std::set<TWorkerThread*> threads;
    return threads;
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
}

TWorkerThread::~TWorkerThread()
{
    wait();
    LiveThreads().erase(this);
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
    LogDebug(QStringLiteral("Exception in worker thread: ") + message);
}

void TWorkerThread::Finished()
{
    try {
        if (m_onTerminate)
            m_onTerminate(this);
    } catch (...) {
        deleteLater();
        throw;
    }
    deleteLater();
}

TWorkerThread* TWorkerThreads::ScheduleThread(TWorkerMethod workerMethod, TWorkerDoneHandler DoOnTerminate)
{
    auto* thread = new TWorkerThread(std::move(workerMethod), std::move(DoOnTerminate));
    thread->start();
    return thread;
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
