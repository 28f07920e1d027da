/*
 * Turns a runner's callbacks into lines of text, so a test can compare a whole run with a list of
 * strings. Run starts the runner and then waits in a local event loop, which the done callback
 * ends. A mutex guards the list, since marks may come from another thread than the callbacks.
 */
#pragma once

// Runs a synchronization runner to its end on the real worker thread and
// records its events as text.

#include "sync/QRXSyncThread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMutex>
#include <QThread>

using S = TQRXSyncStage;

inline QString Name(S stage)
{
    // The position is the enum value, so the names must stay in the order of TQRXSyncStage. A
    // value outside the list gives an empty string.
    static const QStringList names
        = {"None",        "Connect",     "GetUser",    "GetDefinitions",         "GetValueListItems",    "GetAreaItems",
           "GetPrograms", "GetFiles",    "GetPhotos",  "UpdateAreaItems",        "UpdateValueLists",     "PostFiles",
           "PostPhotos",  "RehashFiles", "DisConnect", "PostDownloadActivities", "PostUploadActivities", "GetLogos",
           "UpdateUser"};
    return names.value(int(stage));
}

// Runs a runner to its end and records every event as text, in order, with
// the bodies' own marks in between.
class Recorder {
public:
    explicit Recorder(TQRXSyncThread& runner) : m_runner(runner)
    {
        runner.SetOnStageStart([this](TQRXSyncThread*, S last, S current, bool flag) {
            Add(QString("start %1 %2 %3").arg(Name(last), Name(current)).arg(flag));
        });
        runner.SetOnStageEnd([this](TQRXSyncThread*, S last, S current, bool flag) {
            Add(QString("end %1 %2 %3").arg(Name(last), Name(current)).arg(flag));
        });
        runner.SetOnStageProgress([this](TQRXSyncThread*, S current, const QString& text, bool flag) {
            // The text is put in last, so a percent sign followed by a digit in it isn't taken for
            // a placeholder.
            Add(QString("progress %1 %2 %3").arg(Name(current)).arg(flag).arg(text));
        });
        runner.SetOnDone([this](TQRXSyncThread*) {
            Add("done");
            m_loop.quit();
        });
    }
    QStringList Run()
    {
        // The done callback has to arrive through the event loop: a quit before exec would have no
        // effect and the loop would go on waiting.
        m_runner.Execute();
        m_loop.exec();
        return Events();
    }
    void Mark(const QString& text)
    {
        QMutexLocker lock(&m_mutex);
        m_events << text;
    }
    QStringList Events() const
    {
        QMutexLocker lock(&m_mutex);
        return m_events;
    }
    bool allOnMainThread = true;

private:
    void Add(const QString& text)
    {
        if (QThread::currentThread() != QCoreApplication::instance()->thread())
            allOnMainThread = false;
        Mark(text);
    }
    TQRXSyncThread& m_runner;
    QEventLoop m_loop;
    mutable QMutex m_mutex;
    QStringList m_events;
};

// The progress texts alone.
inline QStringList ProgressTexts(const QStringList& events)
{
    QStringList texts;
    // Fields 0 to 2 are the word, the stage and the flag. "progress GetFiles 1 a b" gives "a b",
    // with its spaces kept.
    for (const QString& e : events)
        if (e.startsWith("progress "))
            texts << e.section(' ', 3);
    return texts;
}
