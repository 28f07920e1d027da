#pragma once

// Shared by the file-state, file-service and grouping units: the history
// reads and the unit rules, so a caller that walks many items parses each
// item's history once.

#include "model/FileEnums.h"
#include "model/entities/BuildingFoundation.h"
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

// An item's units: its ItemCount when above 0, else 1.
inline int ItemUnits(const TIBF_AreaItem& item)
{
    const Nullable<int>& count = item.ItemCount();
    return count && *count > 0 ? *count : 1;
}
// An area's factor: its AreaCount when above 0, else 1.
inline int AreaFactor(const TIBF_Area& area)
{
    const Nullable<int>& count = area.AreaCount();
    return count && *count > 0 ? *count : 1;
}

} // namespace qern::services
