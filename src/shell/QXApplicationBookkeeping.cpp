// The application's bookkeeping of stored files: stamps, stage histories,
// hashes, removal and saving through the anchor.

#include "shell/QXApplication.h"

#include "model/LocalDatabase.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Clock.h"
#include "platform/DelphiText.h"
#include "services/FileStates.h"

namespace {

QString TextOf(const Nullable<QString>& value) { return value.value_or(QString()); }

// Without a database there is no manager to ask, so the object counts as changed and still gets
// its stamps.
bool IsObjectChanged(const TBOBaseObject* object)
{
    TLocalDatabase* database = LocalDatabase();
    return !database || database->ObjectManager()->IsObjectChanged(object);
}

} // namespace

// Prepares an object for saving by passing the change upwards: an item stamps its area and file,
// an area its file, and the stage histories follow through UpdateAreaStageHistory and
// UpdateFileStageHistory. An unchanged object is left alone, OnSaving included, unless
// forceChanged is set.
void TQXApplication::UpdateHash(TBOBaseObject* object, bool forceChanged, bool updateFileState)
{
    if (!object)
        return;
    if (!forceChanged && !IsObjectChanged(object))
        return;
    // Without a current file there is no state to move on.
    if (updateFileState && FcurrentFile && FcurrentFile->FileState() == TEnumFileState::New)
        FcurrentFile->SetFileState(TEnumFileState::InProgress);

    if (auto* item = dynamic_cast<TIBF_AreaItem*>(object)) {
        // One time is taken for item, area and file, so their LastModifiedDate values agree
        // exactly.
        const TDateTime t{qern::Now()};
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
        const TDateTime t{qern::Now()};
        area->SetLastModifiedDate(t);
        if (TIBF_File* file = area->File())
            file->SetLastModifiedDate(t);
        // TUniqueAreas groups by this id, so areas left without one would fall into a single
        // group.
        if (!area->CompareID() || area->CompareID()->isNull())
            area->SetCompareID(qern::NewGuid());
        UpdateAreaStageHistory(area);
        UpdateFileStageHistory(area->File());
    } else if (auto* file = dynamic_cast<TIBF_File*>(object)) {
        file->SetLastModifiedDate(TDateTime{qern::Now()});
        UpdateFileStageHistory(file);
    }
    // Runs last, for other object types too, so that the dates, id and histories are already set.
    object->OnSaving();
}

void TQXApplication::UpdateFileStageHistory(TIBF_File* file)
{
    if (!file)
        return;
    auto configuration = JSONModel_FileConfigItems::FromString(TextOf(file->Configuration()));
    JSONModel_FileConfigItem* stage = configuration->GetLast();
    if (!stage) {
        // A file without stages starts at stage 1 with the file's own type, and the history entry
        // below belongs to that stage.
        stage = configuration->GetEnsuredStage(1);
        stage->FileType = file->FileType();
    }
    auto history = JSONModel_FileHistoryItems::FromString(TextOf(file->History()));
    JSONModel_FileHistoryItem* entry = history->GetEnsuredStage(stage->StageID);
    entry->LastChanged = TDateTime{qern::Now()};
    entry->UserID = GetUserID();
    entry->FullName = GetUserFullname();
    // Both documents are parsed copies, so the changes reach the file only through these setters.
    file->SetHistory(history->ToString());
    file->SetConfiguration(configuration->ToString());
}

void TQXApplication::UpdateAreaStageHistory(TIBF_Area* area)
{
    if (!area)
        return;
    TIBF_File* file = area->File();
    if (!file)
        return;
    // The stage comes from the file, not from the area, so an area without a file gets no history.
    const int stageID = GetFileLastStageID(file);
    auto configuration = JSONModel_AreaConfigItems::FromString(TextOf(area->Configuration()));
    // The returned stage is not needed here; the call is made for the configuration that is
    // written back below.
    configuration->GetEnsuredStage(stageID);
    auto history = JSONModel_AreaHistoryItems::FromString(TextOf(area->History()));
    JSONModel_AreaHistoryItem* entry = history->GetEnsuredStage(stageID);
    entry->LastChanged = TDateTime{qern::Now()};
    entry->UserID = GetUserID();
    entry->FullName = GetUserFullname();
    area->SetHistory(history->ToString());
    area->SetConfiguration(configuration->ToString());
}
