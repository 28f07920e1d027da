/*
 * Links the JSON keys of a tag override, and of the list that wraps such overrides, to their
 * struct members.
 */
#include "proposal_dto/OverrideEnergyReductionDTOs.h"

using qern::json::JsonFieldMap;

const JsonFieldMap<OverrideEnergyReduction>& OverrideEnergyReduction::Fields()
{
    // A new object starts at value 0, which differs from the -1 mark, so code that adds a tag
    // without a custom value must set -1.
    static const auto map = JsonFieldMap<OverrideEnergyReduction>()
                                .String("tag", &OverrideEnergyReduction::tag)
                                .Double("value", &OverrideEnergyReduction::value);
    return map;
}

const JsonFieldMap<OverrideEnergyReductions>& OverrideEnergyReductions::Fields()
{
    static const auto map
        = JsonFieldMap<OverrideEnergyReductions>().ObjectList("overrides", &OverrideEnergyReductions::overrides);
    return map;
}
