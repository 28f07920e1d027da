#pragma once

// The small installation documents: installer ids and additional materials of
// a file configuration stage, lost materials of a file history stage, the
// material check list state of a file, and the additional notes the proposal
// engine reads. Containers own their entries.

#include "platform/json/JsonFieldMap.h"

#include <memory>
#include <vector>

class JSONModel_InstallerID {
public:
    QString FullName;
    QString Name;
    QString ID;

    static const qern::json::JsonFieldMap<JSONModel_InstallerID>& Fields();
};

class JSONModel_InstallerIDs {
public:
    std::vector<std::unique_ptr<JSONModel_InstallerID>> Items;

    static const qern::json::JsonFieldMap<JSONModel_InstallerIDs>& Fields();
};

class JSONModel_AdditionalMaterial {
public:
    QString Name;
    double Quantity = 0;
    QString Unit;
    QString BinLocation;
    QString Sku;
    QString Location;

    static const qern::json::JsonFieldMap<JSONModel_AdditionalMaterial>& Fields();
};

class JSONModel_AdditionalMaterials {
public:
    std::vector<std::unique_ptr<JSONModel_AdditionalMaterial>> Items;

    static const qern::json::JsonFieldMap<JSONModel_AdditionalMaterials>& Fields();
};

class JSONModel_LostMaterial {
public:
    QString ID;
    QString Name;
    double Quantity = 0;
    QString Reason;

    static const qern::json::JsonFieldMap<JSONModel_LostMaterial>& Fields();
};

class JSONModel_LostMaterials {
public:
    std::vector<std::unique_ptr<JSONModel_LostMaterial>> Items;

    // The first entry named name (exact case), or null.
    JSONModel_LostMaterial* GetLostMaterial(const QString& name) const;
    // Updates quantity and reason of the entry named name, or appends a new one.
    void SetOrAddMaterial(const QString& name, double qty, const QString& reason);
    // Removes the first entry named name; nothing when there is none.
    void DeleteMaterial(const QString& name);

    static const qern::json::JsonFieldMap<JSONModel_LostMaterials>& Fields();
};

class TMaterialCheckState {
public:
    bool IsChecked = false;
    QString MaterialName;

    static const qern::json::JsonFieldMap<TMaterialCheckState>& Fields();
};

class TMaterialCheckStates {
public:
    std::vector<std::unique_ptr<TMaterialCheckState>> Items;

    // The check of the material named name; an unlisted material is appended
    // unchecked, so the list names every material the screen has shown.
    bool GetOrAddState(const QString& name);
    void SetOrAddState(const QString& name, bool isChecked);

    static const qern::json::JsonFieldMap<TMaterialCheckStates>& Fields();
};

class JSONModel_AdditionalNote {
public:
    QString Name;
    QString OriginalItem;
    QString OriginalNote;

    static const qern::json::JsonFieldMap<JSONModel_AdditionalNote>& Fields();
};
