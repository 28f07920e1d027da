#include "model/WorkerThread.h"

#include "platform/Exception.h"
#include "platform/Log.h"

#include <QCoreApplication>

TWorkerThread::TWorkerThread(TWorkerMethod method, TWorkerDoneHandler onTerminate)
    : workerMethod(std::move(method)), m_onTerminate(std::move(onTerminate))
{
    // The completion runs in the UI thread's event loop (the context object
    // lives there), then the thread object is deleted.
    QObject::connect(
        this, &QThread::finished, QCoreApplication::instance(), [this] { Finished(); }, Qt::QueuedConnection);
}

TWorkerThread::~TWorkerThread() { wait(); }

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
