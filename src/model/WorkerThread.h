#pragma once

// The one way to run work off the UI thread: the work runs once on its own
// thread, its completion handler runs on the UI thread, and the thread object
// frees itself afterwards.

#include <QString>
#include <QThread>
#include <functional>

class TWorkerThread;

using TWorkerMethod = std::function<void(TWorkerThread* threadReference)>;
using TWorkerDoneHandler = std::function<void(TWorkerThread* sender)>;

class TWorkerThread : public QThread {
public:
    TWorkerThread(TWorkerMethod workerMethod, TWorkerDoneHandler onTerminate);
    ~TWorkerThread() override;

    TWorkerMethod workerMethod;

    // Whether the work ended with an exception, and its message ("unknown
    // exception" for one that is no standard exception). Read them in the
    // completion handler.
    bool Failed() const { return m_failed; }
    const QString& FailureMessage() const { return m_failureMessage; }

protected:
    void run() override;

private:
    void Finished();
    void Fail(const QString& message);

    TWorkerDoneHandler m_onTerminate;
    // Written by the worker before it ends, read on the UI thread after the
    // finished signal: the thread's end orders the two.
    bool m_failed = false;
    QString m_failureMessage;
};

class TWorkerThreads {
public:
    // Starts workerMethod on a new thread at once; DoOnTerminate (may be empty)
    // runs on the UI thread when it has ended, also after an exception, which is
    // caught, logged as "Exception in worker thread: " + message and handed to
    // the handler through Failed() and FailureMessage(). The
    // returned object is valid only until DoOnTerminate has run.
    static TWorkerThread* ScheduleThread(TWorkerMethod workerMethod, TWorkerDoneHandler DoOnTerminate);
    // Runs work on the UI thread, in its event loop, once no worker thread
    // runs and every completion handler has run: on the next turn when none
    // runs now. Work whose context is destroyed first is dropped. Call on the
    // UI thread.
    static void AfterAllEnded(QObject* context, std::function<void()> work);
    // The last step of a shut-down, on the UI thread once the event loop has
    // ended: waits for every worker still running, then runs the completions
    // still due and frees the thread objects, so no thread outlives the
    // program's objects.
    static void FinishAll();
};
