#pragma once

// Lookups in the measure documents that several parts of the engine share:
// exact, case-sensitive ids, first match.

#include "proposal_dto/ProposalDTOs.h"

template <typename T>
T* FindByID(const TDtoList<T>& list, const QString& id)
{
    for (const auto& entry : list)
        if (entry->id == id)
            return entry.get();
    return nullptr;
}

// The action's first target in the area, or null.
inline AreaTarget* FindTarget(const TransformationActionV1& action, const QString& areaID)
{
    for (const auto& target : action.targets)
        if (target->areaCompareID == areaID)
            return target.get();
    return nullptr;
}
