/*
 * Maps the stage documents of files, areas and area items, both configuration and history, to JSON
 * and creates their stages on demand. Each GetEnsuredStage takes the same path: FindStage looks
 * for the stage number, and only when that finds nothing does NewStage make a stage, which gets
 * its starting values and goes to AppendStage. A found stage is returned as it stands, so a second
 * call does not refresh its user, time or state. History stages take the user, and area item
 * stages also the file type, from the application context at the moment of creation.
 */
#include "model/documents/JSONModelHistory.h"

#include "model/ApplicationContext.h"
#include "platform/Clock.h"
#include "platform/TextFormats.h"

using qern::json::JsonFieldMap;

namespace {

// Identity text for the stages and property changes made here; each call draws a new GUID.
QString NewGuidText() { return qern::GuidToString(qern::NewGuid()); }

// The signed-in user; empty without a running application.
QString CurrentUserID() { return AppContext()->GetUserID(); }
QString CurrentUserFullname() { return AppContext()->GetUserFullname(); }

// A new stage with its identity; the caller fills the rest before appending.
template <typename S>
std::unique_ptr<S> NewStage(int stageID)
{
    // S needs an ID and a StageID, which the configuration and history stages have in common. The
    // stage is in no list yet, so it is freed if the caller leaves before appending it.
    auto stage = std::make_unique<S>();
    stage->ID = NewGuidText();
    stage->StageID = stageID;
    return stage;
}

} // namespace

const qern::rtti::EnumInfo& EnumInfoFor(JSONModel_AreaItemObjectState)
{
    // The names carry no numbers, so their order is what ties them to the enumerators: a new name
    // has to take the same position here as in the enum. The function's unnamed parameter only
    // selects the overload by its type.
    static const qern::rtti::EnumInfo info{
        QStringLiteral("JSONModel_AreaItemObjectState"),
        {QStringLiteral("iosActive"), QStringLiteral("iosNewlyCreated"), QStringLiteral("iosDeleted")}};
    return info;
}

const qern::rtti::EnumInfo& EnumInfoFor(JSONModel_AreaHistoryItemState)
{
    // Positions run from 0 for hisNoChangeArea to 3 for hisRecoveredArea. A name inserted in the
    // middle would shift those behind it.
    static const qern::rtti::EnumInfo info{QStringLiteral("JSONModel_AreaHistoryItemState"),
                                           {QStringLiteral("hisNoChangeArea"), QStringLiteral("hisCreatedArea"),
                                            QStringLiteral("hisDeletedArea"), QStringLiteral("hisRecoveredArea")}};
    return info;
}

const qern::rtti::EnumInfo& EnumInfoFor(JSONModel_AreaItemHistoryItemState)
{
    // The positions count on across the kinds of work: hisNotInstalled is 2, hisNotInspected 5,
    // hisNotInstalledCallback 8 and hisCreated 11. The last three names resemble those of the area
    // history state but belong to a different enum, so the two lists cannot stand in for each
    // other.
    static const qern::rtti::EnumInfo info{
        QStringLiteral("JSONModel_AreaItemHistoryItemState"),
        {QStringLiteral("hisUnchanged"), QStringLiteral("hisAssessed"), QStringLiteral("hisNotInstalled"),
         QStringLiteral("hisInstalled"), QStringLiteral("hisInstallFailed"), QStringLiteral("hisNotInspected"),
         QStringLiteral("hisInspected"), QStringLiteral("hisInspectFailed"), QStringLiteral("hisNotInstalledCallback"),
         QStringLiteral("hisInstalledCallback"), QStringLiteral("hisInstallCallbackFailed"),
         QStringLiteral("hisCreated"), QStringLiteral("hisDeleted"), QStringLiteral("hisRecovered")}};
    return info;
}

// Chooses the state an area item starts a stage with from the kind of file: assessment files start
// as assessed, proposals as unchanged, and installation, verification and callback files as work
// not yet done.
JSONModel_AreaItemHistoryItemState InitialAreaItemHistoryState(TEnumFileType fileType)
{
    using S = JSONModel_AreaItemHistoryItemState;
    switch (fileType) {
    case TEnumFileType::SiteAssessmentData:
    case TEnumFileType::ConsolidatedSiteAssessmentData:
    case TEnumFileType::SiteAssessmentDataNoTransformations: return S::hisAssessed;
    case TEnumFileType::ProposalData:
    case TEnumFileType::ConsolidatedProposalData:
    case TEnumFileType::AcceptedProposalData:
    // The consolidated installation file goes with the proposals and starts unchanged, while plain
    // InstallationData below starts as hisNotInstalled. The similar names make the two easy to mix
    // up when cases are moved.
    case TEnumFileType::ConsolidatedInstallationData: return S::hisUnchanged;
    case TEnumFileType::InstallationData:
    case TEnumFileType::InstallationDataNoTransformations: return S::hisNotInstalled;
    case TEnumFileType::VerificationData:
    case TEnumFileType::VerificationDataNoTransformations: return S::hisNotInspected;
    case TEnumFileType::CallbackNoTransformations: return S::hisNotInstalledCallback;
    }
    // Reached only by a value that none of the cases names. The switch has no default, so a
    // compiler that warns about unhandled enumerators can point out a new file type instead of
    // letting it end up here silently.
    return S::hisUnchanged;
}

// ---- File configuration

const JsonFieldMap<JSONModel_FileConfigItem>& JSONModel_FileConfigItem::Fields()
{
    using C = JSONModel_FileConfigItem;
    // installerIDs and additionalMaterials are nested documents described by the tables of their
    // own classes; the other members are plain values of the stage.
    static const auto map = JsonFieldMap<C>()
                                .String("id", &C::ID)
                                .Int("stageID", &C::StageID)
                                .Bool("isFlattenedFile", &C::IsFlattenedFile)
                                .Bool("isMultiInstallerMode", &C::IsMultiInstallerMode)
                                .Bool("isForceInstallerMode", &C::IsForceInstallerMode)
                                .Bool("useInstallerTimes", &C::UseInstallerTimes)
                                .Object("installerIDs", &C::InstallerIDs)
                                .KeptDateTime("assessmentDateTime", &C::AssessmentDateTime)
                                .Object("additionalMaterials", &C::AdditionalMaterials)
                                .Enum("fileType", &C::FileType);
    return map;
}

const JsonFieldMap<JSONModel_FileConfigItems>& JSONModel_FileConfigItems::Fields()
{
    static const auto map
        = JsonFieldMap<JSONModel_FileConfigItems>().ObjectList("stages", &JSONModel_FileConfigItems::Stages);
    return map;
}

JSONModel_FileConfigItem* JSONModel_FileConfigItems::GetEnsuredStage(int stageID)
{
    if (auto* stage = FindStage(stageID))
        return stage;
    auto stage = NewStage<JSONModel_FileConfigItem>(stageID);
    // A new stage can take additional materials at once, without its user creating the container
    // first. InstallerIDs is not created here and stays as the class initialises it.
    stage->AdditionalMaterials = std::make_unique<JSONModel_AdditionalMaterials>();
    // The move empties the local pointer, so the one AppendStage returns is what the caller gets
    // to work with.
    return AppendStage(std::move(stage));
}

// ---- File history

const JsonFieldMap<JSONModel_FileHistoryItem>& JSONModel_FileHistoryItem::Fields()
{
    using C = JSONModel_FileHistoryItem;
    // The lost materials are stored inside the stage, so each stage number has a list of its own.
    static const auto map = JsonFieldMap<C>()
                                .String("id", &C::ID)
                                .Int("stageID", &C::StageID)
                                .KeptDateTime("lastChanged", &C::LastChanged)
                                .String("userID", &C::UserID)
                                .String("fullName", &C::FullName)
                                .Object("lostMaterial", &C::LostMaterial);
    return map;
}

const JsonFieldMap<JSONModel_FileHistoryItems>& JSONModel_FileHistoryItems::Fields()
{
    static const auto map
        = JsonFieldMap<JSONModel_FileHistoryItems>().ObjectList("stages", &JSONModel_FileHistoryItems::Stages);
    return map;
}

JSONModel_FileHistoryItem* JSONModel_FileHistoryItems::GetEnsuredStage(int stageID)
{
    if (auto* stage = FindStage(stageID))
        return stage;
    auto stage = NewStage<JSONModel_FileHistoryItem>(stageID);
    // The time and the user below are set once, at creation. Code that changes the stage later has
    // to update them itself if they are to tell of that change.
    stage->LastChanged = TDateTime{qern::Now()};
    stage->UserID = CurrentUserID();
    stage->FullName = CurrentUserFullname();
    // Starts as an empty list, so SetOrAddMaterial can be called on a new stage right away.
    stage->LostMaterial = std::make_unique<JSONModel_LostMaterials>();
    return AppendStage(std::move(stage));
}

// ---- Area and area item configuration

const JsonFieldMap<JSONModel_AreaConfigItem>& JSONModel_AreaConfigItem::Fields()
{
    using C = JSONModel_AreaConfigItem;
    static const auto map = JsonFieldMap<C>().String("id", &C::ID).Int("stageID", &C::StageID);
    return map;
}

const JsonFieldMap<JSONModel_AreaConfigItems>& JSONModel_AreaConfigItems::Fields()
{
    static const auto map
        = JsonFieldMap<JSONModel_AreaConfigItems>().ObjectList("stages", &JSONModel_AreaConfigItems::Stages);
    return map;
}

JSONModel_AreaConfigItem* JSONModel_AreaConfigItems::GetEnsuredStage(int stageID)
{
    if (auto* stage = FindStage(stageID))
        return stage;
    // An area's configuration stage has no stored members beyond its two identity fields, so what
    // NewStage returns is already complete and can be appended directly.
    return AppendStage(NewStage<JSONModel_AreaConfigItem>(stageID));
}

const JsonFieldMap<JSONModel_AreaItemConfigItem>& JSONModel_AreaItemConfigItem::Fields()
{
    using C = JSONModel_AreaItemConfigItem;
    static const auto map = JsonFieldMap<C>().String("id", &C::ID).Int("stageID", &C::StageID);
    return map;
}

const JsonFieldMap<JSONModel_AreaItemConfigItems>& JSONModel_AreaItemConfigItems::Fields()
{
    static const auto map
        = JsonFieldMap<JSONModel_AreaItemConfigItems>().ObjectList("stages", &JSONModel_AreaItemConfigItems::Stages);
    return map;
}

JSONModel_AreaItemConfigItem* JSONModel_AreaItemConfigItems::GetEnsuredStage(int stageID)
{
    if (auto* stage = FindStage(stageID))
        return stage;
    // Once appended, the stage is what FindStage has to find for this number, so repeated calls
    // are meant to yield one stage and one ID, not a new GUID each time.
    return AppendStage(NewStage<JSONModel_AreaItemConfigItem>(stageID));
}

// ---- Area history

const JsonFieldMap<JSONModel_AreaHistoryItem>& JSONModel_AreaHistoryItem::Fields()
{
    using C = JSONModel_AreaHistoryItem;
    // The state and the three flags are stored separately, and nothing in this table derives one
    // from another. Code that changes the state must see to the matching flag itself.
    static const auto map = JsonFieldMap<C>()
                                .String("id", &C::ID)
                                .Int("stageID", &C::StageID)
                                .Enum("state", &C::State)
                                .String("reason", &C::Reason)
                                .KeptDateTime("lastChanged", &C::LastChanged)
                                .String("userID", &C::UserID)
                                .String("fullName", &C::FullName)
                                .Bool("isCreated", &C::IsCreated)
                                .Bool("isDeleted", &C::IsDeleted)
                                .Bool("isRecovered", &C::IsRecovered);
    return map;
}

const JsonFieldMap<JSONModel_AreaHistoryItems>& JSONModel_AreaHistoryItems::Fields()
{
    using C = JSONModel_AreaHistoryItems;
    // itemState lies beside the list and not in a stage, so it speaks for the area as a whole.
    // Creating a stage leaves it untouched.
    static const auto map = JsonFieldMap<C>().ObjectList("stages", &C::Stages).Enum("itemState", &C::ItemState);
    return map;
}

JSONModel_AreaHistoryItem* JSONModel_AreaHistoryItems::GetEnsuredStage(int stageID)
{
    if (auto* stage = FindStage(stageID))
        return stage;
    // State and the three flags keep the initial values of the class here, whatever file is open;
    // only area item stages take their starting state from the file type.
    auto stage = NewStage<JSONModel_AreaHistoryItem>(stageID);
    stage->UserID = CurrentUserID();
    stage->FullName = CurrentUserFullname();
    stage->LastChanged = TDateTime{qern::Now()};
    return AppendStage(std::move(stage));
}

// ---- Area item history

const JsonFieldMap<JSONModel_PropertyChangeItem>& JSONModel_PropertyChangeItem::Fields()
{
    using C = JSONModel_PropertyChangeItem;
    static const auto map = JsonFieldMap<C>()
                                .String("id", &C::ID)
                                .String("userID", &C::UserID)
                                .KeptDateTime("lastChange", &C::LastChange)
                                .String("propertyName", &C::PropertyName)
                                .String("oldPropertyValue", &C::OldPropertyValue)
                                .String("newPropertyValue", &C::NewPropertyValue);
    return map;
}

const JsonFieldMap<JSONModel_TimeRecord>& JSONModel_TimeRecord::Fields()
{
    using C = JSONModel_TimeRecord;
    // duration and durationMinutes are two stored values. Neither is computed from the other here,
    // so a change to one does not carry over.
    static const auto map = JsonFieldMap<C>()
                                .String("id", &C::ID)
                                .String("userID", &C::UserID)
                                .Double("duration", &C::Duration)
                                .Double("durationMinutes", &C::DurationMinutes)
                                .KeptDateTime("date", &C::Date);
    return map;
}

const JsonFieldMap<JSONModel_AreaItemHistoryStage>& JSONModel_AreaItemHistoryStage::Fields()
{
    using C = JSONModel_AreaItemHistoryStage;
    // The two lists at the end make this the deepest of the documents: container, stage, then
    // property changes and time records, each level with its own table.
    static const auto map = JsonFieldMap<C>()
                                .String("id", &C::ID)
                                .Int("stageID", &C::StageID)
                                .Enum("state", &C::State)
                                .String("reason", &C::Reason)
                                .KeptDateTime("lastChanged", &C::LastChanged)
                                .String("userID", &C::UserID)
                                .String("fullName", &C::FullName)
                                .Bool("isCreated", &C::IsCreated)
                                .Bool("isDeleted", &C::IsDeleted)
                                .Bool("isRecovered", &C::IsRecovered)
                                .ObjectList("propertyChangeItems", &C::PropertyChangeItems)
                                .ObjectList("timeRecords", &C::TimeRecords);
    return map;
}

// Keeps one entry per property name within the stage: a repeated change updates the entry that is
// there, and only a new name adds one.
void JSONModel_AreaItemHistoryStage::AddPropertyChange(const QString& propertyName, const QString& oldValue,
                                                       const QString& newValue)
{
    for (const auto& item : PropertyChangeItems) {
        if (item->PropertyName == propertyName) {
            // The old value is replaced as well, so the entry tells the latest step and not the
            // whole way. After A to B and then B to C it holds B to C. Its ID and its place in the
            // list stay the same.
            item->OldPropertyValue = oldValue;
            item->NewPropertyValue = newValue;
            item->LastChange = TDateTime{qern::Now()};
            item->UserID = CurrentUserID();
            return;
        }
    }
    // No entry has this name yet. The new one is filled completely before it moves into the list,
    // after which the local pointer is empty.
    auto item = std::make_unique<JSONModel_PropertyChangeItem>();
    item->ID = NewGuidText();
    item->UserID = CurrentUserID();
    item->LastChange = TDateTime{qern::Now()};
    item->PropertyName = propertyName;
    item->OldPropertyValue = oldValue;
    item->NewPropertyValue = newValue;
    PropertyChangeItems.push_back(std::move(item));
}

const JsonFieldMap<JSONModel_AreaItemHistoryItems>& JSONModel_AreaItemHistoryItems::Fields()
{
    using C = JSONModel_AreaItemHistoryItems;
    // As for areas, the overall state is stored next to the stages and is not adjusted when
    // GetEnsuredStage adds one.
    static const auto map = JsonFieldMap<C>().ObjectList("stages", &C::Stages).Enum("itemState", &C::ItemState);
    return map;
}

JSONModel_AreaItemHistoryStage* JSONModel_AreaItemHistoryItems::GetEnsuredStage(int stageID)
{
    if (auto* stage = FindStage(stageID))
        return stage;
    // The file type matters only from here on. A stage found above keeps its state even when a
    // file of another type is open now.
    auto stage = NewStage<JSONModel_AreaItemHistoryStage>(stageID);
    // Without an open file there is no type to start from: the stage keeps
    // its initial state rather than guessing one.
    if (const auto fileType = AppContext()->CurrentFileType())
        stage->State = InitialAreaItemHistoryState(*fileType);
    stage->UserID = CurrentUserID();
    stage->FullName = CurrentUserFullname();
    return AppendStage(std::move(stage));
}

void JSONModel_AreaItemHistoryItems::AddPropertyChange(int stageID, const QString& propertyName,
                                                       const QString& oldValue, const QString& newValue)
{
    // Recording a change can therefore create the stage, with a starting state taken from the open
    // file. Recording the change itself does not move that state: an item that starts as
    // hisNotInstalled is still so afterwards.
    GetEnsuredStage(stageID)->AddPropertyChange(propertyName, oldValue, newValue);
}
