/*
 * Sends the device's files, photos and activity records to the server and then clears the files
 * from the device. PostFiles sets unreadable files apart, sends the others with one retry and then
 * the failed-file store as a fallback, and removes files locally only when the whole loop ended
 * well. It leaves fileIDs and fileTypes in the runner, two parallel lists that PostActivities
 * walks, so the activities must come after the transfer they report. PostPhotos finds its names
 * through the files in the database, so it has nothing to send for files that PostFiles has
 * already removed.
 */
#include "sync/SyncStages.h"

#include "model/ApplicationContext.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "model/json/QuendraJSONSerializer.h"
#include "platform/Clock.h"
#include "platform/Exception.h"
#include "platform/SafePath.h"
#include "platform/TextFormats.h"
#include "services/CaseHelpers.h"
#include "services/FileStates.h"
#include "sync/QRXFileActivities.h"
#include "sync/QRXFiles.h"
#include "sync/QRXPhotos.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <algorithm>

namespace {

QString Counter(int k, int n) { return QStringLiteral("(%1 of %2)").arg(k).arg(n); }

// A locked file, or one only the failed-file store took, is removed from the
// device although the server's file does not hold it: its entity JSON goes to
// "QERN/Backup" first, so no work is lost. Answers the backup's file name.
QString BackupFile(TIBF_File* file)
{
    const QUuid id = LocalDatabase()->ObjectManager()->IdOf(file);
    const QString folder = GetDataFolder() + QStringLiteral("/Backup");
    if (!QDir().mkpath(folder))
        throw qern::EInOutError(QStringLiteral("Cannot create folder ") + folder);
    const QString stamp = qern::QDateTimeFromDateTime(qern::Now()).toString(QStringLiteral("yyyyMMddHHmmss"));
    // The id without its braces, a dash and a stamp of fourteen digits, year first, so the backups
    // of one file sort by time.
    const QString name = qern::GuidToString(id).remove(QLatin1Char('{')).remove(QLatin1Char('}')) + QLatin1Char('-')
        + stamp + QStringLiteral(".json");
    // A backup appears under its name only when it is complete. A failure throws, which ends
    // PostFiles before it removes anything, so a file whose backup could not be written is still
    // on the device.
    QSaveFile out(qern::JoinPlainFileName(folder, name));
    TQuendraJsonSerializer serializer;
    if (!out.open(QIODevice::WriteOnly) || out.write(serializer.ToJsonUtf8(file)) < 0 || !out.commit())
        throw qern::EInOutError(QStringLiteral("Cannot write ") + out.fileName());
    return name;
}

// Answers empty text when the file has no client info, which EndName then replaces with the id.
QString CompanyOf(TIBF_File* file)
{
    TIBF_ClientInfo* client = file->ClientInfo();
    return client ? client->Company() : QString();
}

// How the run's end names a file: its client company, else the given id.
QString EndName(TIBF_File* file, const QString& id)
{
    const QString company = CompanyOf(file);
    return company.isEmpty() ? id : company;
}

// The upload marks the file's newly created areas and items active before it
// sends them; a file that stays on the device gets its Histories back.
struct TStoredHistories {
    // The pointers own nothing: they lead back to the objects whose Histories were copied, and are
    // usable only while those objects live.
    std::vector<std::pair<TIBF_Area*, Nullable<QString>>> areas;
    std::vector<std::pair<TIBF_AreaItem*, Nullable<QString>>> items;
};

TStoredHistories HistoriesOf(TIBF_File* file)
{
    TStoredHistories histories;
    for (TIBF_Area* area : file->Areas()) {
        histories.areas.emplace_back(area, area->History());
        for (TIBF_AreaItem* item : area->AreaItems())
            histories.items.emplace_back(item, item->History());
    }
    return histories;
}

// Sets the copied values as they were, null included, so an area without a History before the send
// has none again. It changes the objects in memory and saves nothing itself.
void PutBack(const TStoredHistories& histories)
{
    for (const auto& [area, history] : histories.areas)
        area->SetHistory(history);
    for (const auto& [item, history] : histories.items)
        item->SetHistory(history);
}

// Removes every file of the anchor but those that stay, with its state; the
// files that stay keep theirs.
void RemoveFilesBut(TIBF_UserExtension* anchor, const QList<TIBF_File*>& staying)
{
    auto* manager = LocalDatabase()->ObjectManager();
    // Files are compared by pointer below, but a state knows its file only by FileOid, so the ids
    // are needed as well.
    QSet<QUuid> stayingIDs;
    for (TIBF_File* file : staying)
        stayingIDs.insert(file->ID());
    TObjectList<TIBF_File>& files = anchor->TransferFiles();
    // Runs backwards because a deletion moves the later entries down. With A, B, C and B staying,
    // i = 2 removes C, i = 1 passes B and i = 0 removes A; a forward loop would step over the
    // entry after each deletion.
    for (int i = files.Count() - 1; i >= 0; --i) {
        TIBF_File* file = files.At(i);
        if (staying.contains(file))
            continue;
        // Off the anchor's list first, so the list does not refer to a removed object.
        files.Delete(i);
        manager->Remove(file);
    }
    if (TQXSettings* settings = TSyncStages::Settings()) {
        TObjectList<TQXFileState>& states = settings->FileStates();
        for (int i = states.Count() - 1; i >= 0; --i) {
            TQXFileState* state = states.At(i);
            // A state without a FileOid is looked up as the null id and goes, unless a staying
            // file has that id. A null entry is taken off the list too, but there is no object to
            // hand to the manager.
            if (state && stayingIDs.contains(state->FileOid().value_or(QUuid())))
                continue;
            states.Delete(i);
            if (state)
                manager->Remove(state);
        }
    }
}

} // namespace

// Each readable file goes through up to three steps: a send, a second send after a new sign-in,
// and the failed-file store. It ends as sent, as kept on the device or as a backup. When the store
// refuses it too, or the run is stopped after a failed send, the loop ends with isSuccess false
// and no file is removed, not even those already sent.
void TSyncStages::PostFiles(TQRXSyncThread& runner)
{
    if (!RequireConnection(runner))
        return;
    runner.isSuccess = true;
    // The lists below are only appended to, so what an earlier run left must go first. fileIDs and
    // fileTypes have to be emptied together, since PostActivities pairs them by index.
    runner.fileIDs.clear();
    runner.fileTypes.clear();
    runner.failedFiles.clear();
    runner.lockedFiles.clear();
    runner.unreadableFiles.clear();
    runner.failedBackups.clear();
    runner.lockedBackups.clear();
    runner.unreadableBackups.clear();
    runner.failedFileIDs.clear();
    runner.lockedFileIDs.clear();
    runner.unreadableFileIDs.clear();
    runner.uploadedFiles.clear();
    runner.uploadedFileIDs.clear();
    runner.unreadableArrivedFiles.clear();
    runner.unreadableArrivedFileIDs.clear();
    runner.keptUnreadableFiles.clear();
    runner.keptFailedFiles.clear();
    IApplicationContext* context = AppContext();
    if (!context->AnchorObject())
        context->CheckAnchorObject();
    TIBF_UserExtension* anchor = context->AnchorObject();
    // A file with a document that does not read, wherever it lies, is not
    // sent: with edits of its own it is kept as a backup and leaves the
    // device with the others, and the run's end names it. One as the server
    // sent it holds nothing of the assessor's: no backup, only a note. One
    // the server has never received holds the only copy: it stays.
    QList<TIBF_File*> transferFiles;
    // Decides how the stage ends: while it is empty all the files are cleared from the device,
    // otherwise RemoveFilesBut spares the ones in it.
    QList<TIBF_File*> staying;
    for (TIBF_File* file : anchor->TransferFiles().Items()) {
        const std::optional<TUnreadableFileColumn> unreadable = FindUnreadableFileColumn(file);
        if (!unreadable) {
            transferFiles << file;
            continue;
        }
        LogUnreadableFileColumn(QStringLiteral("Uploading Files"), file, *unreadable);
        const QString name = UnreadableFileText(file, *unreadable);
        // Such a file lands in neither list: it is not sent, and it leaves the device with the
        // others once the stage succeeds.
        if (!TQRXFiles::IsUploadNeeded(file)) {
            runner.unreadableArrivedFiles << name;
            runner.unreadableArrivedFileIDs << file->ID();
            runner.Progress(name + QStringLiteral(": does not read as the server sent it"), true);
            continue;
        }
        if (IsFileOnlyOnDevice(file)) {
            staying << file;
            runner.keptUnreadableFiles << name;
            runner.Progress(name + QStringLiteral(": not uploaded, it does not read; it stays on this device"), true);
            continue;
        }
        runner.unreadableBackups << BackupFile(file);
        runner.unreadableFiles << name;
        runner.unreadableFileIDs << file->ID();
        runner.Progress(name + QStringLiteral(": not uploaded, it does not read"), true);
    }
    {
        // Lives in a block of its own, so the client is gone before the local removal begins.
        TQRXFiles client(runner.Connection());
        // The counter counts the files the server gets.
        const int n = int(std::count_if(transferFiles.begin(), transferFiles.end(), TQRXFiles::IsUploadNeeded));
        int k = 0;
        // Books a file that the server answered with success. Success can still carry a text: with
        // 409 the file is locked, gets a backup and is not listed as uploaded; with another code
        // the text is only passed on as a message. A 409 without a text does not count as locked.
        // Id and type are listed in each of these cases, so PostActivities reports locked files as
        // well.
        auto record = [&](TIBF_File* file, const QString& id, const QString& typeName, int responseCode) {
            const bool locked = !runner.errorString.isEmpty() && responseCode == 409;
            if (!locked && !IsFileDone(file)) {
                runner.uploadedFiles << EndName(file, id);
                runner.uploadedFileIDs << file->ID();
            }
            if (!runner.errorString.isEmpty()) {
                if (locked) {
                    runner.lockedBackups << BackupFile(file);
                    runner.lockedFiles << EndName(file, id);
                    runner.lockedFileIDs << file->ID();
                }
                const QString line = CompanyOf(file) + QStringLiteral(": ") + runner.errorString;
                runner.notificationMessages << line;
                runner.Progress(line, true);
            }
            runner.fileIDs << id;
            runner.fileTypes << typeName;
        };
        for (TIBF_File* file : transferFiles) {
            // PostOrPutFile is called for every readable file, but the counter moves only for
            // those that need an upload: of five files with two changed, it shows "(1 of 2)" and
            // "(2 of 2)".
            if (TQRXFiles::IsUploadNeeded(file))
                runner.Progress(Counter(++k, n), runner.isSuccess);
            const QString typeName = EnumInfoFor(TEnumFileType{}).names.value(int(file->FileType()));
            const bool onlyOnDevice = IsFileOnlyOnDevice(file);
            // Copied once, before the first send, and not again before the retry: by then the
            // first send may have altered the Histories.
            const TStoredHistories histories = onlyOnDevice ? HistoriesOf(file) : TStoredHistories();
            int responseCode = 0;
            QString id;
            // Must be empty before the send, because record takes any text left here as the
            // server's word on this file, and together with a 409 as a lock.
            runner.errorString.clear();
            runner.isSuccess = client.PostOrPutFile(file, responseCode, runner.errorString, id);
            if (runner.isSuccess) {
                record(file, id, typeName, responseCode);
                continue;
            }
            // After a stop nothing more is tried (no retry, no failed-file
            // route): the file stays on the device as it was.
            if (runner.IsCancelled()) {
                if (onlyOnDevice)
                    PutBack(histories);
                break;
            }
            runner.Progress(runner.errorString, false);
            runner.Progress(QStringLiteral("Retrying to send file"), false);
            // A new sign-in, in case the old one is what made the send fail. Its outcome is shown
            // as progress but decides nothing: the second send below sets isSuccess and
            // errorString again.
            Connect(runner);
            runner.Progress(Counter(k, n), runner.isSuccess);
            runner.errorString.clear();
            responseCode = 0;
            runner.isSuccess = client.PostOrPutFile(file, responseCode, runner.errorString, id);
            if (runner.isSuccess) {
                record(file, id, typeName, responseCode);
                continue;
            }
            // Asked again because the stop may have come during the sign-in or the second send.
            if (runner.IsCancelled()) {
                if (onlyOnDevice)
                    PutBack(histories);
                break;
            }
            runner.Progress(QStringLiteral("Retry failed for fileID: ") + id
                                + QStringLiteral(". Posting to FailedFile controller. Error was: ")
                                + runner.errorString,
                            false);
            // The upload's own refusal is what stopped the file: the run's
            // end says it first, the failed-file store's after it.
            const QString uploadError = runner.errorString;
            runner.errorString.clear();
            QString failedID;
            runner.isSuccess = client.PutFailedFile(file, responseCode, runner.errorString, failedID);
            if (!runner.isSuccess) {
                runner.Progress(QStringLiteral("Posting to FailedFile controller failed with message: ")
                                    + runner.errorString,
                                false);
                // With "A" from the upload and "B" from the store, the text becomes "A; posting it
                // to the failed-file store failed too: B". If the store gave no text it is "A"
                // alone, and if the upload gave none it stays "B".
                if (!uploadError.isEmpty())
                    runner.errorString = runner.errorString.isEmpty() ? uploadError
                                                                      : uploadError
                            + QStringLiteral("; posting it to the failed-file store failed too: ") + runner.errorString;
                if (onlyOnDevice)
                    PutBack(histories);
                break;
            }
            runner.Progress(QStringLiteral("Posting to FailedFile controller was successful"), true);
            if (onlyOnDevice) {
                // The server's files do not hold it: the device's copy is the
                // one the next synchronization sends.
                PutBack(histories);
                staying << file;
                runner.keptFailedFiles << EndName(file, id);
                continue;
            }
            // The store has taken the file, so isSuccess is true and the loop goes on. The id goes
            // to failedFileIDs and not to fileIDs, so no activity is posted for it.
            runner.failedBackups << BackupFile(file);
            runner.failedFiles << EndName(file, id);
            runner.failedFileIDs << file->ID();
        }
    }
    // The two ways to clear the device, both only after a loop that ended well. With files
    // staying, the others go together with their states; with none staying, the file states are
    // cleared as a whole and then the files.
    if (runner.isSuccess && !staying.isEmpty()) {
        InTransaction([&] {
            RemoveFilesBut(anchor, staying);
            context->SaveAnchor();
        });
        Reload(true);
    } else if (runner.isSuccess) {
        // Cleared and saved before the reload: it reads the settings anew, and states still stored
        // would come back with them.
        ClearFileStates();
        SaveSettings();
        LocalDatabase()->ClearSpecificBOList<TQXFileState>();
        Reload(true);
        // Fetched again because the reload has checked the anchor and may have put another object
        // in its place.
        anchor = context->AnchorObject();
        InTransaction([&] {
            auto* manager = LocalDatabase()->ObjectManager();
            TObjectList<TIBF_File>& files = anchor->TransferFiles();
            for (int i = files.Count() - 1; i >= 0; --i) {
                TIBF_File* file = files.At(i);
                files.Delete(i);
                manager->Remove(file);
            }
            // In the same transaction as the removals, so the anchor's list and the file rows
            // change together or not at all.
            context->SaveAnchor();
        });
    }
    context->CheckAnchorObject();
}

// Sends the photos the stored files refer to, finished files included. One that is not in the
// folder is passed over and does not fail the stage, while one that is there but cannot be opened
// throws. The first refused photo ends the loop, and those before it stay sent.
void TSyncStages::PostPhotos(TQRXSyncThread& runner)
{
    if (!RequireConnection(runner))
        return;
    runner.isSuccess = true;
    TQRXPhotos client(runner.Connection());
    const QStringList names = CollectPhotoNames(false);
    const QString folder = GetPhotosFolder();
    const int n = int(names.size());
    for (int k = 1; k <= n; ++k) {
        runner.Progress(Counter(k, n), runner.isSuccess);
        // CollectPhotoNames lets only plain file names through, so the join gets names that fit.
        QFile file(qern::JoinPlainFileName(folder, names.at(k - 1)));
        if (!file.exists())
            continue;
        if (!file.open(QIODevice::ReadOnly))
            throw qern::EInOutError(QStringLiteral("Cannot read ") + file.fileName());
        const QByteArray bytes = file.readAll();
        // Closed before the request, so the photo is not held open during the upload; its bytes
        // are in memory by then, one photo at a time.
        file.close();
        runner.errorString.clear();
        if (!client.PutPhoto(names.at(k - 1), runner.errorString, bytes)) {
            runner.isSuccess = false;
            runner.Progress(runner.errorString, false);
            break;
        }
    }
}

// Reports the transfers listed in the runner, in order, and stops at the first refusal. With no
// ids it succeeds without a request. The lists are not shortened, so running the stage again
// starts from the first id.
void TSyncStages::PostActivities(TQRXSyncThread& runner, int activity)
{
    if (!RequireConnection(runner))
        return;
    runner.isSuccess = true;
    TQRXFileActivities client(runner.Connection());
    for (int i = 0; i < runner.fileIDs.size(); ++i) {
        runner.errorString.clear();
        // value(i) gives an empty type if fileTypes is the shorter list, where at(i) would read
        // out of range.
        runner.isSuccess
            = client.PutActivity(runner.fileIDs.at(i), runner.fileTypes.value(i), activity, runner.errorString);
        if (!runner.isSuccess) {
            runner.Progress(runner.errorString, false);
            break;
        }
    }
}
