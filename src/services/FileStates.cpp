/*
 * Answers what this device knows about a file and how far the work on it has come. The device's
 * own marks are TQXFileState rows in the loaded settings: look-ups walk that list by file id, and
 * SaveSettings writes changes through an open local database. Object states and stage results come
 * instead from the history texts of areas and items, read into a small digest that IsInScope and
 * StageResult judge. GetFileProgressCounts joins both judgements and sums units: the file's own
 * type and last stage decide scope, while the application's current file decides results.
 */
#include "services/FileStates.h"

#include "model/ApplicationContext.h"
#include "model/LocalDatabase.h"
#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Exception.h"
#include "services/FileStatesInternal.h"

using qern::services::AddUnits;
using qern::services::AreaFactor;
using qern::services::ItemUnits;
using qern::services::MultiplyUnits;

namespace {

TQXSettings* LoadedSettings()
{
    IApplicationContext* context = AppContext();
    return context ? context->Settings() : nullptr;
}

// Stores and flushes in one go, so the change does not wait for a later save. Without a database
// it throws instead of dropping the change silently.
void SaveSettings(TQXSettings* settings)
{
    TLocalDatabase* database = LocalDatabase();
    if (!database)
        throw qern::Exception(QStringLiteral("The settings cannot be saved: no local database is open"));
    database->ObjectManager()->SaveOrUpdate(settings);
    database->ObjectManager()->Flush();
}

// A row without an id reads as the null id, so it cannot match a file that has a real one.
QUuid FileOid(const TQXFileState* state) { return state->FileOid().value_or(QUuid()); }

QString TextOf(const Nullable<QString>& text) { return text.value_or(QString()); }

} // namespace

namespace qern::services {

THistoryDigest ReadAreaHistory(const TIBF_Area& area)
{
    // The callback reduces the text to the object state and each stage's id and state, which is
    // all the scope and result tests use. A digest cannot be turned back into a history.
    return qern::model::ReadStoredDocument(area, QStringLiteral("History"), TextOf(area.History()),
                                           [](const QString& text) { return ReadAreaHistoryDigest(text); });
}

THistoryDigest ReadAreaItemHistory(const TIBF_AreaItem& item)
{
    return qern::model::ReadStoredDocument(item, QStringLiteral("History"), TextOf(item.History()),
                                           [](const QString& text) { return ReadAreaItemHistoryDigest(text); });
}

bool IsInScope(const THistoryDigest& history, TEnumFileType fileType, int stageID)
{
    // Deleted items drop out first, whatever the file type. Installation, verification and
    // callback files then demand an entry for the stage itself: an item with entries for stages 1
    // and 2 is out of scope at stage 3. Other types, site assessment included, take any item that
    // is not deleted.
    if (history.itemState == int(JSONModel_AreaItemObjectState::iosDeleted))
        return false;
    switch (fileType) {
    case TEnumFileType::InstallationDataNoTransformations:
    case TEnumFileType::VerificationDataNoTransformations:
    case TEnumFileType::CallbackNoTransformations: return history.FindStage(stageID) != nullptr;
    default: return true;
    }
}

int StageResult(const THistoryDigest& history, std::optional<TEnumFileType> currentFileType, int lastStageID)
{
    if (!currentFileType)
        return 0;
    const THistoryStageDigest* stage = history.FindStage(lastStageID);
    if (!stage)
        return 0;
    using S = JSONModel_AreaItemHistoryItemState;
    S passed;
    S failed;
    // The file type picks the pair of states that count as a result. For an installation file
    // hisInstalled gives 1 and hisInstallFailed gives 2, but hisInspected gives 0 because it
    // belongs to verification. Site assessment shares the installation pair.
    switch (*currentFileType) {
    case TEnumFileType::SiteAssessmentDataNoTransformations:
    case TEnumFileType::InstallationDataNoTransformations:
        passed = S::hisInstalled;
        failed = S::hisInstallFailed;
        break;
    case TEnumFileType::VerificationDataNoTransformations:
        passed = S::hisInspected;
        failed = S::hisInspectFailed;
        break;
    case TEnumFileType::CallbackNoTransformations:
        passed = S::hisInstalledCallback;
        failed = S::hisInstallCallbackFailed;
        break;
    default: return 0;
    }
    if (stage->state == int(passed))
        return 1;
    if (stage->state == int(failed))
        return 2;
    return 0;
}

TStageResultContext CurrentStageResultContext()
{
    TStageResultContext result;
    // Without an application context the type stays empty and StageResult answers 0. The counting
    // loops take this once before they start, so all their items are judged against the same type
    // and stage.
    if (IApplicationContext* context = AppContext()) {
        result.currentFileType = context->CurrentFileType();
        result.lastStageID = context->GetLastFileStageID();
    }
    return result;
}

} // namespace qern::services

// ---- File states

TQXFileState* FindFileState(TIBF_File* file)
{
    TQXSettings* settings = LoadedSettings();
    if (!settings || !file)
        return nullptr;
    const QUuid id = file->ID();
    // Null entries are stepped over. The returned row stays in the list, so callers change the
    // stored state directly through it.
    for (TQXFileState* state : settings->FileStates())
        if (state && FileOid(state) == id)
            return state;
    return nullptr;
}

namespace {
// Builds the row only; putting it into the list and saving are left to the caller.
std::unique_ptr<TQXFileState> NewFileState(TIBF_File* file)
{
    auto state = std::make_unique<TQXFileState>();
    state->SetFileOid(file->ID());
    state->SetMarkedAsDone(false);
    state->SetIsNewAndLocal(false);
    return state;
}
} // namespace

std::unique_ptr<TQXFileState> AddFileState(TIBF_File* file)
{
    TQXSettings* settings = LoadedSettings();
    if (!settings || !file)
        return nullptr;
    auto state = NewFileState(file);
    // The list receives the bare pointer while the unique_ptr goes to the caller, so dropping the
    // result at once would free a row the list was just given.
    settings->FileStates().Add(state.get());
    return state;
}

bool BelongsToFile(TObject* row, TIBF_File* file)
{
    if (!row || !file)
        return false;
    // The first cast that succeeds decides the answer. An item is reached through its area, so an
    // item without an area belongs to no file.
    if (auto* item = dynamic_cast<TIBF_AreaItem*>(row))
        return item->Area() && item->Area()->File() == file;
    if (auto* area = dynamic_cast<TIBF_Area*>(row))
        return area->File() == file;
    // The question moves on to the control here, and to the utility for a tiered cost. A missing
    // one arrives as null, and the recursive call answers false.
    if (auto* link = dynamic_cast<TIBF_ControlAreaItem*>(row))
        return BelongsToFile(link->Control(), file);
    if (auto* cost = dynamic_cast<TIBF_TieredCost*>(row))
        return BelongsToFile(cost->Utility(), file);
    if (auto* utility = dynamic_cast<TIBF_Utility*>(row))
        return utility->File() == file;
    if (auto* schedule = dynamic_cast<TIBF_OperatingSchedule*>(row))
        return schedule->File() == file;
    if (auto* toDo = dynamic_cast<TIBF_ToDo*>(row))
        return toDo->Backlink() == file;
    // Either direction counts: the client may point to the file, or the file to the client.
    if (auto* client = dynamic_cast<TIBF_ClientInfo*>(row))
        return client->File() == file || file->ClientInfo() == client;
    if (auto* building = dynamic_cast<TIBF_BuildingInfo*>(row))
        return file->BuildingInfo() == building;
    if (auto* assigned = dynamic_cast<TIBF_UserLinkAssignedToUsers*>(row))
        return assigned->FileBacklink() == file;
    if (auto* visible = dynamic_cast<TIBF_UserLinkVisibleToUsers*>(row))
        return visible->FileBacklink() == file;
    // Whatever is left matches only by being the file object itself. Files are compared by address
    // in this function, not by id.
    return row == file;
}

TQXFileState* GetOrCreateFileState(TIBF_File* file)
{
    if (TQXFileState* state = FindFileState(file))
        return state;
    TQXSettings* settings = LoadedSettings();
    if (!settings || !file)
        return nullptr;
    auto state = NewFileState(file);
    // The row joins the list before the save so that saving the settings covers it. If the save
    // throws, it must leave the list again, or the list would keep a pointer to a row that the
    // unique_ptr frees during unwinding.
    settings->FileStates().Add(state.get());
    try {
        SaveSettings(settings);
    } catch (...) {
        settings->FileStates().Remove(state.get());
        // A row the manager took over is the manager's to free.
        if (TLocalDatabase* database = LocalDatabase(); database && database->ObjectManager()->IsManaged(state.get()))
            state.release();
        throw;
    }
    // Saved with the settings: the object manager owns it now.
    return state.release();
}

TQXFileState* RemoveFileState(TIBF_File* file)
{
    TQXFileState* state = FindFileState(file);
    // A found state proves that settings are loaded, so this second LoadedSettings call needs no
    // null test.
    if (state)
        LoadedSettings()->FileStates().Remove(state);
    return state;
}

void ClearFileStates()
{
    TQXSettings* settings = LoadedSettings();
    if (!settings)
        return;
    settings->FileStates().Clear();
    SaveSettings(settings);
}

bool IsFileDone(TIBF_File* file)
{
    if (!file)
        return false;
    // The file's own state is asked first, so a file in state Done counts as done even without
    // loaded settings or a row for it.
    if (file->FileState() == TEnumFileState::Done)
        return true;
    const TQXFileState* state = FindFileState(file);
    return state && state->MarkedAsDone();
}

bool IsFileModified(TIBF_File* file)
{
    const TQXFileState* state = FindFileState(file);
    // An unset mark counts as not modified.
    return state && state->IsModified().value_or(false);
}

bool IsFileUploadNeeded(TIBF_File* file)
{
    // A file made on this device and never edited has no modified mark, yet
    // the server has never seen it.
    const TQXFileState* state = FindFileState(file);
    // One of the three conditions is enough. Each copes with a null file, for which the answer is
    // false.
    return IsFileDone(file) || IsFileModified(file) || (state && state->IsNewAndLocal() == true);
}

bool IsFileOnlyOnDevice(const TIBF_File* file)
{
    // The look-up only reads the file's id.
    const TQXFileState* state = FindFileState(const_cast<TIBF_File*>(file));
    return state && state->IsNewAndLocal() == true;
}

namespace {
// Unmarking takes the same path as marking, so it too creates a missing row; the creation saves
// once and the mark is then saved again. Clearing the mark does not make IsFileDone false for a
// file whose own state is Done.
void SetMarkedAsDone(TIBF_File* file, bool done)
{
    TQXFileState* state = GetOrCreateFileState(file);
    if (!state)
        return;
    state->SetMarkedAsDone(done);
    SaveSettings(LoadedSettings());
}
} // namespace

void MarkFileAsDone(TIBF_File* file) { SetMarkedAsDone(file, true); }

void UnmarkFileAsDone(TIBF_File* file) { SetMarkedAsDone(file, false); }

// ---- Histories

void ResetNewlyCreatedStates(TIBF_File* file)
{
    if (!file)
        return;
    for (TIBF_Area* area : file->Areas()) {
        // The full document is read, not the digest, because it is turned back into text below and
        // must keep its other members.
        auto areaHistory = qern::model::ReadStageDocument<JSONModel_AreaHistoryItems>(*area, QStringLiteral("History"),
                                                                                      TextOf(area->History()));
        // Active and deleted objects keep both their state and their text as stored. The new text
        // is only set on the object; nothing is saved here.
        if (areaHistory->ItemState == JSONModel_AreaItemObjectState::iosNewlyCreated) {
            areaHistory->ItemState = JSONModel_AreaItemObjectState::iosActive;
            area->SetHistory(areaHistory->ToString());
        }
        // Items are visited whatever the area's state was, because an area that is already active
        // can hold new items.
        for (TIBF_AreaItem* item : area->AreaItems()) {
            auto itemHistory = qern::model::ReadStageDocument<JSONModel_AreaItemHistoryItems>(
                *item, QStringLiteral("History"), TextOf(item->History()));
            if (itemHistory->ItemState == JSONModel_AreaItemObjectState::iosNewlyCreated) {
                itemHistory->ItemState = JSONModel_AreaItemObjectState::iosActive;
                item->SetHistory(itemHistory->ToString());
            }
        }
    }
}

// Both documents replace whatever the area held, so call this only for an area with nothing
// recorded yet. With stageID 3, each document ends up with a single entry, for stage 3.
void InitializeNewAreaHistory(TIBF_Area* area, int stageID)
{
    if (!area)
        return;
    JSONModel_AreaConfigItems configuration;
    // Called for its effect of adding the stage entry, so the returned pointer is not needed.
    configuration.GetEnsuredStage(stageID);
    JSONModel_AreaHistoryItems history;
    JSONModel_AreaHistoryItem* stage = history.GetEnsuredStage(stageID);
    stage->IsCreated = true;
    stage->State = JSONModel_AreaHistoryItemState::hisCreatedArea;
    history.ItemState = JSONModel_AreaItemObjectState::iosNewlyCreated;
    area->SetConfiguration(configuration.ToString());
    area->SetHistory(history.ToString());
}

void InitializeNewAreaItemHistory(TIBF_AreaItem* item, int stageID)
{
    if (!item)
        return;
    JSONModel_AreaItemConfigItems configuration;
    configuration.GetEnsuredStage(stageID);
    JSONModel_AreaItemHistoryItems history;
    JSONModel_AreaItemHistoryStage* stage = history.GetEnsuredStage(stageID);
    stage->IsCreated = true;
    stage->State = JSONModel_AreaItemHistoryItemState::hisCreated;
    history.ItemState = JSONModel_AreaItemObjectState::iosNewlyCreated;
    // The texts are made last, once stage and object state are set, or they would lack those
    // values.
    item->SetConfiguration(configuration.ToString());
    item->SetHistory(history.ToString());
}

bool IsAreaNotDeleted(TIBF_Area* area)
{
    if (!area)
        return false;
    return qern::services::ReadAreaHistory(*area).itemState != int(JSONModel_AreaItemObjectState::iosDeleted);
}

bool IsAreaItemInScope(TIBF_AreaItem* item, TEnumFileType fileType, int stageID)
{
    if (!item)
        return false;
    // This comes before the item's own history is read, so even a deleted item of a deleted area
    // gets true. An item without an area goes straight to its own test.
    if (TIBF_Area* area = item->Area(); area && !IsAreaNotDeleted(area))
        return true;
    return qern::services::IsInScope(qern::services::ReadAreaItemHistory(*item), fileType, stageID);
}

int GetAreaItemStageResult(TIBF_AreaItem* item)
{
    if (!item)
        return 0;
    // Type and stage come from the application's current file, not from the file the item belongs
    // to.
    const auto context = qern::services::CurrentStageResultContext();
    return qern::services::StageResult(qern::services::ReadAreaItemHistory(*item), context.currentFileType,
                                       context.lastStageID);
}

// ---- Progress counts

int GetFileLastStageID(TIBF_File* file)
{
    if (!file)
        return 0;
    // The configuration text is read on each call, so fetch the id once before a loop.
    return qern::model::ReadStageDocument<JSONModel_FileConfigItems>(*file, QStringLiteral("Configuration"),
                                                                     TextOf(file->Configuration()))
        ->GetLastStageID();
}

void GetFileProgressCounts(TIBF_File* file, qint64& handled, qint64& total)
{
    // Zeroed before the null test, so the caller's variables are defined on every path.
    handled = 0;
    total = 0;
    if (!file)
        return;
    const TEnumFileType fileType = file->FileType();
    const int stageID = GetFileLastStageID(file);
    const auto context = qern::services::CurrentStageResultContext();
    for (TIBF_Area* area : file->Areas()) {
        if (!IsAreaNotDeleted(area))
            continue;
        const qint64 areaUnits = AreaFactor(*area);
        for (TIBF_AreaItem* item : area->AreaItems()) {
            // One parse serves the scope test and the stage result.
            const auto history = qern::services::ReadAreaItemHistory(*item);
            if (!qern::services::IsInScope(history, fileType, stageID))
                continue;
            // An AreaCount of 3 and an ItemCount of 4 add 12 units to total. A stage result of 1
            // or 2 adds the same 12 to handled, so failed work counts as handled too.
            const qint64 units = MultiplyUnits(areaUnits, ItemUnits(*item));
            total = AddUnits(total, units);
            if (qern::services::StageResult(history, context.currentFileType, context.lastStageID) > 0)
                handled = AddUnits(handled, units);
        }
    }
}

void GetHashItemProgressCounts(TIBF_File* file, const QString& hash, qint64& handled, qint64& total)
{
    handled = 0;
    total = 0;
    if (!file)
        return;
    const auto context = qern::services::CurrentStageResultContext();
    for (TIBF_Area* area : file->Areas()) {
        const qint64 areaUnits = AreaFactor(*area);
        for (TIBF_AreaItem* item : area->AreaItems()) {
            // The hash is tested first, so histories are read only for matching items. Deleted
            // states and scope are not considered, so the total can include units that
            // GetFileProgressCounts leaves out.
            if (item->AreaItemHashID() != hash)
                continue;
            const qint64 units = MultiplyUnits(areaUnits, ItemUnits(*item));
            total = AddUnits(total, units);
            const auto history = qern::services::ReadAreaItemHistory(*item);
            if (qern::services::StageResult(history, context.currentFileType, context.lastStageID) > 0)
                handled = AddUnits(handled, units);
        }
    }
}
