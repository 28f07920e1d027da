#pragma once

// The synchronization stage runner: runs an ordered list of stages against
// the server on one worker thread, renews the access token and retries a
// failing stage once, skips the harmless failures (sign-out and the activity
// stages) and stops on any other. Every stage start, progress and end is
// handed to the UI thread, and the worker waits until the handler has run.
// Despite its name it is a plain object: the worker thread comes from
// TWorkerThreads::ScheduleThread.
//
// The upload sends no file with a document that does not read: one with edits
// of its own is kept as a backup in QERN/Backup instead, and the run ends
// "Sync Incomplete" naming it and its part in the assessor's words ("Bravo
// (History of item Lamp in Hall)") and the backup's file name, as it names
// locked files and those the failed-file store took; one as the server sent it
// is neither backed up nor counted, and the end says once that it arrived so
// (or, when the server's sound copy replaced it, that it was replaced; when
// the server did not send it again, that it was removed from the device). A
// file the server has never received (IsFileOnlyOnDevice,
// services/FileStates.h) is never taken off the device by the upload: when it
// does not read, or only the failed-file store took it, it stays as it was
// with its local state (the newly created marks the upload sets in what it
// sends are put back), no backup is made, and the end names it and says the
// server's files do not hold it; the next run sends it again.
//
// A stopped run (Cancel: the REST client aborts the request in flight within
// 50 ms and refuses every later one, the sign-out included) ends as after a
// lost connection, with no retry (the upload tries neither its retry nor the
// failed-file route), its end logged as stopped. Synchronize and Welcome set
// their running flag under a guard that clears it again unless the run has
// started, and end a run through EndOfRun, whose scope guard clears the flag
// whatever the end does; the end's words are taken from the files the device
// holds after the run, and an end that raises (a save that fails) says so on
// the screen.

#include "sync/QRXToken.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class TWorkerThread;

enum class TQRXSyncStage {
    qrxssNone,
    qrxssConnect,
    qrxssGetUser,
    qrxssGetDefinitions,
    qrxssGetValueListItems,
    qrxssGetAreaItems,
    qrxssGetPrograms,
    qrxssGetFiles,
    qrxssGetPhotos,
    qrxssUpdateAreaItems,
    qrxssUpdateValueLists,
    qrxssPostFiles,
    qrxssPostPhotos,
    qrxssRehashFiles,
    qrxssDisConnect,
    qrxssPostDownloadActivities,
    qrxssPostUploadActivities,
    qrxssGetLogos,
    qrxssUpdateUser
};

class TQRXSyncThread;

// The error of a run ended by Cancel.
inline const QString kSyncStoppedText = QStringLiteral("The synchronization was stopped: the program is closing.");

// isFailed carries the success flag: true means success.
using TNotifyStage
    = std::function<void(TQRXSyncThread* sender, TQRXSyncStage lastStage, TQRXSyncStage currentStage, bool isFailed)>;
using TNotifyProgressEvent
    = std::function<void(TQRXSyncThread* sender, TQRXSyncStage currentStage, const QString& amessage, bool isFailed)>;
using TNotifyEvent = std::function<void(TQRXSyncThread* sender)>;
using TQRXStageBody = std::function<void(TQRXSyncThread& runner)>;
// Runs a handler on the UI thread and returns when it has run.
using TQRXDispatch = std::function<void(const std::function<void()>& handler)>;

class TQRXSyncThread {
public:
    TQRXSyncThread(const QString& url, const QString& username, const QString& pwd);
    // Signs out when the run did not pass DisConnect (or never ran).
    ~TQRXSyncThread();
    TQRXSyncThread(const TQRXSyncThread&) = delete;
    TQRXSyncThread& operator=(const TQRXSyncThread&) = delete;

    void SetStages(const std::vector<TQRXSyncStage>& stages) { executionStages = stages; }
    // Starts the run on a new worker thread and returns at once. OnDone runs
    // on the UI thread once the worker has ended.
    void Execute();
    // The run itself, on the calling thread (Execute's worker body).
    void Run();

    // Any thread: the request in flight is aborted and the run ends as after
    // a lost connection (the stage fails, no retry, what earlier stages
    // finished stays), with kSyncStoppedText as its error. The sign-out of
    // the destructor is not sent either.
    void Cancel() { m_cancelled->store(true); }
    bool IsCancelled() const { return m_cancelled->load(); }

    int CurrentStageIndex() const { return FcurrentStageIndex; }
    int StagesCount() const { return int(executionStages.size()); }
    void SetOnStageStart(TNotifyStage handler) { FOnStageStart = std::move(handler); }
    void SetOnStageEnd(TNotifyStage handler) { FOnStageEnd = std::move(handler); }
    void SetOnStageProgress(TNotifyProgressEvent handler) { FOnStageProgress = std::move(handler); }
    void SetOnDone(TNotifyEvent handler) { FOnDone = std::move(handler); }

    // ---- For the stage bodies (worker thread).
    // Stores the flag into isSuccess and hands the message to the UI thread.
    void Progress(const QString& message, bool flag);
    TQRXToken* Connection() const { return tokenObj.get(); }
    // Signs out and frees the connection (DisConnect).
    bool DisConnect();
    TQRXSyncStage CurrentStage() const { return currentStage; }
    const QString& UserName() const { return username; }
    const QString& Password() const { return pwd; }
    // The body that runs for a stage.
    void RunStageBody(TQRXSyncStage stage);

    // ---- Test and application hooks.
    // Replaces the body of a stage (tests script the bodies).
    void SetStageBody(TQRXSyncStage stage, TQRXStageBody body) { m_bodies.insert(int(stage), std::move(body)); }
    // How events reach the UI thread: a blocking queued call by default.
    void SetDispatch(TQRXDispatch dispatch) { m_dispatch = std::move(dispatch); }
    // How long the sign-out of the destructor may take.
    int DestroySignOutTimeout = 5000;

    bool isSuccess = false;
    QString errorString;
    QStringList notificationMessages;
    // The files the server's failed-file store took instead of a regular
    // upload, by client company: gone from the device (a backup stays), so
    // the run's end names them.
    QStringList failedFiles;
    // The files the server refused as locked (409), by client company: gone
    // from the device too, a backup kept.
    QStringList lockedFiles;
    // The files not uploaded because a document of theirs does not read, each
    // as "company (part)": gone from the device, a backup kept.
    QStringList unreadableFiles;
    // The backups' file names (in QERN/Backup) of the three lists above, in
    // their order.
    QStringList failedBackups;
    QStringList lockedBackups;
    QStringList unreadableBackups;
    // The ids of the files of the three lists above, in their order: the
    // run's end tells from the files the device holds then whether the
    // server's copy came back.
    QList<QUuid> failedFileIDs;
    QList<QUuid> lockedFileIDs;
    QList<QUuid> unreadableFileIDs;
    // The files the server took that were not Done, by client company, and
    // their ids: the upload's end removes them from the device and the
    // download brings them back, so a run stopped between the two leaves
    // them on the server only.
    QStringList uploadedFiles;
    QList<QUuid> uploadedFileIDs;
    // Files made on this device that the server has never received and this
    // run could not send (a document does not read, or only the failed-file
    // store took them): they stay on the device as they were, their states
    // too, and no backup is made. Named as in unreadableFiles and failedFiles.
    QStringList keptUnreadableFiles;
    QStringList keptFailedFiles;
    // Files that do not read as the server sent them (nothing to upload, no
    // backup), each as "company (part)".
    QStringList unreadableArrivedFiles;
    // Their ids, in the same order: the run's end tells from the files the
    // device holds then whether the server's copy replaced an unreadable one.
    QList<QUuid> unreadableArrivedFileIDs;
    // Logo lists that do not read (left out, the run goes on), each as a
    // sentence naming its owner.
    QStringList unreadableLogos;
    bool isConnected = false;
    QStringList fileIDs;
    QStringList fileTypes;

private:
    void StageStart(TQRXSyncStage last, TQRXSyncStage current, bool flag);
    void StageEnd(TQRXSyncStage last, TQRXSyncStage current, bool flag);
    // The worker's completion, on the UI thread: the done handler, then the end of the large work.
    void Done();
    void Deliver(const std::function<void()>& handler);

    QString url;
    QString username;
    QString pwd;
    TWorkerThread* threadReference = nullptr;
    TQRXSyncStage lastStage = TQRXSyncStage::qrxssNone;
    TQRXSyncStage currentStage = TQRXSyncStage::qrxssNone;
    int FcurrentStageIndex = 0;
    QString progressMessage;
    std::vector<TQRXSyncStage> executionStages;
    std::unique_ptr<TQRXToken> tokenObj;
    TNotifyStage FOnStageStart;
    TNotifyStage FOnStageEnd;
    TNotifyProgressEvent FOnStageProgress;
    TNotifyEvent FOnDone;
    QHash<int, TQRXStageBody> m_bodies;
    TQRXDispatch m_dispatch;
    // Shared with the connection's client, which aborts its call when set.
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    // Ends the run when it was cancelled: the stage's end says it stopped.
    bool EndIfCancelled();
};
