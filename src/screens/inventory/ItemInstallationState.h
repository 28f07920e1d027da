#pragma once

// Whether an item's unit was installed (or inspected) at the file's last
// stage, read from the item's history: 0 nothing recorded, 1 done, 2 failed.
// Only the four file types without transformations record these results;
// for any other type the answer is 0.

#include "model/FileEnums.h"

class TIBF_AreaItem;

int GetItemInstallationState(const TIBF_AreaItem* item, TEnumFileType fileType, int lastStageID);
