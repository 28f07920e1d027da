#include "screens/sync/ControllerSynchronize.h"

#include "model/ApplicationContext.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/ServiceAddress.h"
#include "platform/TextFormats.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/DocumentText.h"
#include "screens/sync/RunPassword.h"
#include "screens/sync/SyncScreenApplication.h"
#include "screens/sync/SyncStageTexts.h"
#include "services/CaseHelpers.h"
#include "services/FileStates.h"
#include "shell/screenkit/PresentationController.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <algorithm>

namespace {

using S = TQRXSyncStage;

const QString kLogLineEnd = QStringLiteral("\r\n");

QString NumberWord(int count)
{
    switch (count) {
    case 1: return QStringLiteral("one file");
    case 2: return QStringLiteral("two files");
    case 3: return QStringLiteral("three files");
    case 4: return QStringLiteral("four files");
    default: return QString::number(count) + QStringLiteral(" files");
    }
}

// Stages whose failure the runner skips; the run goes on after them.
bool IsSkippedOnFailure(TQRXSyncStage stage)
{
    return stage == S::qrxssDisConnect || stage == S::qrxssPostDownloadActivities
        || stage == S::qrxssPostUploadActivities;
}

} // namespace

QString SyncIntroductionCountText(int doneFiles)
{
    if (doneFiles <= 0)
        return QStringLiteral("There are no Done files to sync with Quendra Hub.");
    return QStringLiteral("You are about to sync ") + NumberWord(doneFiles) + QStringLiteral(" marked as Done")
        + QStringLiteral(" with Quendra Hub, and back up all other files that you are working on.");
}

QStringList SyncIntroductionLines(int doneFiles)
{
    return {SyncIntroductionCountText(doneFiles), QString(),
            QStringLiteral("After successful synchronization, all Done files will be removed from this device. The "
                           "sync process will also download new files from Quendra Hub that were assigned to you.")};
}

namespace {

const QString kBackupFolder = QStringLiteral("Documents/QERN/Backup");

// "<count> <what happened>: <names>." and where the device copies went: the
// server's copy where the device holds one again (onDevice, by file; empty:
// all; none: not known, not said), the edits since the last synchronization
// in the backups named.
QString BackedUpFilesText(const QStringList& files, const QStringList& backups,
                          const std::optional<QList<bool>>& onDevice, const QString& one, const QString& many)
{
    const QString head = QStringLiteral("%1 %2: %3.")
                             .arg(files.size())
                             .arg(files.size() == 1 ? one : many)
                             .arg(files.join(QStringLiteral(", ")));
    if (backups.size() != files.size())
        return head + QStringLiteral(" A backup of each is kept on this device.");
    QStringList here;
    QStringList gone;
    if (onDevice)
        for (qsizetype i = 0; i < files.size(); ++i)
            (onDevice->value(i, onDevice->isEmpty()) ? here : gone) << files[i];
    // Where the device copies went, when that is known; the edits' backups always.
    QString held;
    if (onDevice && gone.isEmpty())
        held = files.size() == 1 ? QStringLiteral(" This device now holds the server's copy;")
                                 : QStringLiteral(" This device now holds the server's copies;");
    else if (onDevice && here.isEmpty())
        held = files.size() == 1 ? QStringLiteral(" This device holds no copy of it now;")
                                 : QStringLiteral(" This device holds no copy of them now;");
    else if (onDevice)
        held = QStringLiteral(" This device now holds the server's copy of %1 and no copy of %2;")
                   .arg(here.join(QStringLiteral(", ")), gone.join(QStringLiteral(", ")));
    const QString the = onDevice ? QStringLiteral(" the") : QStringLiteral(" The");
    if (files.size() == 1)
        return head + held + the
            + QStringLiteral(" edits made since the last synchronization are in the backup %1/%2.")
                  .arg(kBackupFolder, backups[0]);
    QStringList named;
    for (qsizetype i = 0; i < files.size(); ++i)
        named << backups[i] + QStringLiteral(" (") + files[i] + QLatin1Char(')');
    return head + held + the
        + QStringLiteral(" edits made since the last synchronization are in the backups in %1: %2.")
              .arg(kBackupFolder, named.join(QStringLiteral(", ")));
}

// Whether the device holds each of the files; none when that is not known.
std::optional<QList<bool>> HeldOnDevice(const QList<QUuid>& ids, const std::optional<QSet<QUuid>>& onDevice)
{
    if (!onDevice)
        return std::nullopt;
    QList<bool> held;
    for (const QUuid& id : ids)
        held << onDevice->contains(id);
    return held;
}

// "<count> <what happened>: <names>." for files the server has never
// received: the device holds their only copy, so they stay.
QString KeptFilesText(const QStringList& files, const QString& one, const QString& many)
{
    return QStringLiteral("%1 %2: %3.%4")
        .arg(files.size())
        .arg(files.size() == 1 ? one : many)
        .arg(files.join(QStringLiteral(", ")))
        .arg(files.size() == 1
                 ? QStringLiteral(" The server's files do not hold it, so it stays on this device as it was.")
                 : QStringLiteral(" The server's files do not hold them, so they stay on this device as they were."));
}

} // namespace

QString FailedFilesText(const QStringList& files, const QStringList& backups,
                        const std::optional<QList<bool>>& onDevice)
{
    return BackedUpFilesText(files, backups, onDevice,
                             QStringLiteral("file could not be uploaded and went to the server's failed-file store"),
                             QStringLiteral("files could not be uploaded and went to the server's failed-file store"));
}

QString LockedFilesText(const QStringList& files, const QStringList& backups,
                        const std::optional<QList<bool>>& onDevice)
{
    return BackedUpFilesText(files, backups, onDevice,
                             QStringLiteral("file is locked on the server and could not be uploaded"),
                             QStringLiteral("files are locked on the server and could not be uploaded"));
}

QString UnreadableFilesText(const QStringList& files, const QStringList& backups,
                            const std::optional<QList<bool>>& onDevice)
{
    return BackedUpFilesText(files, backups, onDevice, QStringLiteral("file could not be read and was not uploaded"),
                             QStringLiteral("files could not be read and were not uploaded"));
}

namespace {

QString OnServerOnlyText(qsizetype count, const QString& names)
{
    return QStringLiteral("%1 %2 on the server and not on this device now; the next synchronization brings %3 back: "
                          "%4.")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("file is") : QStringLiteral("files are"))
        .arg(count == 1 ? QStringLiteral("it") : QStringLiteral("them"))
        .arg(names);
}

const QRegularExpression& OnServerOnlyPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d+) files? (is|are) on the server and not on this device now; the next synchronization "
                       "brings (it|them) back: (.+)\\.$"));
    return pattern;
}

} // namespace

QString OnServerOnlyText(const QStringList& files)
{
    return OnServerOnlyText(files.size(), files.join(QStringLiteral(", ")));
}

QString StillOnServerOnlyText(const QString& before, const QStringList& files)
{
    const QRegularExpressionMatch named = OnServerOnlyPattern().match(before);
    if (!named.hasMatch())
        return files.isEmpty() ? QString() : OnServerOnlyText(files);
    // The names are taken as they were written: a company's own comma stays.
    QString names = named.captured(4);
    if (!files.isEmpty())
        names += QStringLiteral(", ") + files.join(QStringLiteral(", "));
    return OnServerOnlyText(named.captured(1).toLongLong() + files.size(), names);
}

QString LastRunOnServerOnlyText(const QString& storedLog)
{
    // A run's log begins with its user and address.
    const QStringList lines = storedLog.split(kLogLineEnd);
    qsizetype runStart = 0;
    for (qsizetype i = lines.size() - 2; i >= 0; --i)
        if (lines[i].startsWith(QStringLiteral("User: ")) && lines[i + 1].startsWith(QStringLiteral("URL: "))) {
            runStart = i;
            break;
        }
    for (qsizetype i = lines.size() - 1; i >= runStart; --i)
        if (OnServerOnlyPattern().match(lines[i]).hasMatch())
            return lines[i];
    return QString();
}

std::optional<QSet<QUuid>> DeviceFileIDs(qern::orm::TObjectManager& manager)
{
    // Read from the data file: the stages may have cleared the objects.
    try {
        QSet<QUuid> ids;
        for (TIBF_File* file : manager.FindAll<TIBF_File>())
            ids.insert(file->ID());
        return ids;
    } catch (const std::exception& e) {
        LogWarning(QStringLiteral("The files on the device were not read at the run's end: ")
                   + qern::ExceptionMessage(e));
        return std::nullopt;
    }
}

QStringList FilesOnServerOnly(const TQRXSyncThread& runner, const std::optional<QSet<QUuid>>& onDevice)
{
    QStringList files;
    if (!onDevice)
        return files;
    for (qsizetype i = 0; i < runner.uploadedFiles.size(); ++i)
        if (!onDevice->contains(runner.uploadedFileIDs.value(i)))
            files << runner.uploadedFiles[i];
    return files;
}

QString UnreadableArrivedFilesText(const QStringList& files)
{
    return QStringLiteral("%1 %2 from the server with a part that cannot be read: %3.")
        .arg(files.size())
        .arg(files.size() == 1 ? QStringLiteral("file arrived") : QStringLiteral("files arrived"))
        .arg(files.join(QStringLiteral(", ")));
}

QStringList FilesNotSyncedTexts(const TQRXSyncThread& runner, const std::optional<QSet<QUuid>>& onDevice)
{
    QStringList texts;
    if (!runner.failedFiles.isEmpty())
        texts << FailedFilesText(runner.failedFiles, runner.failedBackups,
                                 HeldOnDevice(runner.failedFileIDs, onDevice));
    if (!runner.lockedFiles.isEmpty())
        texts << LockedFilesText(runner.lockedFiles, runner.lockedBackups,
                                 HeldOnDevice(runner.lockedFileIDs, onDevice));
    if (!runner.unreadableFiles.isEmpty())
        texts << UnreadableFilesText(runner.unreadableFiles, runner.unreadableBackups,
                                     HeldOnDevice(runner.unreadableFileIDs, onDevice));
    if (!runner.keptFailedFiles.isEmpty())
        texts << KeptFilesText(
            runner.keptFailedFiles,
            QStringLiteral("file could not be uploaded and went to the server's failed-file store"),
            QStringLiteral("files could not be uploaded and went to the server's failed-file store"));
    if (!runner.keptUnreadableFiles.isEmpty())
        texts << KeptFilesText(runner.keptUnreadableFiles,
                               QStringLiteral("file could not be read and was not uploaded"),
                               QStringLiteral("files could not be read and were not uploaded"));
    return texts;
}

QStringList SyncEndNotes(const TQRXSyncThread& runner, qern::orm::TObjectManager& manager)
{
    QStringList notes;
    // A device copy that did not read and needed no upload: when the device
    // now holds a copy that reads, the server's sound copy replaced it; when
    // it holds none, the upload's end removed it and the server did not send
    // it again; else it arrived so from the server. A file only the download
    // met arrived so. A device that cannot be read now (held by another
    // program) leaves it unknown which: the device copies are named as not
    // uploaded.
    QStringList arrivedSo;
    QStringList replaced;
    QStringList removed;
    QStringList notUploaded;
    std::optional<std::vector<TIBF_File*>> device;
    const bool deviceCopies
        = std::any_of(runner.unreadableArrivedFileIDs.begin(), runner.unreadableArrivedFileIDs.end(),
                      [](const QUuid& id) { return !id.isNull(); });
    try {
        if (deviceCopies)
            device = manager.FindAll<TIBF_File>();
    } catch (const std::exception& e) {
        LogWarning(QStringLiteral("The files on the device were not read at the run's end: ")
                   + qern::ExceptionMessage(e));
    }
    for (int i = 0; i < runner.unreadableArrivedFiles.size(); ++i) {
        const QUuid id = runner.unreadableArrivedFileIDs.value(i);
        if (id.isNull()) {
            arrivedSo << runner.unreadableArrivedFiles[i];
            continue;
        }
        if (!device) {
            notUploaded << runner.unreadableArrivedFiles[i];
            continue;
        }
        TIBF_File* now = nullptr;
        for (TIBF_File* file : *device)
            if (file->ID() == id)
                now = file;
        bool reads = false;
        try {
            reads = now && !FindUnreadableFileColumn(now);
        } catch (const std::exception&) {
            reads = false;
        }
        (reads ? replaced : now ? arrivedSo : removed) << runner.unreadableArrivedFiles[i];
    }
    const auto files = [](const QStringList& names, const QString& one, const QString& many) {
        return QStringLiteral("%1 %2 on this device could not be read and %3: %4.")
            .arg(names.size())
            .arg(names.size() == 1 ? QStringLiteral("file") : QStringLiteral("files"))
            .arg(names.size() == 1 ? one : many)
            .arg(names.join(QStringLiteral(", ")));
    };
    if (!replaced.isEmpty())
        notes << files(replaced, QStringLiteral("was replaced by the server's copy"),
                       QStringLiteral("were replaced by the server's copies"));
    if (!removed.isEmpty())
        notes << files(removed, QStringLiteral("was removed from this device; the server did not send it again"),
                       QStringLiteral("were removed from this device; the server did not send them again"));
    if (!notUploaded.isEmpty())
        notes << files(notUploaded, QStringLiteral("was not uploaded"), QStringLiteral("were not uploaded"));
    if (!arrivedSo.isEmpty())
        notes << UnreadableArrivedFilesText(arrivedSo);
    notes << runner.unreadableLogos;
    return notes;
}

const std::vector<TQRXSyncStage>& SynchronizeStages()
{
    static const std::vector<TQRXSyncStage> stages = {S::qrxssConnect,
                                                      S::qrxssGetUser,
                                                      S::qrxssPostPhotos,
                                                      S::qrxssPostFiles,
                                                      S::qrxssPostUploadActivities,
                                                      S::qrxssGetDefinitions,
                                                      S::qrxssGetPrograms,
                                                      S::qrxssGetFiles,
                                                      S::qrxssPostDownloadActivities,
                                                      S::qrxssGetPhotos,
                                                      S::qrxssUpdateAreaItems,
                                                      S::qrxssGetLogos,
                                                      S::qrxssUpdateUser,
                                                      S::qrxssDisConnect};
    return stages;
}

TControllerSynchronize::TControllerSynchronize(ISynchronizeView& view, TScreenContext context,
                                               IApplicationContext& application,
                                               ISyncScreenApplication& syncApplication)
    : view(view), m_context(context), m_application(application), m_syncApplication(syncApplication)
{ }

TControllerSynchronize::~TControllerSynchronize() = default;

void TControllerSynchronize::PrepareView()
{
    completedCases.clear();
    view.ShowIntroductionTab();
    view.SetButtonsEnabled(true);
    syncThread.reset();
}

void TControllerSynchronize::BeforeEnterView()
{
    m_syncApplication.SetSynchronizing(true);
    view.InitializeToolHeader();
    view.SetIndicators(TSyncIndicators::Idle);
    view.ShowIntroductionTab();
    view.SetButtonsEnabled(true);
    view.SetProgressText(QStringLiteral("Backing up in-progress files"));
}

void TControllerSynchronize::AfterEnterView()
{
    canLeave = true;
    m_application.CheckAnchorObject();
    // A run's end that could not be stored keeps its log here until it is.
    m_syncApplication.OwedRunEnd().TryStore(m_application);
    if (!HasUnstoredEnd()) {
        m_log.clear();
        view.ClearLog();
    }
    m_lastFailedLine.clear();
    m_syncApplication.StopCatalogLoader();

    completedCases.clear();
    auto* manager = m_context.database.ObjectManager();
    auto* anchor = manager->FindFirst<TIBF_UserExtension>();
    if (anchor) {
        const QList<TIBF_File*>& files = anchor->TransferFiles().Items();
        QList<QUuid> others;
        for (TIBF_File* file : files)
            (IsFileDone(file) ? completedCases : others).append(manager->IdOf(file));
        numberOfClosedFiles = int(completedCases.size());
        completedCases.append(others);
        for (TIBF_File* file : files)
            StoreProposalResults(file);
    } else {
        numberOfClosedFiles = 0;
    }
    m_application.RehashFiles();

    view.SetStepText(QString());
    view.SetProgressText(QString());
    view.SetIndicators(TSyncIndicators::Hidden);
    view.ShowIntroduction(SyncIntroductionLines(numberOfClosedFiles));
}

void TControllerSynchronize::StoreProposalResults(TIBF_File* file)
{
    namespace json = qern::json;
    try {
        TMeasuresEngine engine;
        engine.SetFile(file);
        // The stored text is the AllProposalResults document; each result is
        // written straight from the engine into one text. Non-finite money
        // and payback become the stored sentinel, wherever they stand.
        json::WriteOptions options;
        options.nonFinite = json::NonFiniteForm::Sentinel;
        json::TextWriter out(options);
        out.BeginObject();
        out.Key("items");
        out.BeginArray();
        if (Proposals* proposals = engine.GetProposals()) {
            for (const auto& proposal : proposals->items) {
                engine.CalculateViewItemDataForProposal(proposal->id);
                engine.CalculateSavingsAndCost(proposal->id);
                ProposalResultProjections& result = engine.ResultProjection();
                result.proposalID = proposal->id;
                result.proposalName = proposal->title;
                result.proposalDescription = proposal->assumptions;
                ProposalResultProjections::Fields().Emit(out, result);
            }
        }
        out.EndArray();
        out.EndObject();
        file->SetProposalResults(out.ToQString());
    } catch (const std::exception& e) {
        // The file keeps the results it had; the upload goes on without new
        // ones. A damaged document is named by its column.
        const std::optional<TUnreadableFileColumn> unreadable = FindUnreadableFileColumn(file);
        const QString why = unreadable
            ? QStringLiteral("its %1 does not read: %2").arg(unreadable->part, unreadable->reason)
            : qern::ExceptionMessage(e);
        Log(QStringLiteral("Proposal results of file ") + FileLogName(file) + QStringLiteral(" could not be computed: ")
            + why);
    }
}

void TControllerSynchronize::DoStartSync()
{
    // Asked before anything starts: Cancel leaves the screen as it was.
    const std::optional<QString> password = PasswordForRun(m_application, m_context.prompts);
    if (!password) {
        SetProgress(RunPasswordCancelledText());
        return;
    }
    view.SetButtonsEnabled(false);
    canLeave = false;
    // Until the run has started, a failure leaves the screen as it was: it
    // can be left, and Sync Now tried again.
    auto notStarted = qScopeGuard([this] {
        canLeave = true;
        view.SetButtonsEnabled(true);
    });
    m_lastFailedLine.clear();
    m_lastEndFailed = false;
    m_filesDownloaded = false;

    TQXSettings* settings = m_application.Settings();
    // The files the last run left on the server only: the stored log's last
    // run, or this screen's when it ran since (its end may not be stored).
    m_onServerOnlyBefore
        = LastRunOnServerOnlyText((settings ? settings->LastSyncLog().value_or(QString()) : QString()) + LogText());
    const QString url = settings ? settings->PortalURL() : QString();
    const QString user = settings ? settings->Username() : QString();
    Log(QStringLiteral("User: ") + user);
    Log(QStringLiteral("URL: ") + qern::WithoutUserInfo(url));
    Log(QStringLiteral("Date: ") + qern::FormatDateTimeC(qern::Now()));

    syncThread = m_syncApplication.NewRunner(url, user, *password);
    syncThread->SetOnStageStart([this](TQRXSyncThread* sender, TQRXSyncStage last, TQRXSyncStage current, bool flag) {
        DoOnStageStart(sender, last, current, flag);
    });
    syncThread->SetOnStageEnd([this](TQRXSyncThread* sender, TQRXSyncStage last, TQRXSyncStage current, bool flag) {
        DoOnStageEnd(sender, last, current, flag);
    });
    syncThread->SetOnStageProgress([this](TQRXSyncThread* sender, TQRXSyncStage current, const QString& message,
                                          bool flag) { DoOnStageProgress(sender, current, message, flag); });
    syncThread->SetOnDone([this](TQRXSyncThread* sender) { EndOfRun(sender); });
    syncThread->SetStages(SynchronizeStages());
    syncThread->Execute();
    notStarted.dismiss();

    view.SetIndicators(TSyncIndicators::Running);
}

void TControllerSynchronize::DoOnStageStart(TQRXSyncThread* sender, TQRXSyncStage, TQRXSyncStage currentStage, bool)
{
    const QString step = StageStepText(sender->CurrentStageIndex(), sender->StagesCount());
    view.SetStepText(step);
    Log(step);
    SetProgress(StageStartText(currentStage));
}

void TControllerSynchronize::DoOnStageProgress(TQRXSyncThread*, TQRXSyncStage currentStage, const QString& amessage,
                                               bool)
{
    SetProgress(StageProgressText(currentStage, amessage));
}

void TControllerSynchronize::DoOnStageEnd(TQRXSyncThread* sender, TQRXSyncStage, TQRXSyncStage currentStage, bool flag)
{
    m_lastEndFailed = !flag && !IsSkippedOnFailure(currentStage);
    // The download brings back every file the server holds for this device.
    if (currentStage == TQRXSyncStage::qrxssGetFiles)
        m_filesDownloaded = flag;
    if (flag) {
        SetProgress(StageEndText(currentStage));
        return;
    }
    m_lastFailedLine = LogLine(StageFailedText(sender->errorString));
    SetProgress(StageFailedText(sender->errorString));
}

void TControllerSynchronize::EndOfRun(TQRXSyncThread* sender)
{
    // Whatever the end does, the run is over: the screen can be left and the
    // window closed (a stop waiting for the run's end is carried out). An end
    // that raises (a save that fails) says so on the screen and in the log.
    const auto over = qScopeGuard([this] {
        canLeave = true;
        view.SetButtonsEnabled(true);
    });
    m_endTexts.clear();
    try {
        DoOnSyncDone(sender);
    } catch (const std::exception& e) {
        // What the end made of the run's files before it failed is said too.
        QStringList texts{kSyncEndNotSavedText, qern::ExceptionMessage(e)};
        for (const QString& text : texts)
            Log(text);
        // The log owed is the one stored: it says why the end failed, and
        // not that it is not stored yet, which is said on the screen only.
        if (TOwedSyncEnd& owed = m_syncApplication.OwedRunEnd(); owed.IsOwed()) {
            owed.Owe(*owed.End(), LogText());
            texts << kSyncLogNotStoredText;
            view.AppendLog(LogLine(kSyncLogNotStoredText));
        }
        texts << m_endTexts;
        view.SetIndicators(TSyncIndicators::Failed);
        view.ShowCompletion(QStringLiteral("Sync Failed"), texts.join(kLogLineEnd));
    }
}

void TControllerSynchronize::StopHeldWork()
{
    if (IsRunning() && syncThread)
        syncThread->Cancel();
}

void TControllerSynchronize::DoOnSyncDone(TQRXSyncThread* sender)
{
    // Owed from here: an end that fails is stored once the data file takes it.
    m_syncApplication.OwedRunEnd().Owe(TDateTime{qern::Now()}, LogText());
    // What the end says is taken from the files the device holds after the
    // run; the files the server does not hold are named in the stored log too.
    // It is made before anything of the end that may fail (a data file held
    // by another program), and said whether the rest fails or not.
    const std::optional<QSet<QUuid>> onDevice = DeviceFileIDs(*m_context.database.ObjectManager());
    const bool stopped = sender->CurrentStageIndex() < sender->StagesCount() || m_lastEndFailed;
    const QStringList onServerOnly = stopped ? FilesOnServerOnly(*sender, onDevice) : QStringList();
    // Files an earlier run left on the server only stay named until a
    // download brings them back, whatever runs stop or fail between.
    const QString onServer = StillOnServerOnlyText(m_filesDownloaded ? QString() : m_onServerOnlyBefore, onServerOnly);
    if (!onServer.isEmpty())
        Log(onServer);
    const QStringList notSynced = FilesNotSyncedTexts(*sender, onDevice);
    for (const QString& text : notSynced)
        Log(text);
    const QString arrived = SyncEndNotes(*sender, *m_context.database.ObjectManager()).join(kLogLineEnd);
    if (!arrived.isEmpty())
        Log(arrived);
    m_endTexts = QStringList{stopped ? m_lastFailedLine : QString(), onServer} + notSynced + QStringList{arrived};
    m_endTexts.removeAll(QString());
    m_context.database.ClearObjectManager();
    m_application.ReloadSettings();
    m_application.CheckAnchorObject();
    StoreRunEnd();

    view.SetButtonsEnabled(true);
    // A run that stopped early did not sync: saying "success" would hide that.
    // What it left on the server only, or in a backup, is said with it.
    if (stopped) {
        view.SetIndicators(TSyncIndicators::Failed);
        QStringList texts{m_lastFailedLine, onServer};
        texts << notSynced;
        texts.removeAll(QString());
        view.ShowCompletion(QStringLiteral("Sync Failed"), texts.join(kLogLineEnd));
    } else if (!notSynced.isEmpty()) {
        // The run went through, but these files are not in the server's files.
        QStringList texts = notSynced;
        if (!arrived.isEmpty())
            texts << arrived;
        view.ShowCompletion(QStringLiteral("Sync Incomplete"), texts.join(kLogLineEnd));
    } else {
        view.ShowCompletion(QStringLiteral("Sync Complete"), arrived.isEmpty() ? QStringLiteral("success") : arrived);
    }
    canLeave = true;
}

void TControllerSynchronize::DoCancel() { m_context.presentation.BackWithWaitMessage(kStandardWaitText); }

void TControllerSynchronize::DoCloseThisWindow()
{
    m_application.RehashFiles();
    m_context.presentation.BackWithWaitMessage(kStandardWaitText);
}

void TControllerSynchronize::DoCopyLogToClipboard() { view.CopyToClipboard(LogText()); }

void TControllerSynchronize::BeforeLeaveView()
{
    // Not stored now, it stays owed: the application tries again after
    // every leave and at the close.
    m_syncApplication.OwedRunEnd().TryStore(m_application);
    completedCases.clear();
    // Signs out when the run did not reach its sign-out.
    syncThread.reset();
}

void TControllerSynchronize::AfterLeaveView() { m_syncApplication.UpdateAreaItemLookup(); }

QString TControllerSynchronize::LogText() const
{
    QString text;
    for (const QString& line : m_log)
        text += line + kLogLineEnd;
    return text;
}

bool TControllerSynchronize::HasUnstoredEnd() const { return m_syncApplication.OwedRunEnd().IsOwed(); }

void TControllerSynchronize::StoreRunEnd()
{
    TOwedSyncEnd& owed = m_syncApplication.OwedRunEnd();
    if (!owed.IsOwed())
        return;
    owed.Owe(*owed.End(), LogText());
    owed.Store(m_application);
}

void TControllerSynchronize::Log(const QString& labelText)
{
    const QString line = LogLine(labelText);
    m_log.append(line);
    view.AppendLog(line);
}

void TControllerSynchronize::SetProgress(const QString& text)
{
    view.SetProgressText(text);
    Log(text);
}
