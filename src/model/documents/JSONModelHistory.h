#pragma once

// What each file, area and area item configured and what happened to it, per
// stage. These documents live as JSON text in the entities' Configuration and
// History columns: parse with FromString, change, write back with ToString.
// A stage is identified by its StageID; stages keep the order they were added
// in, so the last file configuration stage is the file's current stage.

#include "model/FileEnums.h"
#include "model/documents/InstallationJSONClasses.h"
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

// What every stage document shares: its stages in the order they were added,
// the text round trip and the lookups by stage id. Each document publishes
// the lookups it offers with using-declarations.
template <typename Self, typename Stage>
class TStageDocument {
public:
    std::vector<std::unique_ptr<Stage>> Stages;

    // "", blanks and "null" (any case) give an empty document; text that is
    // not a JSON object raises qern::json::EJsonParseError.
    static std::unique_ptr<Self> FromString(const QString& jsonString)
    {
        auto document = std::make_unique<Self>();
        qern::json::DocumentFromObjectString(*document, jsonString);
        return document;
    }
    QString ToString() const { return qern::json::DocumentToString(static_cast<const Self&>(*this)); }

protected:
    Stage* GetLast() const { return Stages.empty() ? nullptr : Stages.back().get(); }
    int GetLastStageID() const { return Stages.empty() ? 0 : Stages.back()->StageID; }
    bool IsStageAvailable(int stageID) const { return FindStage(stageID) != nullptr; }
    Stage* FindStage(int stageID) const
    {
        for (const auto& stage : Stages)
            if (stage->StageID == stageID)
                return stage.get();
        return nullptr;
    }
    Stage* AppendStage(std::unique_ptr<Stage> stage)
    {
        Stages.push_back(std::move(stage));
        return Stages.back().get();
    }
};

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
    TKeptDateTime AssessmentDateTime;
    std::unique_ptr<JSONModel_AdditionalMaterials> AdditionalMaterials;
    TEnumFileType FileType = TEnumFileType::SiteAssessmentData;

    static const qern::json::JsonFieldMap<JSONModel_FileConfigItem>& Fields();
};

class JSONModel_FileConfigItems : public TStageDocument<JSONModel_FileConfigItems, JSONModel_FileConfigItem> {
public:
    using TStageDocument::GetLast;
    using TStageDocument::GetLastStageID;

    // The stage with that id; a new one (with empty additional materials) appended when there is none.
    JSONModel_FileConfigItem* GetEnsuredStage(int stageID);

    static const qern::json::JsonFieldMap<JSONModel_FileConfigItems>& Fields();
};

// ---- File history (TIBF_File.History)

class JSONModel_FileHistoryItem {
public:
    QString ID;
    int StageID = 0;
    TKeptDateTime LastChanged;
    QString UserID;
    QString FullName;
    std::unique_ptr<JSONModel_LostMaterials> LostMaterial;

    static const qern::json::JsonFieldMap<JSONModel_FileHistoryItem>& Fields();
};

class JSONModel_FileHistoryItems : public TStageDocument<JSONModel_FileHistoryItems, JSONModel_FileHistoryItem> {
public:
    using TStageDocument::GetLast;

    // A new stage is stamped with now and the current user and gets an empty lost-material list.
    JSONModel_FileHistoryItem* GetEnsuredStage(int stageID);

    static const qern::json::JsonFieldMap<JSONModel_FileHistoryItems>& Fields();
};

// ---- Area and area item configuration (TIBF_Area / TIBF_AreaItem.Configuration)

class JSONModel_AreaConfigItem {
public:
    QString ID;
    int StageID = 0;

    static const qern::json::JsonFieldMap<JSONModel_AreaConfigItem>& Fields();
};

class JSONModel_AreaConfigItems : public TStageDocument<JSONModel_AreaConfigItems, JSONModel_AreaConfigItem> {
public:
    using TStageDocument::GetLast;

    JSONModel_AreaConfigItem* GetEnsuredStage(int stageID);

    static const qern::json::JsonFieldMap<JSONModel_AreaConfigItems>& Fields();
};

class JSONModel_AreaItemConfigItem {
public:
    QString ID;
    int StageID = 0;

    static const qern::json::JsonFieldMap<JSONModel_AreaItemConfigItem>& Fields();
};

class JSONModel_AreaItemConfigItems
    : public TStageDocument<JSONModel_AreaItemConfigItems, JSONModel_AreaItemConfigItem> {
public:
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
    TKeptDateTime LastChanged;
    QString UserID;
    QString FullName;
    bool IsCreated = false;
    bool IsDeleted = false;
    bool IsRecovered = false;

    static const qern::json::JsonFieldMap<JSONModel_AreaHistoryItem>& Fields();
};

class JSONModel_AreaHistoryItems : public TStageDocument<JSONModel_AreaHistoryItems, JSONModel_AreaHistoryItem> {
public:
    using TStageDocument::GetLast;
    JSONModel_AreaItemObjectState ItemState = JSONModel_AreaItemObjectState::iosActive;

    // A new stage is stamped with now and the current user.
    JSONModel_AreaHistoryItem* GetEnsuredStage(int stageID);

    static const qern::json::JsonFieldMap<JSONModel_AreaHistoryItems>& Fields();
};

// ---- Area item history (TIBF_AreaItem.History)

class JSONModel_PropertyChangeItem {
public:
    QString ID;
    QString UserID;
    TKeptDateTime LastChange;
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
    TKeptDateTime Date;

    static const qern::json::JsonFieldMap<JSONModel_TimeRecord>& Fields();
};

class JSONModel_AreaItemHistoryStage {
public:
    QString ID;
    int StageID = 0;
    JSONModel_AreaItemHistoryItemState State = JSONModel_AreaItemHistoryItemState::hisUnchanged;
    QString Reason;
    TKeptDateTime LastChanged;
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

class JSONModel_AreaItemHistoryItems
    : public TStageDocument<JSONModel_AreaItemHistoryItems, JSONModel_AreaItemHistoryStage> {
public:
    using TStageDocument::GetLastStageID;
    using TStageDocument::IsStageAvailable;
    JSONModel_AreaItemObjectState ItemState = JSONModel_AreaItemObjectState::iosActive;

    // A new stage takes its state from the open file's type and the current
    // user; its LastChanged stays unset.
    JSONModel_AreaItemHistoryStage* GetEnsuredStage(int stageID);
    void AddPropertyChange(int stageID, const QString& propertyName, const QString& oldValue, const QString& newValue);

    static const qern::json::JsonFieldMap<JSONModel_AreaItemHistoryItems>& Fields();
};
