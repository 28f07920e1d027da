#pragma once

// The Synchronize screen's controller. On entering it prepares the device's
// files for upload (results of every proposal stored, all files rehashed) and
// explains the run; "Sync Now" runs the fourteen stages of a regular
// synchronization and logs every event; when the runner is done it reloads
// the local data and records the time and log of the run in the settings.
// States: Ready (after entering), Running (leaving refused), Finished.
//
// A run's end (here and at Welcome, which goes on to Home by itself and so
// shows them in a message first) takes its words on files not synchronized
// from one place (FilesNotSyncedTexts, SyncEndNotes) and makes them before
// anything of the end that may fail: with the data file held by another
// program, the words leave out only where the device copies went, and an end
// that then fails still says them beside its failure.

#include "platform/rtti/Types.h"
#include "screens/sync/SynchronizeView.h"
#include "shell/screenkit/ScreenContext.h"
#include "shell/screenkit/ViewControllerBaseImpl.h"
#include "sync/QRXSyncThread.h"

#include <QList>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <memory>
#include <optional>

class IApplicationContext;
class ISyncScreenApplication;
class TIBF_File;
namespace qern::orm {
class TObjectManager;
}

// The first line of the introduction for that many Done files.
QString SyncIntroductionCountText(int doneFiles);
// The three lines of the introduction.
QStringList SyncIntroductionLines(int doneFiles);
// The end of a run in which the failed-file store took files (named by
// client company). backups: the backups' file names in QERN/Backup, in the
// files' order; without them the text says only that a backup is kept.
// onDevice: whether the device holds each file after the run (the server's
// copy downloaded again); empty when it holds them all; none when not known.
QString FailedFilesText(const QStringList& files, const QStringList& backups = {},
                        const std::optional<QList<bool>>& onDevice = QList<bool>());
// The end of a run in which the server refused files as locked.
QString LockedFilesText(const QStringList& files, const QStringList& backups = {},
                        const std::optional<QList<bool>>& onDevice = QList<bool>());
// The end of a run that left out files whose documents do not read.
QString UnreadableFilesText(const QStringList& files, const QStringList& backups = {},
                            const std::optional<QList<bool>>& onDevice = QList<bool>());
// The end of a run that stopped after the upload removed these files from
// the device and before the download brought them back.
QString OnServerOnlyText(const QStringList& files);
// The files still on the server only after a run: those named by before (an
// OnServerOnlyText of an earlier run, or empty) and files, this run's. Empty
// when both are.
QString StillOnServerOnlyText(const QString& before, const QStringList& files);
// The OnServerOnlyText of the last run in a stored log (the settings keep the
// log of every run of one visit of the screen); empty when it has none.
QString LastRunOnServerOnlyText(const QString& storedLog);
// The ids of the files the data file holds; none when it cannot be read now
// (held by another program): the run's end still names its files then.
std::optional<QSet<QUuid>> DeviceFileIDs(qern::orm::TObjectManager& manager);
// The files the run took to the server and removed that the device does not
// hold now, by client company (none when what it holds is not known).
QStringList FilesOnServerOnly(const TQRXSyncThread& runner, const std::optional<QSet<QUuid>>& onDevice);
// The end of a run that found files which do not read as the server sent them.
QString UnreadableArrivedFilesText(const QStringList& files);
// Every file of the run that the server does not hold now, one text each
// (failed-file store, locked, not readable, and those of them the device
// keeps because the server never received them); none when it holds them all.
// onDevice: the files the device holds after the run; none when not known
// (the texts then leave out where the device copies went).
QStringList FilesNotSyncedTexts(const TQRXSyncThread& runner, const std::optional<QSet<QUuid>>& onDevice);
// What a run's end says of documents that do not read and reached the server
// nowhere: device copies the server's sound copy replaced, device copies
// removed that the server did not send again, files that arrived so from the
// server, program logos left out. manager holds the device as the run left
// it; a device that cannot be read now gets the device copies named as not
// uploaded.
QStringList SyncEndNotes(const TQRXSyncThread& runner, qern::orm::TObjectManager& manager);
// The stages of a regular synchronization, in order.
const std::vector<TQRXSyncStage>& SynchronizeStages();

class TControllerSynchronize : public TViewControllerBaseImpl {
public:
    TControllerSynchronize(ISynchronizeView& view, TScreenContext context, IApplicationContext& application,
                           ISyncScreenApplication& syncApplication);
    ~TControllerSynchronize() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;
    bool CanLeaveView() override { return canLeave; }
    bool HoldsClose() const override { return IsRunning(); }
    // A stop cancels the run in progress: it ends as after a lost connection.
    void StopHeldWork() override;

    // User actions, forwarded by the frame.
    void DoStartSync();
    void DoCancel();
    void DoCloseThisWindow();
    void DoCopyLogToClipboard();

    // The runner's events (UI thread; the worker waits meanwhile).
    void DoOnStageStart(TQRXSyncThread* sender, TQRXSyncStage lastStage, TQRXSyncStage currentStage, bool flag);
    void DoOnStageEnd(TQRXSyncThread* sender, TQRXSyncStage lastStage, TQRXSyncStage currentStage, bool flag);
    void DoOnStageProgress(TQRXSyncThread* sender, TQRXSyncStage currentStage, const QString& amessage, bool flag);
    void DoOnSyncDone(TQRXSyncThread* sender);
    // The runner's end: DoOnSyncDone, after which the run is over whatever
    // it did.
    void EndOfRun(TQRXSyncThread* sender);

    // Recomputes the results of every proposal of the file and stores them in
    // its ProposalResults. A file whose documents cannot be read keeps its
    // results and gets a log line.
    void StoreProposalResults(TIBF_File* file);

    // For tests and the frame.
    // The ids of every file on the device, Done files first (ids, not
    // entities: the run and its completion clear the object manager).
    const QList<QUuid>& CompletedCases() const { return completedCases; }
    int NumberOfClosedFiles() const { return numberOfClosedFiles; }
    TQRXSyncThread* SyncThread() const { return syncThread.get(); }
    // The log as the settings keep it: each line ended by CR LF.
    QString LogText() const;
    bool IsRunning() const { return !canLeave; }

    // Whether a run's end (its time and log) waits to be stored.
    bool HasUnstoredEnd() const;

private:
    void Log(const QString& labelText);
    // Stores the run's end owed with the log as it stands now (LastSync,
    // LastSyncLog); raises when it cannot, and the end stays owed.
    void StoreRunEnd();
    void SetProgress(const QString& text);

    ISynchronizeView& view;
    TScreenContext m_context;
    IApplicationContext& m_application;
    ISyncScreenApplication& m_syncApplication;
    QList<QUuid> completedCases;
    int numberOfClosedFiles = 0;
    bool canLeave = true;
    std::unique_ptr<TQRXSyncThread> syncThread;
    QStringList m_log;
    QString m_lastFailedLine;
    // What the run's end says of its files, made before anything of the end
    // that may fail: an end that fails still says it.
    QStringList m_endTexts;
    // The last end event reported a failure the run does not skip.
    bool m_lastEndFailed = false;
    // The files an earlier run left on the server only, as that run's end
    // named them: still away after this run unless its download went through.
    QString m_onServerOnlyBefore;
    bool m_filesDownloaded = false;
};
