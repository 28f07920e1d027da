#pragma once

// What each file, area and area item configured and what happened to it, per
// stage. These documents live as JSON text in the entities' Configuration and
// History columns: parse with FromString, change, write back with ToString.
// A stage is identified by its StageID; stages keep the order they were added
// in, so the last file configuration stage is the file's current stage.

#include "model/FileEnums.h"
#include "model/documents/UInstallationJSONClasses.h"
#include "platform/json/JsonFieldMap.h"

#include <memory>
#include <vector>

enum class JSONModel_AreaItemObjectState { iosActive, iosNewlyCreated, iosDeleted };

enum class JSONModel_AreaHistoryItemState { hisNoChangeArea, hisCreatedArea, hisDeletedArea, hisRecoveredArea };

enum class JSONModel_AreaItemHistoryItemState {
    hisUnchanged,
    hisAssessed,
    hisNotInstalled,
    hisInstalled,
    hisInstallFailed,
    hisNotInspected,
    hisInspected,
    hisInspectFailed,
    hisNotInstalledCallback,
    hisInstalledCallback,
    hisInstallCallbackFailed,
    hisCreated,
    hisDeleted,
    hisRecovered,
};

const qern::rtti::EnumInfo& EnumInfoFor(JSONModel_AreaItemObjectState);
const qern::rtti::EnumInfo& EnumInfoFor(JSONModel_AreaHistoryItemState);
const qern::rtti::EnumInfo& EnumInfoFor(JSONModel_AreaItemHistoryItemState);

// The state a new area item history stage starts in, by the open file's type.
JSONModel_AreaItemHistoryItemState InitialAreaItemHistoryState(TEnumFileType fileType);

// ---- File configuration (TIBF_File.Configuration)

class JSONModel_FileConfigItem {
public:
    QString ID;
    int StageID = 0;
    bool IsFlattenedFile = false;
    bool IsMultiInstallerMode = false;
    bool IsForceInstallerMode = false;
    bool UseInstallerTimes = false;
    std::unique_ptr<JSONModel_InstallerIDs> InstallerIDs;
    TDateTime AssessmentDateTime;
    std::unique_ptr<JSONModel_AdditionalMaterials> AdditionalMaterials;
    TEnumFileType FileType = TEnumFileType::SiteAssessmentData;

    static const qern::json::JsonFieldMap<JSONModel_FileConfigItem>& Fields();
};

class JSONModel_FileConfigItems {
public:
    std::vector<std::unique_ptr<JSONModel_FileConfigItem>> Stages;

    // "", blanks and "null" (any case) give an empty document; text that is
    // not a JSON object raises qern::json::EJsonParseError.
    static std::unique_ptr<JSONModel_FileConfigItems> FromString(const QString& jsonString);
    QString ToString() const;
    // The stage with that id; a new one (with empty additional materials) appended when there is none.
    JSONModel_FileConfigItem* GetEnsuredStage(int stageID);
    JSONModel_FileConfigItem* GetLast() const;
    int GetLastStageID() const;

    static const qern::json::JsonFieldMap<JSONModel_FileConfigItems>& Fields();
};

// ---- File history (TIBF_File.History)

class JSONModel_FileHistoryItem {
public:
    QString ID;
    int StageID = 0;
    TDateTime LastChanged;
    QString UserID;
    QString FullName;
    std::unique_ptr<JSONModel_LostMaterials> LostMaterial;

    static const qern::json::JsonFieldMap<JSONModel_FileHistoryItem>& Fields();
};

class JSONModel_FileHistoryItems {
public:
    std::vector<std::unique_ptr<JSONModel_FileHistoryItem>> Stages;

    static std::unique_ptr<JSONModel_FileHistoryItems> FromString(const QString& jsonString);
    QString ToString() const;
    // A new stage is stamped with now and the current user and gets an empty lost-material list.
    JSONModel_FileHistoryItem* GetEnsuredStage(int stageID);
    JSONModel_FileHistoryItem* GetLast() const;

    static const qern::json::JsonFieldMap<JSONModel_FileHistoryItems>& Fields();
};

// ---- Area and area item configuration (TIBF_Area / TIBF_AreaItem.Configuration)

class JSONModel_AreaConfigItem {
public:
    QString ID;
    int StageID = 0;

    static const qern::json::JsonFieldMap<JSONModel_AreaConfigItem>& Fields();
};

class JSONModel_AreaConfigItems {
public:
    std::vector<std::unique_ptr<JSONModel_AreaConfigItem>> Stages;

    static std::unique_ptr<JSONModel_AreaConfigItems> FromString(const QString& jsonString);
    QString ToString() const;
    JSONModel_AreaConfigItem* GetEnsuredStage(int stageID);
    JSONModel_AreaConfigItem* GetLast() const;

    static const qern::json::JsonFieldMap<JSONModel_AreaConfigItems>& Fields();
};

class JSONModel_AreaItemConfigItem {
public:
    QString ID;
    int StageID = 0;

    static const qern::json::JsonFieldMap<JSONModel_AreaItemConfigItem>& Fields();
};

class JSONModel_AreaItemConfigItems {
public:
    std::vector<std::unique_ptr<JSONModel_AreaItemConfigItem>> Stages;

    static std::unique_ptr<JSONModel_AreaItemConfigItems> FromString(const QString& jsonString);
    QString ToString() const;
    JSONModel_AreaItemConfigItem* GetEnsuredStage(int stageID);

    static const qern::json::JsonFieldMap<JSONModel_AreaItemConfigItems>& Fields();
};

// ---- Area history (TIBF_Area.History)

class JSONModel_AreaHistoryItem {
public:
    QString ID;
    int StageID = 0;
    JSONModel_AreaHistoryItemState State = JSONModel_AreaHistoryItemState::hisNoChangeArea;
    QString Reason;
    TDateTime LastChanged;
    QString UserID;
    QString FullName;
    bool IsCreated = false;
    bool IsDeleted = false;
    bool IsRecovered = false;

    static const qern::json::JsonFieldMap<JSONModel_AreaHistoryItem>& Fields();
};

class JSONModel_AreaHistoryItems {
public:
    std::vector<std::unique_ptr<JSONModel_AreaHistoryItem>> Stages;
    JSONModel_AreaItemObjectState ItemState = JSONModel_AreaItemObjectState::iosActive;

    static std::unique_ptr<JSONModel_AreaHistoryItems> FromString(const QString& jsonString);
    QString ToString() const;
    // A new stage is stamped with now and the current user.
    JSONModel_AreaHistoryItem* GetEnsuredStage(int stageID);
    JSONModel_AreaHistoryItem* GetLast() const;

    static const qern::json::JsonFieldMap<JSONModel_AreaHistoryItems>& Fields();
};

// ---- Area item history (TIBF_AreaItem.History)

class JSONModel_PropertyChangeItem {
public:
    QString ID;
    QString UserID;
    TDateTime LastChange;
    QString PropertyName;
    QString OldPropertyValue;
    QString NewPropertyValue;

    static const qern::json::JsonFieldMap<JSONModel_PropertyChangeItem>& Fields();
};

class JSONModel_TimeRecord {
public:
    QString ID;
    QString UserID;
    double Duration = 0;
    double DurationMinutes = 0;
    TDateTime Date;

    static const qern::json::JsonFieldMap<JSONModel_TimeRecord>& Fields();
};

class JSONModel_AreaItemHistoryStage {
public:
    QString ID;
    int StageID = 0;
    JSONModel_AreaItemHistoryItemState State = JSONModel_AreaItemHistoryItemState::hisUnchanged;
    QString Reason;
    TDateTime LastChanged;
    QString UserID;
    QString FullName;
    bool IsCreated = false;
    bool IsDeleted = false;
    bool IsRecovered = false;
    std::vector<std::unique_ptr<JSONModel_PropertyChangeItem>> PropertyChangeItems;
    std::vector<std::unique_ptr<JSONModel_TimeRecord>> TimeRecords;

    // Records the latest change of a property in this stage: one entry per
    // property name (exact case), overwritten by later changes.
    void AddPropertyChange(const QString& propertyName, const QString& oldValue, const QString& newValue);

    static const qern::json::JsonFieldMap<JSONModel_AreaItemHistoryStage>& Fields();
};

class JSONModel_AreaItemHistoryItems {
public:
    std::vector<std::unique_ptr<JSONModel_AreaItemHistoryStage>> Stages;
    JSONModel_AreaItemObjectState ItemState = JSONModel_AreaItemObjectState::iosActive;

    static std::unique_ptr<JSONModel_AreaItemHistoryItems> FromString(const QString& jsonString);
    QString ToString() const;
    // A new stage takes its state from the open file's type and the current
    // user; its LastChanged stays unset.
    JSONModel_AreaItemHistoryStage* GetEnsuredStage(int stageID);
    int GetLastStageID() const;
    bool IsStageAvailable(int stageID) const;
    void AddPropertyChange(int stageID, const QString& propertyName, const QString& oldValue, const QString& newValue);

    static const qern::json::JsonFieldMap<JSONModel_AreaItemHistoryItems>& Fields();
};
