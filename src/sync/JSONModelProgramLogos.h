#pragma once

// The logo list of a program and the logo index file: {"items":[{"utilityName":..,"logoFilename":..}]}.

#include "platform/json/JsonFieldMap.h"

#include <memory>
#include <vector>

struct JSONProgramLogo {
    QString utilityName;
    QString logoFilename;
    static const qern::json::JsonFieldMap<JSONProgramLogo>& Fields();
};

struct JSONProgramLogos {
    std::vector<std::unique_ptr<JSONProgramLogo>> items;
    static const qern::json::JsonFieldMap<JSONProgramLogos>& Fields();
};
