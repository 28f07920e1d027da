/*
 * Brings the assigned files, the photos and the logos from the server onto the device, one stage
 * body for each. A stage leaves at once without a connection; otherwise it ends by reloading,
 * setting its downloaded flag in the sync state and saving the settings. The file stage gathers
 * every document before it touches the database and gives up at the first one it cannot get. The
 * two picture stages pass over what the server cannot give and still count as successful.
 */
#include "sync/SyncStages.h"

#include "model/ApplicationContext.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "model/json/QuendraJSONDeserializer.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/SafePath.h"
#include "platform/TextFormats.h"
#include "services/CaseHelpers.h"
#include "services/FileStates.h"
#include "sync/LogoHelper.h"
#include "sync/QRXFiles.h"
#include "sync/QRXPhotos.h"

#include <QDir>
#include <QSaveFile>
#include <QScopeGuard>
#include <QSet>

namespace {

// Null when there are no settings, so callers test it before setting a flag.
TQXSyncState* SyncState()
{
    TQXSettings* settings = TSyncStages::Settings();
    return settings ? settings->SyncState() : nullptr;
}

// Writes bytes whole under name in folder (replacing a file of that name).
void WriteWhole(const QString& folder, const QString& name, const QByteArray& bytes)
{
    // QSaveFile writes to a temporary file and puts it in place at commit, so a failed write
    // leaves no partial file under this name. GetPhotos relies on that: it takes any file of the
    // name as present and would not fetch a broken one again.
    QSaveFile file(qern::JoinPlainFileName(folder, name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw qern::EInOutError(QStringLiteral("Cannot write ") + file.fileName());
}

// Entities keep their server ids: an object not yet on the device is made,
// given the id and inserted before the reader fills it.
void FindOrCreate(TQuendraJsonDeserializer& sender, const qern::rtti::ClassInfo* objectClass, const QString& objectID,
                  TObject*& resolved)
{
    resolved = nullptr;
    if (!objectClass)
        return;
    auto* manager = LocalDatabase()->ObjectManager();
    const std::optional<QUuid> id = qern::TryStringToGuid(objectID);
    // An unreadable id or a class without a table cannot be looked up or stored under an id. Such
    // an object is only made in memory and handed to the reader through Adopt.
    if (!id || !manager->Mapping().HasTable(*objectClass)) {
        if (objectClass->create)
            resolved = sender.Adopt(objectClass->CreateInstance());
        return;
    }
    // An entity already on the device is reused, so the reader fills that object and no second one
    // with the same id arises.
    if ((resolved = manager->Find(*objectClass, *id)))
        return;
    if (!objectClass->create)
        return;
    std::unique_ptr<TObject> object = objectClass->CreateInstance();
    // The id is set before the save, so that the next document naming it finds this object.
    manager->Mapping().Get(*objectClass).SetId(object.get(), *id);
    resolved = manager->QuendraSaveWithID(std::move(object));
}

} // namespace

void TSyncStages::GetFiles(TQRXSyncThread& runner)
{
    if (!RequireConnection(runner))
        return;
    runner.isSuccess = true;
    runner.fileIDs.clear();
    runner.fileTypes.clear();
    TQRXFiles client(runner.Connection());
    int responseCode = 0;
    runner.errorString.clear();
    if (!client.GetAssignedFiles(true, responseCode, runner.errorString)) {
        runner.isSuccess = false;
        runner.Progress(runner.errorString, false);
    } else {
        // The first failure ends the loop, and the storing below is then skipped altogether. With
        // three files and the second failing, fileIDs holds one id and nothing is stored.
        for (const auto& descriptor : client.fileDescriptors) {
            if (!client.GetFile(descriptor->id, responseCode, runner.errorString)) {
                runner.isSuccess = false;
                runner.Progress(runner.errorString, false);
                break;
            }
            runner.fileIDs << descriptor->id;
            // A descriptor without file info still adds an empty type, which keeps fileTypes and
            // fileIDs in step by index.
            runner.fileTypes << (descriptor->fileInfo ? descriptor->fileInfo->fileType : QString());
        }
    }
    if (runner.isSuccess) {
        Reload(true);
        IApplicationContext* context = AppContext();
        TIBF_UserExtension* anchor = context->AnchorObject();
        InTransaction([&] {
            auto* manager = LocalDatabase()->ObjectManager();
            TQuendraJsonDeserializer reader;
            reader.SetOnFindObject(FindOrCreate);
            QList<TIBF_File*> stored;
            for (const auto& document : client.fileDocuments) {
                // The cast also gives null when the reader returns nothing, so both cases raise
                // and end the storing.
                auto* file = dynamic_cast<TIBF_File*>(reader.FromJson(document));
                if (!file)
                    throw qern::EConvertError(QStringLiteral("Downloaded file is not a file"));
                // A file sent again is already in the list and must not be added twice.
                if (!anchor->TransferFiles().Contains(file))
                    anchor->TransferFiles().Add(file);
                manager->SaveOrUpdate(file);
                stored << file;
            }
            // Each file gets its local state (not done, not new and local);
            // all are saved with the anchor in one flush, not one flush per file.
            // Until the save takes them the new states are this stage's: a
            // failed save frees those it did not take.
            std::vector<std::unique_ptr<TQXFileState>> newStates;
            bool saved = false;
            // Declared after newStates, so it runs before the vector is destroyed: states that
            // were saved or are managed are released to their new owner, and the vector frees the
            // rest. Swapping the two declarations would free the states before the guard looks at
            // them.
            const auto keepTaken = qScopeGuard([&] {
                for (auto& state : newStates)
                    if (saved || manager->IsManaged(state.get()))
                        (void)state.release();
            });
            // Only files without a state get one; a file downloaded before keeps its own marks.
            if (TQXSettings* settings = Settings())
                for (TIBF_File* file : stored)
                    if (!FindFileState(file)) {
                        auto* state = newStates.emplace_back(std::make_unique<TQXFileState>()).get();
                        state->SetFileOid(file->ID());
                        state->SetMarkedAsDone(false);
                        state->SetIsNewAndLocal(false);
                        settings->FileStates().Add(state);
                    }
            context->SaveAnchor();
            saved = true;
            // A file the server sent with a document that does not read is
            // kept as sent, and the run's end says so once.
            for (TIBF_File* file : stored)
                if (const std::optional<TUnreadableFileColumn> unreadable = FindUnreadableFileColumn(file)) {
                    LogUnreadableFileColumn(QStringLiteral("Getting Files"), file, *unreadable);
                    const QString name = UnreadableFileText(file, *unreadable);
                    if (!runner.unreadableArrivedFiles.contains(name))
                        runner.unreadableArrivedFiles << name;
                }
        });
    }
    // Runs after a failure too; the flag below then records that the files are not downloaded.
    Reload(true);
    if (TQXSyncState* state = SyncState())
        state->SetIsFilesDownloaded(runner.isSuccess);
    SaveSettings();
}

void TSyncStages::GetPhotos(TQRXSyncThread& runner)
{
    if (!RequireConnection(runner))
        return;
    runner.isSuccess = true;
    QStringList names = CollectPhotoNames(true);
    const QString folder = GetPhotosFolder();
    const QSet<QString> present = [&] {
        const QStringList files = QDir(folder).entryList(QDir::Files);
        return QSet<QString>(files.begin(), files.end());
    }();
    // Only photos not yet in the folder are fetched. With three names and one present, n is 2 and
    // the progress reads "(1 of 2)", then "(2 of 2)".
    names.removeIf([&](const QString& name) { return present.contains(name); });
    TQRXPhotos client(runner.Connection());
    const int n = int(names.size());
    for (int k = 1; k <= n; ++k) {
        runner.Progress(QStringLiteral("(%1 of %2)").arg(k).arg(n), true);
        // A photo the server cannot give, or gives damaged, is skipped: one
        // bad photo must not hold up the rest of the run.
        try {
            QString error;
            QByteArray bytes;
            // The prefix belongs to the request only; the file is stored under the bare name. A
            // false result is passed over without a log entry.
            if (client.GetPhoto(QStringLiteral("portal://") + names.at(k - 1), error, bytes))
                WriteWhole(folder, names.at(k - 1), bytes);
        } catch (const qern::EConvertError& e) {
            LogWarning(QStringLiteral("Photo skipped: ") + names.at(k - 1) + QStringLiteral(": ") + e.Message());
        }
    }
    Reload(true);
    // Set even when photos were skipped: those are not in the folder, so a later run that collects
    // their names asks for them again.
    if (TQXSyncState* state = SyncState())
        state->SetIsPhotosDownloaded(true);
    SaveSettings();
}

void TSyncStages::GetLogos(TQRXSyncThread& runner)
{
    if (!RequireConnection(runner))
        return;
    runner.isSuccess = true;
    TLogoHelper helper;
    helper.InitializeOrStartEmpty();
    // The helper must be initialized before this call, which gives the names of the logos still to
    // be fetched.
    const QStringList missing = helper.IntegrateProgramAndFileLogos();
    runner.unreadableLogos = helper.Unreadable();
    TQRXPhotos client(runner.Connection());
    const QString folder = GetLogosFolder();
    for (const QString& name : missing) {
        try {
            QString error;
            QByteArray bytes;
            if (client.GetPhoto(QStringLiteral("portal://") + name, error, bytes))
                WriteWhole(folder, name, bytes);
        } catch (const qern::Exception& e) {
            LogWarning(QStringLiteral("Logo skipped: ") + name + QStringLiteral(": ") + e.Message());
        }
    }
    // Repeated only when logos were missing, and after the loop, so that the files just written
    // are already in the folder.
    if (!missing.isEmpty())
        helper.Initialize();
    Reload(true);
    if (TQXSyncState* state = SyncState())
        state->SetIsLogosDownloaded(true);
    SaveSettings();
}
