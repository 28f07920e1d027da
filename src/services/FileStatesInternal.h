#pragma once

// Shared by the file-state, file-service and grouping units: the history
// reads and the count rule, so a caller that walks many items parses each
// item's history once.

#include "model/FileEnums.h"
#include "model/entities/BuildingFoundation.h"
#include "services/CountUnits.h"
#include "services/HistoryDigest.h"

#include <optional>

namespace qern::services {

THistoryDigest ReadAreaHistory(const TIBF_Area& area);
THistoryDigest ReadAreaItemHistory(const TIBF_AreaItem& item);

// The scope rule once the item's area is known not to be deleted.
bool IsInScope(const THistoryDigest& history, TEnumFileType fileType, int stageID);

struct TStageResultContext {
    std::optional<TEnumFileType> currentFileType;
    int lastStageID = 0;
};
TStageResultContext CurrentStageResultContext();
int StageResult(const THistoryDigest& history, std::optional<TEnumFileType> currentFileType, int lastStageID);

} // namespace qern::services
