#include "sync/QRXSyncThread.h"

#include "model/WorkerThread.h"
#include "platform/Exception.h"
#include "platform/LargeWork.h"
#include "sync/SyncStages.h"

#include <QCoreApplication>
#include <QThread>
#include <exception>

TQRXSyncThread::TQRXSyncThread(const QString& url, const QString& username, const QString& pwd)
    : url(url), username(username), pwd(pwd), tokenObj(std::make_unique<TQRXToken>(url))
{
    tokenObj->restClient->Cancelled = m_cancelled;
}

TQRXSyncThread::~TQRXSyncThread()
{
    if (tokenObj) {
        // On the UI thread: never wait the full request time-out here.
        tokenObj->restClient->Timeout = DestroySignOutTimeout;
        tokenObj->DeleteToken();
        tokenObj.reset();
    }
}

void TQRXSyncThread::Execute()
{
    threadReference
        = TWorkerThreads::ScheduleThread([this](TWorkerThread*) { Run(); }, [this](TWorkerThread*) { Done(); });
}

void TQRXSyncThread::Done()
{
    threadReference = nullptr;
    // The end of the run's large work follows the done handler whether it
    // saved the run's end or failed to (whoever waits for the end, a stop,
    // is told all the same); the runner may be gone by then. The run's
    // files are done with: their memory goes back. The first failure is
    // reported, as the completion's failures are.
    std::exception_ptr failure;
    try {
        if (FOnDone)
            FOnDone(this);
    } catch (...) {
        failure = std::current_exception();
    }
    qern::EndOfFileWork();
    try {
        qern::EndOfLargeWork();
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);
}

void TQRXSyncThread::Deliver(const std::function<void()>& handler)
{
    if (m_dispatch) {
        m_dispatch(handler);
        return;
    }
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        handler();
        return;
    }
    QMetaObject::invokeMethod(app, handler, Qt::BlockingQueuedConnection);
}

void TQRXSyncThread::StageStart(TQRXSyncStage last, TQRXSyncStage current, bool flag)
{
    lastStage = last;
    isSuccess = flag;
    Deliver([this, last, current, flag] {
        if (FOnStageStart)
            FOnStageStart(this, last, current, flag);
    });
}

void TQRXSyncThread::StageEnd(TQRXSyncStage last, TQRXSyncStage current, bool flag)
{
    lastStage = last;
    isSuccess = flag;
    Deliver([this, last, current, flag] {
        if (FOnStageEnd)
            FOnStageEnd(this, last, current, flag);
    });
}

void TQRXSyncThread::Progress(const QString& message, bool flag)
{
    progressMessage = message;
    isSuccess = flag;
    const TQRXSyncStage stage = currentStage;
    Deliver([this, stage, message, flag] {
        if (FOnStageProgress)
            FOnStageProgress(this, stage, message, flag);
    });
}

bool TQRXSyncThread::DisConnect()
{
    if (!tokenObj)
        return false;
    const bool result = tokenObj->DeleteToken();
    tokenObj.reset();
    return result;
}

void TQRXSyncThread::RunStageBody(TQRXSyncStage stage)
{
    const auto scripted = m_bodies.constFind(int(stage));
    if (scripted != m_bodies.constEnd()) {
        (*scripted)(*this);
        return;
    }
    TSyncStages::Run(*this, stage);
}

bool TQRXSyncThread::EndIfCancelled()
{
    if (!IsCancelled())
        return false;
    isSuccess = false;
    errorString = kSyncStoppedText;
    StageEnd(lastStage, currentStage, false);
    return true;
}

void TQRXSyncThread::Run()
{
    lastStage = currentStage = TQRXSyncStage::qrxssNone;
    try {
        for (size_t i = 0; i < executionStages.size(); ++i) {
            currentStage = executionStages[i];
            FcurrentStageIndex = int(i) + 1;
            isSuccess = false;
            int renewals = 0;
            if (EndIfCancelled())
                return;
            StageStart(lastStage, currentStage, false);
            for (;;) {
                RunStageBody(currentStage);
                // A stage the cancel made fail is neither retried nor
                // skipped: the run ends (one that finished goes on to the
                // next stage's start, which ends it).
                if (!isSuccess && EndIfCancelled())
                    return;
                if (isSuccess || currentStage == TQRXSyncStage::qrxssConnect)
                    break;
                Progress(QStringLiteral("Renew token and retry operation..."), false);
                // A successful sign-in clears errorString; the stage's own
                // error must survive it, or the end line would say nothing.
                const QString stageError = errorString;
                StageStart(currentStage, TQRXSyncStage::qrxssConnect, false);
                RunStageBody(TQRXSyncStage::qrxssConnect);
                StageEnd(currentStage, TQRXSyncStage::qrxssConnect, isSuccess);
                if (errorString.isEmpty())
                    errorString = stageError;
                ++renewals;
                isSuccess = false;
                if (renewals > 1)
                    break;
            }
            if (!isSuccess) {
                if (currentStage == TQRXSyncStage::qrxssDisConnect
                    || currentStage == TQRXSyncStage::qrxssPostDownloadActivities
                    || currentStage == TQRXSyncStage::qrxssPostUploadActivities) {
                    Progress(QStringLiteral("Operation Failed repeatedly. Issue can be ignored. Continuing..."), false);
                } else {
                    Progress(QStringLiteral("Finally failed. Cannot ignore this error."), false);
                    StageEnd(lastStage, currentStage, false);
                    return;
                }
            }
            lastStage = currentStage;
            StageEnd(lastStage, currentStage, isSuccess);
        }
    } catch (const std::exception& e) {
        // The run ends here; the end event tells the screen why.
        if (EndIfCancelled())
            return;
        isSuccess = false;
        errorString = tokenObj ? tokenObj->Redact(qern::ExceptionMessage(e)) : qern::ExceptionMessage(e);
        StageEnd(lastStage, currentStage, false);
    }
}
