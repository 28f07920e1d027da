// The application's bookkeeping of stored files: stamps, stage histories,
// hashes, removal and saving through the anchor.

#include "shell/app/QXApplication.h"

#include "model/LocalDatabase.h"
#include "model/ModelReflection.h"
#include "model/UnitOfWork.h"
#include "model/documents/AreaItemNoteHelper.h"
#include "model/documents/FileDrawings.h"
#include "model/documents/JSONModelHistory.h"
#include "model/documents/StoredDocument.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/TextFormats.h"
#include "proposal/MeasuresEngine.h"
#include "services/CaseHelpers.h"
#include "services/ClassMappingHelpers.h"
#include "services/FileStates.h"
#include "services/UniqueAreas.h"

#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSet>
#include <QThread>
#include <algorithm>
#include <unordered_map>

namespace {

using qern::model::ReadStageDocument;
using qern::model::ReadStoredDocument;

QString TextOf(const Nullable<QString>& value) { return value.value_or(QString()); }

qern::orm::TObjectManager& Manager()
{
    TLocalDatabase* database = LocalDatabase();
    if (!database)
        throw qern::Exception(QStringLiteral("The local database is not open"));
    return *database->ObjectManager();
}

QString NewBracedGuid() { return qern::GuidToString(qern::NewGuid()); }

bool IsObjectChanged(const TBOBaseObject* object)
{
    TLocalDatabase* database = LocalDatabase();
    return !database || database->ObjectManager()->IsObjectChanged(object);
}

} // namespace

void TQXApplication::UpdateHash(TBOBaseObject* object, bool forceChanged, bool updateFileState)
{
    if (!object)
        return;
    if (!forceChanged && !IsObjectChanged(object))
        return;
    // A rehash's steps are guarded file by file; any other stamp (a screen
    // left, the window closed) reads the documents it writes before it
    // changes anything, so a file whose History or Configuration does not
    // read is left as stored and the screen can still be left.
    if (!m_stampBatch && !StageDocumentsRead(object))
        return;
    // Without a current file there is no state to move on.
    if (updateFileState && FcurrentFile && FcurrentFile->FileState() == TEnumFileState::New)
        FcurrentFile->SetFileState(TEnumFileState::InProgress);

    if (auto* item = dynamic_cast<TIBF_AreaItem*>(object)) {
        const TDateTime t = StampTime();
        // A rehash has given its items the moment already, as stored.
        if (!(item->LastModifiedDate() == t))
            item->SetLastModifiedDate(t);
        TIBF_Area* area = item->Area();
        if (area) {
            area->SetLastModifiedDate(t);
            if (TIBF_File* file = area->File())
                file->SetLastModifiedDate(t);
        }
        UpdateAreaStageHistory(area);
        if (area)
            UpdateFileStageHistory(area->File());
    } else if (auto* area = dynamic_cast<TIBF_Area*>(object)) {
        const TDateTime t = StampTime();
        area->SetLastModifiedDate(t);
        if (TIBF_File* file = area->File())
            file->SetLastModifiedDate(t);
        if (!area->CompareID() || area->CompareID()->isNull())
            area->SetCompareID(qern::NewGuid());
        UpdateAreaStageHistory(area);
        UpdateFileStageHistory(area->File());
    } else if (auto* file = dynamic_cast<TIBF_File*>(object)) {
        file->SetLastModifiedDate(StampTime());
        UpdateFileStageHistory(file);
    }
    // An item's own save step dates it with the clock; in a rehash every item
    // keeps the rehash's one moment, stored for all of them at once.
    auto* batchItem = m_stampBatch ? dynamic_cast<TIBF_AreaItem*>(object) : nullptr;
    if (batchItem)
        batchItem->OnSavingAt(StampTime());
    else
        object->OnSaving();
}

bool TQXApplication::StageDocumentsRead(TBOBaseObject* object) const
{
    auto* item = dynamic_cast<TIBF_AreaItem*>(object);
    TIBF_Area* area = item ? item->Area() : dynamic_cast<TIBF_Area*>(object);
    TIBF_File* file = area ? area->File() : dynamic_cast<TIBF_File*>(object);
    try {
        if (file) {
            ReadStageDocument<JSONModel_FileConfigItems>(*file, QStringLiteral("Configuration"),
                                                         TextOf(file->Configuration()));
            ReadStageDocument<JSONModel_FileHistoryItems>(*file, QStringLiteral("History"), TextOf(file->History()));
        }
        if (area && file) {
            ReadStageDocument<JSONModel_AreaConfigItems>(*area, QStringLiteral("Configuration"),
                                                         TextOf(area->Configuration()));
            ReadStageDocument<JSONModel_AreaHistoryItems>(*area, QStringLiteral("History"), TextOf(area->History()));
        }
        return true;
    } catch (const qern::model::EUnreadableDocument& e) {
        LogWarning(QStringLiteral("The file %1 was not dated as edited and stays as stored: %2")
                       .arg(FileLogName(file), e.Message()));
        return false;
    }
}

// While RehashFiles stamps a whole file, the stage documents of the file and
// its areas are parsed once and written back once, after the file's last
// stamp: every item would otherwise parse and write them again, and nothing
// reads them in between, so the text written is the same.
struct TQXApplication::TStampBatch {
    struct FileDocuments {
        std::unique_ptr<JSONModel_FileConfigItems> configuration;
        std::unique_ptr<JSONModel_FileHistoryItems> history;
    };
    struct AreaDocuments {
        std::unique_ptr<JSONModel_AreaConfigItems> configuration;
        std::unique_ptr<JSONModel_AreaHistoryItems> history;
    };
    std::unordered_map<TIBF_File*, FileDocuments> files;
    std::unordered_map<TIBF_Area*, AreaDocuments> areas;
    // The moment of the rehash: every object it stamps gets it (reading the
    // clock for each object cost more than the rest of the stamp).
    TDateTime now;

    FileDocuments& Of(TIBF_File* file)
    {
        return FindOrRead(files, file, [file] {
            return FileDocuments{ReadStageDocument<JSONModel_FileConfigItems>(*file, QStringLiteral("Configuration"),
                                                                              TextOf(file->Configuration())),
                                 ReadStageDocument<JSONModel_FileHistoryItems>(*file, QStringLiteral("History"),
                                                                               TextOf(file->History()))};
        });
    }
    AreaDocuments& Of(TIBF_Area* area)
    {
        return FindOrRead(areas, area, [area] {
            return AreaDocuments{ReadStageDocument<JSONModel_AreaConfigItems>(*area, QStringLiteral("Configuration"),
                                                                              TextOf(area->Configuration())),
                                 ReadStageDocument<JSONModel_AreaHistoryItems>(*area, QStringLiteral("History"),
                                                                               TextOf(area->History()))};
        });
    }
    // Each object's documents are read once, on first use.
    template <typename Map, typename Key, typename Read>
    static typename Map::mapped_type& FindOrRead(Map& map, Key key, Read read)
    {
        auto it = map.find(key);
        if (it == map.end())
            it = map.emplace(key, read()).first;
        return it->second;
    }
    // History first, then configuration, as each stamp writes them.
    void WriteBack()
    {
        for (auto& [area, documents] : areas) {
            area->SetHistory(documents.history->ToString());
            area->SetConfiguration(documents.configuration->ToString());
        }
        for (auto& [file, documents] : files) {
            file->SetHistory(documents.history->ToString());
            file->SetConfiguration(documents.configuration->ToString());
        }
        areas.clear();
        files.clear();
    }
};

TDateTime TQXApplication::StampTime() const { return m_stampBatch ? m_stampBatch->now : TDateTime{qern::Now()}; }

void TQXApplication::UpdateFileStageHistory(TIBF_File* file)
{
    if (!file)
        return;
    TStampBatch::FileDocuments own;
    TStampBatch::FileDocuments& documents = m_stampBatch ? m_stampBatch->Of(file) : own;
    if (!m_stampBatch) {
        own.configuration = ReadStageDocument<JSONModel_FileConfigItems>(*file, QStringLiteral("Configuration"),
                                                                         TextOf(file->Configuration()));
        own.history
            = ReadStageDocument<JSONModel_FileHistoryItems>(*file, QStringLiteral("History"), TextOf(file->History()));
    }
    JSONModel_FileConfigItem* stage = documents.configuration->GetLast();
    if (!stage) {
        stage = documents.configuration->GetEnsuredStage(1);
        stage->FileType = file->FileType();
    }
    JSONModel_FileHistoryItem* entry = documents.history->GetEnsuredStage(stage->StageID);
    entry->LastChanged = StampTime();
    entry->UserID = GetUserID();
    entry->FullName = GetUserFullname();
    if (!m_stampBatch) {
        file->SetHistory(documents.history->ToString());
        file->SetConfiguration(documents.configuration->ToString());
    }
}

void TQXApplication::UpdateAreaStageHistory(TIBF_Area* area)
{
    if (!area)
        return;
    TIBF_File* file = area->File();
    if (!file)
        return;
    const int stageID
        = m_stampBatch ? m_stampBatch->Of(file).configuration->GetLastStageID() : GetFileLastStageID(file);
    TStampBatch::AreaDocuments own;
    TStampBatch::AreaDocuments& documents = m_stampBatch ? m_stampBatch->Of(area) : own;
    if (!m_stampBatch) {
        own.configuration = ReadStageDocument<JSONModel_AreaConfigItems>(*area, QStringLiteral("Configuration"),
                                                                         TextOf(area->Configuration()));
        own.history
            = ReadStageDocument<JSONModel_AreaHistoryItems>(*area, QStringLiteral("History"), TextOf(area->History()));
    }
    documents.configuration->GetEnsuredStage(stageID);
    JSONModel_AreaHistoryItem* entry = documents.history->GetEnsuredStage(stageID);
    entry->LastChanged = StampTime();
    entry->UserID = GetUserID();
    entry->FullName = GetUserFullname();
    if (!m_stampBatch) {
        area->SetHistory(documents.history->ToString());
        area->SetConfiguration(documents.configuration->ToString());
    }
}

// ---- The pause protocol: a database write waits until the catalog loader
// has read its index (or paused, or stopped), and lets it go on afterwards.
// The loader's own flag says when its work ended, also while its completion
// handler cannot run because this (the UI) thread is the one waiting; a
// timeout keeps a stuck loader from freezing the application.

bool TQXApplication::PauseLoader()
{
    TAreaItemLookup* lookup = m_areaItemlookup.get();
    if (!lookup || lookup->IsListAvailable())
        return false;
    lookup->Pause();
    QElapsedTimer waited;
    waited.start();
    while (lookup->IsInitializing() && !lookup->IsPaused() && !lookup->IsListAvailable()
           && waited.elapsed() < loaderWaitTimeoutMs)
        QThread::msleep(10);
    return true;
}

void TQXApplication::ResumeLoader()
{
    TAreaItemLookup* lookup = m_areaItemlookup.get();
    lookup->Resume();
    QElapsedTimer waited;
    waited.start();
    while (lookup->IsInitializing() && lookup->IsPaused() && waited.elapsed() < loaderWaitTimeoutMs)
        QThread::msleep(10);
}

template <typename F>
void TQXApplication::WithLoaderPaused(F&& work)
{
    const bool paused = PauseLoader();
    try {
        work();
    } catch (...) {
        if (paused)
            ResumeLoader();
        throw;
    }
    if (paused)
        ResumeLoader();
}

template <typename F>
void TQXApplication::InRemovalTransaction(F&& work)
{
    // One unit of work: a removal that fails is rolled back, then every
    // object it wrote in memory (a history, a list, a rehash's stamps) gets
    // back what it held, so that no later save stores it.
    qern::model::InUnitOfWork([&] {
        qern::orm::TSqliteConnection& connection = Manager().Connection();
        const qern::orm::TForeignKeysOff foreignKeysOff(connection);
        qern::orm::TTransaction transaction(connection);
        work();
        transaction.Commit();
    });
}

void TQXApplication::SaveAnchor()
{
    WithLoaderPaused([this] {
        qern::orm::TObjectManager& manager = Manager();
        if (TQXSettings* settings = FStartupObject->Settings())
            manager.SaveOrUpdate(settings);
        if (TIBF_UserExtension* anchor = FStartupObject->Anchor())
            manager.SaveOrUpdate(anchor);
        manager.Flush();
    });
    FStartupObject->ReleaseSavedParts();
    FStartupObject->StoreSecrets();
}

void TQXApplication::RefreshAnchor()
{
    if (TIBF_UserExtension* anchor = FStartupObject->Anchor())
        Manager().Refresh(anchor);
}

// The rehash reads the device's files, areas and items with each list kind
// loaded for every owner at once, stamps everything in memory with one
// moment, and saves once: the flush writes only the columns that changed (the
// stage histories, a changed hash). The items the rehash stamps take the
// moment first, stored with one statement for all of them: an item whose hash
// stays is not written, compared or marked on its own.
void TQXApplication::RehashFiles() { RehashFiles(true); }

void TQXApplication::RehashFilesAtStart() { RehashFiles(false); }

void TQXApplication::RehashFiles(bool withDeferredTexts)
{
    // The stamps are the program's own: they mark no file.
    ++s_bookkeeping;
    const auto endBookkeeping = qScopeGuard([] { --s_bookkeeping; });
    WithLoaderPaused([this, withDeferredTexts] {
        qern::orm::TObjectManager& manager = Manager();
        const TDateTime moment{qern::Now()};
        if (const qern::rtti::ClassInfo* anchorClass = FindAnchorEntityClass())
            if (auto* anchor = dynamic_cast<TIBF_UserExtension*>(manager.FindFirst(*anchorClass)))
                FStartupObject->anchorObject = anchor;
        const std::vector<TIBF_File*> files = manager.FindAll<TIBF_File>();
        TMeasuresEngine engine;
        TAreaItemNoteHelper notes;
        LogDebug(QStringLiteral("Rehash Files - Start"));
        // A file whose documents do not read is left as stored and the walk
        // goes on: one damaged file must not keep the device from Home or
        // from the synchronization that could bring a sound copy.
        const QString walk = QStringLiteral("Dating the files");
        // A file's groups depend on nothing the stamps of other files change;
        // a file without groups (its configuration does not read) is skipped.
        std::vector<std::unique_ptr<TUniqueFileItems>> groups(files.size());
        std::vector<TObject*> items;
        // The items' stamps as stored, per file: the stamps below are written
        // for all files at once, and a file whose own stamp fails afterwards
        // gets them back, so it stays as stored.
        std::vector<std::vector<std::pair<TIBF_AreaItem*, TDateTime>>> itemDates(files.size());
        {
            qern::orm::TObjectManager::TBulkLoad bulk(manager);
            // Each removal commits on its own, as before any stamp.
            for (TIBF_File* file : files)
                RemoveDuplicateUtilities(file);
            qern::orm::TJoinedTransaction read(manager.Connection());
            for (std::size_t i = 0; i < files.size(); ++i) {
                if (GuardFileStep(files[i], walk,
                                  [&] { groups[i] = std::make_unique<TUniqueFileItems>(files[i], true); }))
                    continue;
                for (const auto& group : groups[i]->Items)
                    for (TIBF_AreaItem* item : group->areaItems) {
                        items.push_back(item);
                        itemDates[i].emplace_back(item, item->LastModifiedDate());
                    }
            }
            read.Commit();
        }
        manager.WriteShared(
            {{std::move(items), QStringLiteral("FLastModifiedDate"), qern::rtti::Value(moment.value), true}});
        {
            qern::orm::TObjectManager::TBulkLoad bulk(manager);
            qern::orm::TJoinedTransaction read(manager.Connection());
            for (std::size_t i = 0; i < files.size(); ++i) {
                if (!groups[i])
                    continue;
                // A file is stamped whole or not at all: one with any document
                // that does not read (also one the stamp itself never reads,
                // such as its drawings) keeps every stamp as stored. The
                // start leaves out the megabyte texts its stamps do not read:
                // reading them all would more than double it.
                if (GuardFileStep(files[i], walk, [&] {
                        if (FindUnreadableFileColumn(files[i], withDeferredTexts))
                            throw qern::Exception(QStringLiteral("A document of the file does not read"));
                        RehashFile(files[i], *groups[i], moment, engine, notes);
                    })) {
                    RestoreStoredFile(files[i]);
                    for (const auto& [item, date] : itemDates[i])
                        if (!(item->LastModifiedDate() == date))
                            item->SetLastModifiedDate(date);
                }
            }
            read.Commit();
        }
        SaveAnchor();
        LogDebug(QStringLiteral("Rehash Files - Done"));
    });
}

// What a rehash that stopped part way changed in memory (stamps, hashes the
// file's documents never took) goes: the final save writes nothing of the file.
void TQXApplication::RestoreStoredFile(TIBF_File* file)
{
    qern::orm::TObjectManager& manager = Manager();
    manager.Refresh(file);
    for (TIBF_Area* area : file->Areas()) {
        manager.Refresh(area);
        for (TIBF_AreaItem* item : area->AreaItems())
            manager.Refresh(item);
    }
}

// One utility per fuel type, the first one staying.
void TQXApplication::RemoveDuplicateUtilities(TIBF_File* file)
{
    QSet<QString> fuels;
    std::vector<TIBF_Utility*> duplicates;
    for (TIBF_Utility* utility : file->Utilities()) {
        const QString fuel = utility->FuelType().toLower();
        if (fuels.contains(fuel))
            duplicates.push_back(utility);
        else
            fuels.insert(fuel);
    }
    for (TIBF_Utility* utility : duplicates) {
        file->Utilities().Remove(utility);
        Manager().Remove(utility);
    }
}

// Every item of the file's groups, then every area and the file stamped; a
// group whose hash changed carries the new hash into the file's
// transformations and item notes. The engine is bound to the file only at its
// first changed hash: binding parses the measures and proposals and groups the
// areas, and at a start hardly any file has a hash that changes.
void TQXApplication::RehashFile(TIBF_File* file, const TUniqueFileItems& groups, const TDateTime& moment,
                                TMeasuresEngine& engine, TAreaItemNoteHelper& notes)
{
    m_stampBatch = std::make_shared<TStampBatch>();
    m_stampBatch->now = moment;
    // The changed hashes are carried into the engine's documents and the
    // notes in memory, and both are written back once, after the groups.
    bool hashesChanged = false;
    const auto writeBackChangedHashes = [&] {
        if (!hashesChanged)
            return;
        hashesChanged = false;
        engine.UpdateFile();
        WriteNotesDocument(*file, TNotesColumn::AreaItemNotes, notes);
    };
    try {
        for (const auto& group : groups.Items) {
            if (group->areaItems.isEmpty())
                continue;
            const QString oldHash = group->hash;
            for (TIBF_AreaItem* item : group->areaItems)
                UpdateHash(item, true, false);
            const QString newHash = group->areaItems.last()->AreaItemHashID();
            if (newHash == oldHash)
                continue;
            if (!hashesChanged) {
                engine.SetFile(file);
                ReadStoredDocument(*file, QStringLiteral("AreaItemNotes"), TextOf(file->AreaItemNotes()),
                                   [&](const QString& text) { notes.FromJson(text); });
            }
            hashesChanged = true;
            engine.ChangeHashInAllTransformations(oldHash, newHash);
            notes.ChangeNotesHash(oldHash, newHash);
            LogDebugFmt(QStringLiteral("Rehash - Hash Changed from %s to %s for %s"), oldHash, newHash,
                        group->areaItems.first()->Name());
        }
        writeBackChangedHashes();
        for (TIBF_Area* area : file->Areas())
            UpdateHash(area, true, false);
        UpdateHash(file, true, false);
    } catch (...) {
        // What was changed before the failure is kept, as the stamps are.
        try {
            writeBackChangedHashes();
        } catch (...) { }
        m_stampBatch->WriteBack();
        m_stampBatch.reset();
        throw;
    }
    m_stampBatch->WriteBack();
    m_stampBatch.reset();
}

void TQXApplication::RemoveFile(TIBF_File* theFile)
{
    if (!theFile)
        return;
    TIBF_UserExtension* anchor = FStartupObject->Anchor();
    TQXFileState* state = nullptr;
    InRemovalTransaction([&] {
        qern::orm::TObjectManager& manager = Manager();
        state = RemoveFileState(theFile);
        if (anchor)
            anchor->TransferFiles().Remove(theFile);
        if (FcurrentFile == theFile)
            SetCurrentFile(nullptr);
        manager.Remove(theFile);
        if (state)
            manager.Remove(state);
        if (TQXSettings* settings = FStartupObject->Settings())
            manager.SaveOrUpdate(settings);
        if (anchor)
            manager.SaveOrUpdate(anchor);
        manager.Flush();
    });
    SaveAnchor();
}

void TQXApplication::DeleteControlLinks(TIBF_File* theFile, const std::function<bool(const QUuid&)>& namesRemoved)
{
    qern::orm::TObjectManager& manager = Manager();
    for (TIBF_Area* area : theFile->Areas())
        for (TIBF_AreaItem* item : area->AreaItems()) {
            std::vector<TIBF_ControlAreaItem*> links;
            for (TIBF_ControlAreaItem* link : item->ControlledItems())
                if (namesRemoved(link->AreaItemLinkID()))
                    links.push_back(link);
            for (TIBF_ControlAreaItem* link : links) {
                item->ControlledItems().Remove(link);
                manager.Remove(link);
            }
        }
}

void TQXApplication::RemoveArea(TIBF_File* theFile, TIBF_Area* theArea)
{
    if (!theFile || !theArea)
        return;
    WithLoaderPaused([&] {
        InRemovalTransaction([&] {
            qern::orm::TObjectManager& manager = Manager();
            QSet<QUuid> itemsOfArea;
            for (TIBF_AreaItem* item : theArea->AreaItems())
                itemsOfArea.insert(item->ID());
            DeleteControlLinks(theFile, [&](const QUuid& id) { return itemsOfArea.contains(id); });

            // The drawings without the links to the area.
            if (!TextOf(theFile->FileDrawings()).isEmpty()) {
                const QString compareID = qern::GuidToString(theArea->CompareID().value_or(QUuid()));
                auto drawings = qern::model::ReadFileDrawings(*theFile);
                for (auto& drawing : drawings->drawings)
                    std::erase_if(drawing->areaLinks,
                                  [&](const auto& link) { return link->areaCompareID == compareID; });
                qern::model::WriteFileDrawings(*theFile, *drawings);
            }

            auto history = ReadStageDocument<JSONModel_AreaHistoryItems>(*theArea, QStringLiteral("History"),
                                                                         TextOf(theArea->History()));
            JSONModel_AreaHistoryItem* stage = history->GetEnsuredStage(GetFileLastStageID(theFile));
            const bool newlyCreated = history->ItemState == JSONModel_AreaItemObjectState::iosNewlyCreated;
            if (newlyCreated) {
                theFile->Areas().Remove(theArea);
            } else {
                history->ItemState = JSONModel_AreaItemObjectState::iosDeleted;
                stage->State = JSONModel_AreaHistoryItemState::hisDeletedArea;
                stage->LastChanged = TDateTime{qern::Now()};
                stage->IsDeleted = true;
                stage->UserID = GetUserID();
                stage->FullName = GetUserFullname();
                theArea->SetHistory(history->ToString());
            }
            if (currentArea == theArea && newlyCreated)
                currentArea = nullptr;
            UpdateHash(theFile, true, true);
            if (newlyCreated)
                manager.Remove(theArea);
            if (TQXSettings* settings = FStartupObject->Settings())
                manager.SaveOrUpdate(settings);
            if (TIBF_UserExtension* anchor = FStartupObject->Anchor())
                manager.SaveOrUpdate(anchor);
            manager.Flush();
        });
    });
    FStartupObject->StoreSecrets();
}

void TQXApplication::RemoveAreaItem(TIBF_File* theFile, TIBF_AreaItem* theAreaItem)
{
    if (!theFile || !theAreaItem)
        return;
    WithLoaderPaused([&] {
        InRemovalTransaction([&] {
            qern::orm::TObjectManager& manager = Manager();
            const QUuid itemID = theAreaItem->ID();
            DeleteControlLinks(theFile, [&](const QUuid& id) { return id == itemID; });

            TIBF_Area* area = theAreaItem->Area();
            auto history = ReadStageDocument<JSONModel_AreaItemHistoryItems>(*theAreaItem, QStringLiteral("History"),
                                                                             TextOf(theAreaItem->History()));
            JSONModel_AreaItemHistoryStage* stage = history->GetEnsuredStage(GetFileLastStageID(theFile));
            if (history->ItemState == JSONModel_AreaItemObjectState::iosNewlyCreated) {
                if (area) {
                    area->AreaItems().Remove(theAreaItem);
                }
                if (currentAreaItem == theAreaItem)
                    currentAreaItem = nullptr;
                manager.Remove(theAreaItem);
            } else {
                history->ItemState = JSONModel_AreaItemObjectState::iosDeleted;
                stage->State = JSONModel_AreaItemHistoryItemState::hisDeleted;
                stage->LastChanged = TDateTime{qern::Now()};
                stage->IsDeleted = true;
                stage->UserID = GetUserID();
                stage->FullName = GetUserFullname();
                theAreaItem->SetHistory(history->ToString());
            }
            UpdateHash(area, true, true);
            if (area)
                UpdateHash(area->File(), true, true);
            if (TQXSettings* settings = FStartupObject->Settings())
                manager.SaveOrUpdate(settings);
            if (TIBF_UserExtension* anchor = FStartupObject->Anchor())
                manager.SaveOrUpdate(anchor);
            manager.Flush();
        });
    });
    FStartupObject->StoreSecrets();
}

std::vector<TQXApplication::TChangedProperties> TQXApplication::GetAreaItemChanges(TIBF_AreaItem* item) const
{
    std::vector<TChangedProperties> changes;
    if (!item)
        return changes;
    const TAreaItemClassMappingAccessor mapping(item);
    for (const qern::orm::TColumnChange& change : Manager().GetChanges(item)) {
        TChangedProperties entry{change.name, change.propertyName, change.oldValue, change.newValue};
        if (entry.propertyName.startsWith(QLatin1Char('F')))
            entry.propertyName.remove(0, 1);
        // A generic column is recorded under the name the catalog gives it.
        const QString mapped = mapping.GetPropertyNameByColumnName(entry.name);
        if (!mapped.isEmpty())
            entry.name = mapped;
        changes.push_back(std::move(entry));
    }
    return changes;
}

namespace {

// The change of the item's History column since it was last loaded or saved, or null.
const TQXApplication::TChangedProperties* HistoryChange(const std::vector<TQXApplication::TChangedProperties>& changes)
{
    for (const TQXApplication::TChangedProperties& change : changes)
        if (change.name.compare(QLatin1String("History"), Qt::CaseInsensitive) == 0)
            return &change;
    return nullptr;
}

// The stored history read, or null when it does not read (its entries are then left as they are).
std::unique_ptr<JSONModel_AreaItemHistoryItems> ReadStoredHistory(const QString& text)
{
    try {
        return JSONModel_AreaItemHistoryItems::FromString(text);
    } catch (const std::exception&) {
        return nullptr;
    }
}

// The stage's entry of that property, or null.
JSONModel_PropertyChangeItem* EntryOf(JSONModel_AreaItemHistoryStage& stage, const QString& propertyName)
{
    for (const auto& entry : stage.PropertyChangeItems)
        if (entry->PropertyName == propertyName)
            return entry.get();
    return nullptr;
}

// A property back at its stored value has the entry it had as stored, or none:
// an entry recorded for a change since taken back goes.
void PutBackTakenBackEntries(JSONModel_AreaItemHistoryStage& stage, JSONModel_AreaItemHistoryItems& stored,
                             const QSet<QString>& changedNow)
{
    JSONModel_AreaItemHistoryStage* storedStage
        = stored.IsStageAvailable(stage.StageID) ? stored.GetEnsuredStage(stage.StageID) : nullptr;
    auto& entries = stage.PropertyChangeItems;
    for (auto it = entries.begin(); it != entries.end();) {
        if (changedNow.contains((*it)->PropertyName)) {
            ++it;
            continue;
        }
        if (const JSONModel_PropertyChangeItem* was
            = storedStage ? EntryOf(*storedStage, (*it)->PropertyName) : nullptr) {
            **it = *was;
            ++it;
        } else {
            it = entries.erase(it);
        }
    }
}

// Whether history says no more than the stored one: equal to it, or to it
// with the (otherwise empty) stage this run made for stageID.
bool SaysNoMoreThanStored(const JSONModel_AreaItemHistoryItems& history, JSONModel_AreaItemHistoryItems& stored,
                          JSONModel_AreaItemHistoryStage& stage)
{
    if (!stored.IsStageAvailable(stage.StageID))
        stored.GetEnsuredStage(stage.StageID)->ID = stage.ID;
    return history.ToString() == stored.ToString();
}

} // namespace

void TQXApplication::UpdateAreaItemHistoryPropertyChanges(TIBF_AreaItem* areaItemObject)
{
    if (!areaItemObject)
        return;
    static const QSet<QString> excluded{QStringLiteral("history"), QStringLiteral("configuration"),
                                        QStringLiteral("areaitemhashid"), QStringLiteral("lastmodifieddate")};
    const std::vector<TChangedProperties> changes = GetAreaItemChanges(areaItemObject);
    const QString current = TextOf(areaItemObject->History());
    auto history
        = ReadStageDocument<JSONModel_AreaItemHistoryItems>(*areaItemObject, QStringLiteral("History"), current);
    JSONModel_AreaItemHistoryStage* stage = history->GetEnsuredStage(GetLastFileStageID());
    QSet<QString> changedNow;
    for (const TChangedProperties& change : changes) {
        if (excluded.contains(change.name.toLower()))
            continue;
        changedNow.insert(change.name);
        if (JSONModel_PropertyChangeItem* existing = EntryOf(*stage, change.name)) {
            existing->NewPropertyValue = change.newValue;
            existing->LastChange = TDateTime{qern::Now()};
            existing->UserID = GetUserID();
            continue;
        }
        auto added = std::make_unique<JSONModel_PropertyChangeItem>();
        added->ID = NewBracedGuid();
        added->PropertyName = change.name;
        added->OldPropertyValue = change.oldValue;
        added->NewPropertyValue = change.newValue;
        added->LastChange = TDateTime{qern::Now()};
        added->UserID = GetUserID();
        stage->PropertyChangeItems.push_back(std::move(added));
    }
    // The entries follow the item as stored compared with the item as it was
    // stored: a value changed and changed back before a save records nothing.
    const TChangedProperties* historyChange = HistoryChange(changes);
    const QString storedText = historyChange ? historyChange->oldValue : current;
    if (storedText != current) {
        if (auto stored = ReadStoredHistory(storedText)) {
            PutBackTakenBackEntries(*stage, *stored, changedNow);
            if (SaysNoMoreThanStored(*history, *stored, *stage)) {
                // The stored text itself; an empty one was no history (NULL) unless the row says "".
                areaItemObject->SetHistory(storedText.isEmpty() ? Nullable<QString>() : Nullable<QString>(storedText));
                if (storedText.isEmpty() && HistoryChange(GetAreaItemChanges(areaItemObject)))
                    areaItemObject->SetHistory(QString());
                return;
            }
        }
    }
    areaItemObject->SetHistory(history->ToString());
}
