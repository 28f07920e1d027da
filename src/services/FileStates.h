#pragma once

// The device's own state of each file (kept in the settings' FileStates) and
// the object states and stage results read from the areas' and items'
// history documents. Without loaded settings, or without the object asked
// about, the routines answer none, false or 0.

#include "model/FileEnums.h"

#include <QString>
#include <memory>

class TIBF_File;
class TIBF_Area;
class TIBF_AreaItem;
class TQXFileState;
class TObject;

// ---- File states

// The file's state (first match in list order), or null.
TQXFileState* FindFileState(TIBF_File* file);
// The file's state; a missing one is appended (not done, not new and local)
// and the settings are saved. Null without settings or file.
TQXFileState* GetOrCreateFileState(TIBF_File* file);
// Appends a new state of the file (not done, not new and local) to the
// settings' list in memory, unsaved: the settings' next save stores it, and
// until then the caller holds it. Null without settings or file.
std::unique_ptr<TQXFileState> AddFileState(TIBF_File* file);
// Takes the file's state out of the list and returns it unsaved; the caller
// deletes the row. Null when there was none.
TQXFileState* RemoveFileState(TIBF_File* file);
// Empties the list and saves the settings.
void ClearFileStates();
// Whether a row belongs to the file: the file itself or a part of it (area,
// item, control link, utility, tiered cost, schedule, to-do, client or
// building information, user link).
bool BelongsToFile(TObject* row, TIBF_File* file);
// Marked done on this device, or done on the server.
bool IsFileDone(TIBF_File* file);
bool IsFileModified(TIBF_File* file);
// The device holds something of the file the server lacks: it is done,
// modified, or made on this device. The upload sends such a file; where it
// cannot, it keeps it as a backup, or on the device when the server has
// never received it (IsFileOnlyOnDevice).
bool IsFileUploadNeeded(TIBF_File* file);
// Made on this device and not uploaded yet: the server holds no copy, so a
// synchronization that cannot send it keeps it on the device as it is.
bool IsFileOnlyOnDevice(const TIBF_File* file);
void MarkFileAsDone(TIBF_File* file);
void UnmarkFileAsDone(TIBF_File* file);

// ---- Histories

// Every newly created area and item of the file becomes active.
void ResetNewlyCreatedStates(TIBF_File* file);
// Fresh configuration and history documents for a new area or item: one
// entry for the stage, marked created, the object newly created.
void InitializeNewAreaHistory(TIBF_Area* area, int stageID);
void InitializeNewAreaItemHistory(TIBF_AreaItem* item, int stageID);

bool IsAreaNotDeleted(TIBF_Area* area);
// Whether the item counts for a file of that type at that stage. An item of
// a deleted area answers true: callers that skip deleted areas test the area
// first.
bool IsAreaItemInScope(TIBF_AreaItem* item, TEnumFileType fileType, int stageID);
// 0 no result, 1 passed, 2 failed: the item's state in the current file's
// last stage, read by the current file's type.
int GetAreaItemStageResult(TIBF_AreaItem* item);

// ---- Progress counts (units: ItemCount x the area's AreaCount, an unset or
// non-positive count being 1)

// Over the areas that are not deleted and their items in scope for the file's
// type and last stage; handled counts items with a stage result.
void GetFileProgressCounts(TIBF_File* file, qint64& handled, qint64& total);
// Over every item of the file whose AreaItemHashID is hash (exact).
void GetHashItemProgressCounts(TIBF_File* file, const QString& hash, qint64& handled, qint64& total);

// The file's last stage id from its configuration document (0 without one).
int GetFileLastStageID(TIBF_File* file);
