#pragma once

// The one way to run work off the UI thread: the work runs once on its own
// thread, its completion handler runs on the UI thread, and the thread object
// frees itself afterwards.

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

protected:
    void run() override;

private:
    void Finished();
    TWorkerDoneHandler m_onTerminate;
};

class TWorkerThreads {
public:
    // Starts workerMethod on a new thread at once; DoOnTerminate (may be empty)
    // runs on the UI thread when it has ended, also after an exception, which is
    // caught and logged as "Exception in worker thread: " + message. The
    // returned object is valid only until DoOnTerminate has run.
    static TWorkerThread* ScheduleThread(TWorkerMethod workerMethod, TWorkerDoneHandler DoOnTerminate);
};
