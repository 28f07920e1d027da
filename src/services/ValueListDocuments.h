#pragma once

// The program's value-list documents, stored as JSON text in
// TIBF_Program.ValueListValues and TIBF_Program.ValueListOverrideManualEntries.

#include "platform/json/JsonFieldMap.h"

#include <QStringList>
#include <memory>
#include <vector>

class TQRXModel_ValueListValue {
public:
    QString ValueListTypeName;
    QStringList Values; // in display order

    static const qern::json::JsonFieldMap<TQRXModel_ValueListValue>& Fields();
};

class TQRXModel_ValueListValues {
public:
    std::vector<std::unique_ptr<TQRXModel_ValueListValue>> items;

    static const qern::json::JsonFieldMap<TQRXModel_ValueListValues>& Fields();
};

class TQRXModel_ValueListOverrideManualEntry {
public:
    QString ValueListTypeName;
    bool value = false; // whether the user may type a value that is not in the list

    static const qern::json::JsonFieldMap<TQRXModel_ValueListOverrideManualEntry>& Fields();
};

class TQRXModel_ValueListOverrideManualEntries {
public:
    std::vector<std::unique_ptr<TQRXModel_ValueListOverrideManualEntry>> items;

    static const qern::json::JsonFieldMap<TQRXModel_ValueListOverrideManualEntries>& Fields();
};
