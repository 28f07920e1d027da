/*
 * Counts the work a change of account would lose, and carries the change out. The reset has two
 * halves: checks that raise EAccountChangeRefused while the device is still whole, then deletions
 * that are not undone if a later step raises. Clearing the tables makes earlier entity pointers
 * stale, so the settings are fetched again before they are rewritten. The sync flags cleared at
 * the end are what the Welcome screen reads to choose its download stages.
 */
#include "screens/files/account/AccountChange.h"

#include "model/ApplicationContext.h"
#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/entities/BOTableHash.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Log.h"
#include "platform/ServiceAddress.h"
#include "screens/files/FileScreenApplication.h"
#include "services/FileStates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The canonical path follows links and removes "..", so two spellings of one folder compare equal.
// It is empty for a path that does not exist.
QString Resolved(const QString& path) { return path.isEmpty() ? QString() : QFileInfo(path).canonicalFilePath(); }

// A folder whose files the change may delete: one that resolves to a real
// folder of its own, not to the documents folder (the user's documents) nor
// to the data folder (the database).
QString CheckedDataFolder(const QString& name, const QString& path)
{
    const QString resolved = Resolved(path);
    if (resolved.isEmpty())
        throw EAccountChangeRefused(
            QStringLiteral("The account was not changed: the %1 folder \"%2\" could not be found.").arg(name, path));
    const QString documents = Resolved(GetDocumentsFolder());
    const QString data = Resolved(GetDataFolder());
    // Only an exact match is refused: a photos path ending in "photos/.." resolves to its parent
    // and is caught when that is the documents folder, while a real subfolder of documents passes.
    if (resolved == documents || resolved == data)
        throw EAccountChangeRefused(
            QStringLiteral("The account was not changed: the %1 folder \"%2\" is the folder \"%3\".")
                .arg(name, path, resolved));
    // The resolved path goes back, so the folder emptied later is the very one checked here.
    return resolved;
}

// Files that cannot be deleted stay: the change goes on without them.
void DeleteFilesIn(const QString& folder)
{
    // The list is complete before the first removal. QDir::Dirs is not asked for, which is what
    // keeps subfolders out of it.
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries)
        if (!QFile::remove(entry.absoluteFilePath()))
            LogWarning(QStringLiteral("The account change left a file it could not delete: ")
                       + entry.absoluteFilePath());
}

bool IsNewAndLocal(TIBF_File* file)
{
    // A file without a state record, or with the flag unset, does not count as new.
    const TQXFileState* state = FindFileState(file);
    return state && state->IsNewAndLocal().value_or(false);
}

} // namespace

int CountUnsynchronizedFiles(IApplicationContext& application)
{
    TIBF_UserExtension* anchor = application.AnchorObject();
    if (!anchor)
        return 0;
    int count = 0;
    // A file is counted once however many conditions it meets: one both done and modified, one new
    // and one untouched give 2.
    for (TIBF_File* file : anchor->TransferFiles())
        if (IsFileDone(file) || IsFileModified(file) || IsNewAndLocal(file))
            ++count;
    return count;
}

void ResetForAccountChange(const QString& url, const QString& user, const QString& password,
                           IApplicationContext& application, IFileScreenApplication& files, TLocalDatabase& database)
{
    // Everything that can refuse the change is checked before anything goes.
    if (!application.Settings())
        throw EAccountChangeRefused(QStringLiteral("The account was not changed: the settings are not loaded."));
    if (const QString refusal = qern::ServiceAddressRefusal(url); !refusal.isEmpty())
        throw EAccountChangeRefused(QStringLiteral("The account was not changed. ") + refusal);
    // Both folders are checked before either is emptied, so a bad catalog folder leaves the photos
    // in place too.
    const QString photos = CheckedDataFolder(QStringLiteral("photos"), GetPhotosFolder());
    const QString catalog = CheckedDataFolder(QStringLiteral("catalog"), GetCSVFolder());

    DeleteFilesIn(photos);
    DeleteFilesIn(catalog);

    application.CheckAnchorObject();
    // Must come before the clearings, which replace the object manager.
    files.StopCatalogLoader();

    // One class after the other; each clearing replaces the object manager,
    // so no entity pointer taken before survives this.
    database.ClearSpecificBOList<TIBF_ValueListMapping>();
    database.ClearSpecificBOList<TIBF_Program>();
    database.ClearSpecificBOList<TIBF_File>();
    database.ClearSpecificBOList<TIBF_Area>();
    database.ClearSpecificBOList<TIBF_AreaItem>();
    database.ClearSpecificBOList<TIBF_Building>();
    database.ClearSpecificBOList<TIBF_ControlAreaItem>();
    database.ClearSpecificBOList<TIBF_Project>();
    database.ClearSpecificBOList<TIBF_TieredCost>();
    database.ClearSpecificBOList<TIBF_Utility>();
    database.ClearSpecificBOList<TIBF_OrganizationStateStore>();
    database.ClearSpecificBOList<TIBF_UserExtension>();
    database.ClearSpecificBOList<TIBF_OrganizationExtensionForBuildings>();
    database.ClearSpecificBOList<TIBF_UserLinkAssignedToUsers>();
    database.ClearSpecificBOList<TIBF_UserLinkVisibleToUsers>();
    database.ClearSpecificBOList<TIBF_TimeRecord>();
    database.ClearSpecificBOList<TIBF_LibrarySyncClassState>();
    database.ClearSpecificBOList<TIBF_LibrarySyncUserState>();
    database.ClearSpecificBOList<TIBF_OperatingSchedule>();
    database.ClearSpecificBOList<TIBF_ClientInfo>();
    database.ClearSpecificBOList<TIBF_ToDo>();
    database.ClearSpecificBOList<TIBF_BuildingInfo>();
    database.ClearSpecificBOList<TIBF_AreaItemClassMapping>();
    database.ClearSpecificBOList<TIBF_MappingProperty>();
    database.ClearSpecificBOList<TIBF_AreaItemClassMappingModule>();
    database.ClearSpecificBOList<TIBF_ValueList>();
    database.ClearSpecificBOList<TIBF_ValueListMapping>();
    database.ClearSpecificBOList<TIBF_UserRequest>();
    database.ClearSpecificBOList<TBOTableHash>();
    database.ClearSpecificBOList<TQXFileState>();

    // TQXSettings and TQXSyncState are not among the classes cleared, so their rows are still
    // there and are reset field by field below.
    application.ReloadSettings();
    TQXSettings* settings = application.Settings();
    // A plain exception, not a refusal: the data is already gone, and the caller tells the two
    // cases apart by type.
    if (!settings)
        throw qern::Exception(QStringLiteral("The settings row could not be read after the account change."));
    settings->SetPortalURL(url);
    settings->SetUsername(user);
    settings->SetPassword(password);

    settings->SetIsPicklistLibraryDownloadCompleted(false);
    settings->SetIsLODownloadCompleted(false);
    settings->SetIsAnchorDownloadCompleted(false);
    settings->SetUpdateLibraryRequested(false);
    settings->SetIsPortalVersionKnown(false);
    // While this is false, Welcome waits for the user to confirm the credentials instead of
    // starting the run on entering.
    settings->SetIsUserAndPasswordCorrect(false);
    settings->SetCurrentPicklistLibraryClass(QString());

    TQXSyncState* syncState = settings->SyncState();
    if (!syncState) {
        // A row stored without its state gets one, so the flags are there to read.
        syncState = database.ObjectManager()->Save(std::make_unique<TQXSyncState>());
        settings->SetSyncState(syncState);
    }
    // Each flag cleared here puts its stages back into WelcomeStages. With the logos already
    // downloaded, that run has 9 stages, from connect to disconnect; without them it has 10.
    syncState->SetIsUserLoaded(Nullable<bool>(false));
    // Welcome goes on to Home after any run that finds this set, even a failed one, so it must not
    // survive the change.
    syncState->SetIsFirstSyncDone(false);
    syncState->SetIsUpdateInProgress(false);
    syncState->SetIsClassMappingsLoaded(false);
    syncState->SetIsValueListsDownloaded(false);
    syncState->SetIsAreaItemsDownloaded(false);
    syncState->SetIsProgramsDownloaded(false);
    syncState->SetIsPhotosDownloaded(false);
    syncState->SetIsFilesDownloaded(false);

    application.SaveAnchor();
}
