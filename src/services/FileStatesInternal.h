#pragma once

// Shared by the file-state, file-service and grouping units: the history
// reads and the unit rules, so a caller that walks many items parses each
// item's history once.

#include "model/FileEnums.h"
#include "model/entities/BuildingFoundation.h"

#include <memory>
#include <optional>

class JSONModel_AreaHistoryItems;
class JSONModel_AreaItemHistoryItems;

namespace qern::services {

std::unique_ptr<JSONModel_AreaHistoryItems> ReadAreaHistory(const TIBF_Area& area);
std::unique_ptr<JSONModel_AreaItemHistoryItems> ReadAreaItemHistory(const TIBF_AreaItem& item);

// The scope rule once the item's area is known not to be deleted.
bool IsInScope(const JSONModel_AreaItemHistoryItems& history, TEnumFileType fileType, int stageID);

struct TStageResultContext {
    std::optional<TEnumFileType> currentFileType;
    int lastStageID = 0;
};
TStageResultContext CurrentStageResultContext();
int StageResult(const JSONModel_AreaItemHistoryItems& history, std::optional<TEnumFileType> currentFileType,
                int lastStageID);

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
