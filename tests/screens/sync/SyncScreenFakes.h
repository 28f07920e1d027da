#pragma once

// Fakes for the Synchronize screen's controller: a view that records what it
// was told, and an application whose runners run scripted stage bodies and
// hand their events over by a direct call.

#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "screens/sync/SyncScreenApplication.h"
#include "screens/sync/SynchronizeView.h"
#include "sync/QRXSyncThread.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <functional>

class FakeSynchronizeView : public ISynchronizeView {
public:
    void InitializeToolHeader() override { ++headerInitializations; }
    void SetIndicators(TSyncIndicators state) override { indicators = state; }
    void SetButtonsEnabled(bool enabled) override { buttonsEnabled = enabled; }
    void SetStepText(const QString& text) override { step = text; }
    void SetProgressText(const QString& text) override { progress = text; }
    void ShowIntroduction(const QStringList& lines) override { introduction = lines; }
    void ShowIntroductionTab() override { completionShown = false; }
    void ShowCompletion(const QString& title, const QString& detail) override
    {
        completionShown = true;
        completionTitle = title;
        completionDetail = detail;
    }
    void ClearLog() override { log.clear(); }
    void AppendLog(const QString& line) override { log << line; }
    void CopyToClipboard(const QString& text) override { clipboard = text; }

    int headerInitializations = 0;
    TSyncIndicators indicators = TSyncIndicators::Idle;
    bool buttonsEnabled = false;
    QString step;
    QString progress;
    QStringList introduction;
    bool completionShown = false;
    QString completionTitle;
    QString completionDetail;
    QStringList log;
    QString clipboard;
};

// An address on which nothing listens: a runner's sign-out fails at once.
inline QString RefusingAddress()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1").arg(port);
}

class FakeSyncScreenApplication : public ISyncScreenApplication {
public:
    using TScript = std::function<void(TQRXSyncThread& runner)>;

    void SetSynchronizing(bool value) override { synchronizing = value; }
    void StopCatalogLoader() override { ++loaderStops; }
    void UpdateAreaItemLookup() override { ++lookupUpdates; }
    std::unique_ptr<TQRXSyncThread> NewRunner(const QString& url, const QString& user, const QString& password) override
    {
        runnerURL = url;
        runnerUser = user;
        runnerPassword = password;
        auto runner = std::make_unique<TQRXSyncThread>(RefusingAddress(), user, password);
        runner->DestroySignOutTimeout = 200;
        if (directDispatch)
            runner->SetDispatch([](const std::function<void()>& handler) { handler(); });
        // Every stage succeeds quietly unless the script says otherwise.
        for (int stage = int(TQRXSyncStage::qrxssConnect); stage <= int(TQRXSyncStage::qrxssUpdateUser); ++stage)
            runner->SetStageBody(TQRXSyncStage(stage), [](TQRXSyncThread& r) {
                r.errorString.clear();
                r.isSuccess = true;
            });
        if (script)
            script(*runner);
        return runner;
    }
    TOwedSyncEnd& OwedRunEnd() override { return owedRunEnd; }

    TScript script;
    TOwedSyncEnd owedRunEnd;
    // Off: events reach the UI thread by a blocking queued call, as in the
    // application (needed when a frame shows them).
    bool directDispatch = true;
    bool synchronizing = false;
    int loaderStops = 0;
    int lookupUpdates = 0;
    QString runnerURL;
    QString runnerUser;
    QString runnerPassword;
};

// Runs the event loop until done says so (a hung run fails the test after 30 s).
inline bool WaitFor(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(30000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}
