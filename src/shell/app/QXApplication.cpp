#include "shell/app/QXApplication.h"

#include "model/DataFolders.h"
#include "model/LocalDatabase.h"
#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/LargeWork.h"
#include "platform/Log.h"
#include "proposal/MeasureHelper.h"
#include "proposal/MeasuresEngine.h"
#include "services/ClassMappingHelpers.h"
#include "services/CountUnits.h"
#include "services/FileStates.h"
#include "services/FileStatesInternal.h"
#include "shell/app/OwedSyncEnd.h"
#include "shell/app/SecretStore.h"
#include "shell/app/StoredFileCounts.h"

#include <QCoreApplication>
#include <QDir>
#include <QThread>
#include <algorithm>

namespace {

TQXApplication* g_application = nullptr;

QString TextOf(const Nullable<QString>& value) { return value.value_or(QString()); }

// Whether an item counts in GetAreaItemCount: not deleted, and for the
// no-transformation file kinds present in the stage with one of that kind's states.
bool IsAreaItemCountedInStage(TIBF_AreaItem* item, TEnumFileType fileType, int stageID)
{
    if (!item)
        return false;
    if (TIBF_Area* area = item->Area(); area && !IsAreaNotDeleted(area))
        return false;
    return IsAreaItemHistoryCounted(qern::services::ReadAreaItemHistory(*item), fileType, stageID);
}

} // namespace

TQXApplication* QXApplication() { return g_application; }

TQXApplication::TQXApplication(std::unique_ptr<IStepTimer> navigationTimer, std::unique_ptr<ISecretStore> secrets)
    : m_secrets(secrets ? std::move(secrets) : std::make_unique<TKeychainSecretStore>()),
      FStartupObject(std::make_unique<TStartupObject>(*this, *m_secrets)),
      m_owedSyncEnd(std::make_unique<TOwedSyncEnd>([this] { return FStartupObject->ReadSettings(); })),
      m_presentationController(std::make_unique<TPresentationController>(std::move(navigationTimer))),
      m_areaItemlookup(std::make_unique<TAreaItemLookup>()), permissions(std::make_unique<TAreaItemPermissions>())
{
    SetCurrentFile(nullptr);
    g_application = this;
    m_previousContext = SetAppContext(this);
    m_owedSyncEndListener = qern::AddEndOfLargeWorkListener([this] { m_owedSyncEnd->TryStore(*this); });
}

TQXApplication::~TQXApplication()
{
    qern::RemoveEndOfLargeWorkListener(m_owedSyncEndListener);
    // A catalog load still reading must not outlive the program's objects:
    // stop it and wait until it has stopped.
    if (m_areaItemlookup)
        m_areaItemlookup->TerminateThread();
    if (m_database && m_replacedCallbackId)
        m_database->RemoveObjectManagerReplacedCallback(m_replacedCallbackId);
    if (m_database && LocalDatabase() == m_database.get())
        SetLocalDatabase(nullptr);
    if (AppContext() == this)
        SetAppContext(m_previousContext);
    if (g_application == this)
        g_application = nullptr;
}

std::optional<TEnumFileType> TQXApplication::CurrentFileType() const
{
    if (!FcurrentFile)
        return std::nullopt;
    return FcurrentFile->FileType();
}

thread_local int TQXApplication::s_bookkeeping = 0;

void TQXApplication::MarkCurrentFileAsChanged()
{
    // Nothing to do: a property changed in memory may be put back before
    // any store (a cancel), and plain setters and list removals report
    // nothing at all. The store decides (RowsStored).
}

void TQXApplication::RowsStored(const std::vector<TObject*>& written)
{
    // The program's own bookkeeping marks nothing: a synchronization's
    // writes, an entity read, a rehash's stamps.
    if (isSynchronizing() || isDeserializing() || s_bookkeeping > 0)
        return;
    TIBF_File* file = FcurrentFile;
    if (!file
        || std::none_of(written.begin(), written.end(), [file](TObject* row) { return BelongsToFile(row, file); }))
        return;
    TQXSettings* settings = Settings();
    TLocalDatabase* database = LocalDatabase();
    if (!settings || !database)
        return;
    qern::orm::TObjectManager& manager = *database->ObjectManager();
    TQXFileState* state = FindFileState(file);
    // Settings the database does not hold (made by a caller of its own) are
    // not stored here: the mark is only set.
    if (!manager.IsManaged(settings)) {
        if (state)
            state->SetIsModified(true);
        return;
    }
    if (state && state->IsModified() == true && !manager.IsObjectChanged(state))
        return;
    // A file without its state row (a device written before the rows were
    // kept for every file) gets one, stored with the change.
    std::unique_ptr<TQXFileState> made;
    if (!state) {
        made = AddFileState(file);
        state = made.get();
        if (!state)
            return;
    }
    state->SetIsModified(true);
    try {
        manager.SaveOrUpdate(settings);
        manager.Flush();
    } catch (...) {
        if (made) {
            settings->FileStates().Remove(made.get());
            if (manager.IsManaged(made.get()))
                (void)made.release();
        }
        throw;
    }
    (void)made.release(); // the manager's now
}

QString TQXApplication::GetUserID() const
{
    const TQXSettings* settings = Settings();
    return settings ? TextOf(settings->UserID()) : QString();
}

QString TQXApplication::GetUserFullname() const
{
    const TQXSettings* settings = Settings();
    return settings ? TextOf(settings->FullName()) : QString();
}

TFundingSources* TQXApplication::programFundingSources(const QUuid& programId) const
{
    return m_caches.FundingSources(programId).get();
}

std::shared_ptr<TMeasures> TQXApplication::programMeasures(const QUuid& programId) const
{
    return m_caches.Measures(programId);
}

void TQXApplication::ShowMessage(const QString& text) { Prompts().ShowMessage(text); }

void TQXApplication::InitializeMainView(IViewHost* controllerMain)
{
    m_presentationController->controllerMain = controllerMain;
    auto database = std::make_unique<TLocalDatabase>();
    if (m_database && m_replacedCallbackId)
        m_database->RemoveObjectManagerReplacedCallback(m_replacedCallbackId);
    m_database = std::move(database);
    SetLocalDatabase(m_database.get());
    m_replacedCallbackId = m_database->AddObjectManagerReplacedCallback([this] { OnObjectManagerReplaced(); });
    try {
        const QString photos = GetPhotosFolder();
        if (!QDir().mkpath(photos))
            throw qern::EInOutError(QStringLiteral("Unable to create directory ") + photos);
    } catch (const std::exception& e) {
        LogWarning(QStringLiteral("TQXApplication: failed to create photos directory, ") + qern::ExceptionMessage(e));
    }
}

void TQXApplication::OnObjectManagerReplaced()
{
    // Every entity pointer is gone with the old manager. The program is
    // forgotten too, so the next SetCurrentFile rebuilds the permissions even
    // when a new program object reuses the old address. A document said to
    // be unreadable is said again when it is read from the new manager.
    qern::model::ForgetToldDocuments();
    TMeasuresEngine::DropReleasedDocuments();
    FcurrentFile = nullptr;
    FCurrentProgram = nullptr;
    FLastStageID = 0;
    currentArea = nullptr;
    currentAreaItem = nullptr;
    currentOperatingSchedule = nullptr;
    currentUtility = nullptr;
    currentControlAreaItem = nullptr;
    currentTieredCost = nullptr;
    FStartupObject->ClearForAccountChange();
    RebuildPermissions(nullptr);
}

void TQXApplication::LoadProgramCaches()
{
    TLocalDatabase* database = LocalDatabase();
    if (!database) {
        m_caches.Clear();
        return;
    }
    m_caches.Load(database->ObjectManager()->FindAll<TIBF_Program>());
}

void TQXApplication::SetCurrentFile(TIBF_File* value)
{
    if (FcurrentFile && value != FcurrentFile)
        qern::EndOfFileWork();
    FcurrentFile = value;
    if (value) {
        SetCurrentProgram(value->Program());
        FLastStageID = GetFileLastStageID(value);
    } else {
        SetCurrentProgram(nullptr);
        FLastStageID = 0;
    }
    currentProposalIndex = -1;
}

void TQXApplication::SetCurrentProgram(TIBF_Program* value)
{
    if (value == FCurrentProgram)
        return;
    FCurrentProgram = value;
    RebuildPermissions(value);
}

void TQXApplication::RebuildPermissions(TIBF_Program* program)
{
    ++m_permissionsRebuilds;
    try {
        permissions->SetPermissionsForProgram(program);
    } catch (const qern::model::EUnreadableDocument& e) {
        // The program's fault, not its files': they open, restricted to what
        // was read, until a synchronization brings the program again.
        LogWarning(QStringLiteral("Permissions: ") + e.Message());
        ShowMessage(qern::model::UnreadableMessage(
            e,
            QStringLiteral("its files allow only what could be read of it until the next synchronization "
                           "replaces it")));
    }
}

bool TQXApplication::IsCurrentFileReadOnly() const { return IsFileDone(FcurrentFile); }

// The database to count a stored file's areas and items in: with the file's
// areas not loaded (as after a synchronization or at Home's first entry), the
// stored rows are counted instead of loading every area and item.
TLocalDatabase* TQXApplication::StoredCountsDatabase(TIBF_File* theFile) const
{
    TLocalDatabase* database = LocalDatabase();
    if (!database || AreFileAreasLoaded(*theFile) || !database->ObjectManager()->IsManaged(theFile))
        return nullptr;
    return database;
}

qint64 TQXApplication::GetAreaCount(TIBF_File* theFile) const
{
    if (!theFile)
        return 0;
    if (TLocalDatabase* database = StoredCountsDatabase(theFile))
        return StoredAreaCount(database->ObjectManager()->Connection(), *theFile);
    qint64 count = 0;
    for (TIBF_Area* area : theFile->Areas())
        if (IsAreaNotDeleted(area))
            count = qern::services::AddUnits(count, qern::services::AreaFactor(*area));
    return count;
}

qint64 TQXApplication::GetAreaItemCount(TIBF_File* theFile) const
{
    if (!theFile)
        return 0;
    const int stageID = GetFileLastStageID(theFile);
    if (TLocalDatabase* database = StoredCountsDatabase(theFile))
        return StoredAreaItemCount(database->ObjectManager()->Connection(), *theFile, stageID);
    const TEnumFileType fileType = theFile->FileType();
    qint64 count = 0;
    for (TIBF_Area* area : theFile->Areas()) {
        if (!IsAreaNotDeleted(area))
            continue;
        const qint64 areaFactor = qern::services::AreaFactor(*area);
        for (TIBF_AreaItem* item : area->AreaItems()) {
            // An item of this area needs no second look at the area's history.
            const bool counted = item && item->Area() == area
                ? IsAreaItemHistoryCounted(qern::services::ReadAreaItemHistory(*item), fileType, stageID)
                : IsAreaItemCountedInStage(item, fileType, stageID);
            if (counted)
                count = qern::services::AddUnits(
                    count, qern::services::MultiplyUnits(areaFactor, qern::services::ItemUnits(*item)));
        }
    }
    return count;
}

void TQXApplication::SendSignableDocumentReceived()
{
    auto run = [this] {
        if (OnSignableDocumentReceived)
            OnSignableDocumentReceived(this);
    };
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) {
        run();
        return;
    }
    QMetaObject::invokeMethod(app, run, Qt::BlockingQueuedConnection);
}

void TQXApplication::Startup()
{
    m_presentationController->InitializeControllers();
    FStartupObject->StartWorkingAction();
    m_areaItemlookup->Initialize();
    LoadProgramCaches();
    InitCustomMeasureTemplates();
}

bool TQXApplication::KeepDamagedDatabaseAside(const QString& reason)
{
    TLocalDatabase* database = Database();
    if (!database)
        return false;
    SetCurrentFile(nullptr);
    if (!database->KeepDamagedFileAside(reason))
        return false;
    FStartupObject->ClearForAccountChange();
    return true;
}

void TQXApplication::StartupForAccountChange()
{
    FStartupObject->ClearForAccountChange();
    FStartupObject->StartWorkingAction();
    m_areaItemlookup->Initialize();
    LoadProgramCaches();
}

void TQXApplication::UpdateAreaItemLookup()
{
    m_areaItemlookup->Initialize();
    LoadProgramCaches();
}

void TQXApplication::InitializeClassMappings()
{
    // The catalog mappings refer to the value lists, so those come first.
    ValueListClassMappings().Initialize();
    AreaItemClassMappings().Initialize();
}

void TQXApplication::InitCustomMeasureTemplates() { ::InitCustomMeasureTemplates(); }
