#pragma once

// The per-tag overrides of the control energy reduction that a file's
// transformation group carries.

#include "platform/json/JsonFieldMap.h"

#include <QString>
#include <memory>
#include <vector>

struct OverrideEnergyReduction {
    QString tag;
    double value = 0; // -1: the tag has no custom value

    static const qern::json::JsonFieldMap<OverrideEnergyReduction>& Fields();
};

struct OverrideEnergyReductions {
    std::vector<std::unique_ptr<OverrideEnergyReduction>> overrides;

    static const qern::json::JsonFieldMap<OverrideEnergyReductions>& Fields();
};
