#pragma once

// Whether an item's unit was installed (or inspected) at the file's last
// stage, read from the item's history: 0 nothing recorded, 1 done, 2 failed.
// Only the four file types without transformations record these results;
// for any other type the answer is 0.

#include "model/FileEnums.h"

class TIBF_AreaItem;

int GetItemInstallationState(const TIBF_AreaItem* item, TEnumFileType fileType, int lastStageID);

// What a tap on a row's check box records: 0 not done, 1 done, 2 failed.
enum class TItemInstallationAction { notDone = 0, done = 1, failed = 2 };

// The item's history stage of stageID (made when the history lacks it) gets
// lastChanged and, for the four file types without transformations, the
// state of the action; the history is written back into the item, unsaved.
void SetItemInstallationState(TIBF_AreaItem* item, TEnumFileType fileType, int stageID, double lastChanged,
                              TItemInstallationAction action);
// The lastChanged of the item's history stage of stageID; 0 without item.
double GetItemStageLastChanged(const TIBF_AreaItem* item, int stageID);
void SetItemStageLastChanged(TIBF_AreaItem* item, int stageID, double lastChanged);
