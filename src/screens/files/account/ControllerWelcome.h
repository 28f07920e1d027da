#pragma once

// The Welcome screen's controller: the first screen of a device without a
// complete first synchronization. The user gives user name, password and
// service address; "Finalize Account Setup" runs the first synchronization,
// which downloads only what the device still lacks (the stage list follows
// the download flags of the sync state), so a run that broke off resumes.
// When the five required parts are there the first synchronization is marked
// done and Home follows one second later.
// States: Entry (inputs on, progress hidden), Running (leaving refused),
// Failed (inputs on, failure text, leaving allowed), Done (Home next).

#include "screens/files/account/WelcomeView.h"
#include "shell/screenkit/Scheduler.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"
#include "sync/QRXSyncThread.h"

#include <QStringList>
#include <memory>
#include <vector>

class IApplicationContext;
class IFileScreenApplication;
class ISyncScreenApplication;
class TQXSyncState;

// The stages of a first synchronization for the download flags of state (a
// missing state counts as nothing downloaded yet).
std::vector<TQRXSyncStage> WelcomeStages(const TQXSyncState* state);
// True when the definitions, catalog, programs, files and photos are all there.
bool IsFirstSyncComplete(const TQXSyncState* state);
// "Failed: " and the first part that is missing, the connection first.
QString WelcomeFailureText(bool isConnected, const QString& errorString, const TQXSyncState* state);

class TControllerWelcome : public TViewControllerBaseImpl {
public:
    TControllerWelcome(IWelcomeView& view, TScreenContext context, IApplicationContext& application,
                       ISyncScreenApplication& syncApplication, IFileScreenApplication& files);
    ~TControllerWelcome() override;

    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    bool CanLeaveView() override { return canLeave; }
    bool HoldsClose() const override { return IsRunning(); }
    // A stop cancels the run in progress: it ends as after a lost connection.
    void StopHeldWork() override;

    // User actions, forwarded by the frame.
    void DoFinalizeAccountSetup();
    void DoCopyLogToClipboard();
    // After the delay of a successful run (and "Continue", never shown).
    void DoGoHome();

    // Signs in and downloads what the sync state says is missing.
    void StartInitialSync();

    // The runner's events (UI thread; the worker waits meanwhile).
    void DoOnStageStart(TQRXSyncThread* sender, TQRXSyncStage lastStage, TQRXSyncStage currentStage, bool flag);
    void DoOnStageEnd(TQRXSyncThread* sender, TQRXSyncStage lastStage, TQRXSyncStage currentStage, bool flag);
    void DoOnStageProgress(TQRXSyncThread* sender, TQRXSyncStage currentStage, const QString& amessage, bool flag);
    void DoOnSyncDone(TQRXSyncThread* sender);
    // The runner's end: DoOnSyncDone, after which the run is over whatever
    // it did.
    void EndOfRun(TQRXSyncThread* sender);

    // For tests and the frame.
    TQRXSyncThread* SyncThread() const { return syncThread.get(); }
    // The log as the settings keep it: each line ended by CR LF.
    QString LogText() const;
    // A run started and its completion has not come yet.
    bool IsRunning() const { return m_running; }

private:
    void EnableInputs() { view.SetInputsEnabled(true); }
    void DisableInputs() { view.SetInputsEnabled(false); }
    void Log(const QString& labelText);
    void SetStep2(const QString& text);

    IWelcomeView& view;
    TScreenContext m_context;
    IApplicationContext& m_application;
    ISyncScreenApplication& m_syncApplication;
    IFileScreenApplication& m_files;
    // The one-second wait before Home; cancelled on entering.
    TPostedWork delayTimer;
    bool canLeave = true;
    bool m_running = false;
    std::unique_ptr<TQRXSyncThread> syncThread;
    // Kept across attempts: the settings get the whole log each time.
    QStringList m_log;
    // What the run's end says of its files, made before anything of the end
    // that may fail: an end that fails still says it.
    QStringList m_endNotes;
};
