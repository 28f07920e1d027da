/*
 * Keeps the list of the model's persisted classes and finds the anchor class among the registered
 * ones. Taking the StaticClassInfo of each class builds its descriptor, so filling the list
 * doubles as registration. TLocalDatabase registers first and only then derives its table mapping
 * from the registered classes; the anchor lookup likewise sees only what is registered by then.
 */
#include "model/ModelReflection.h"

#include "model/BOAttributes.h"
#include "model/BOBaseObject.h"
#include "model/RecentlyUsedAreaItem.h"
#include "model/entities/BOTableHash.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QERNSettings.h"
#include "platform/orm/Mapping.h"

using namespace qern::rtti;

// Walks the whole registry without stopping at a match, so a later match overwrites an earlier
// one. An entity without AnchorAttribute is passed over, and so is an anchor without Entity.
const ClassInfo* FindAnchorEntityClass()
{
    const ClassInfo* found = nullptr;
    for (const ClassInfo* c : ClassRegistry::Instance().All())
        if (HasClassAttribute<qern::orm::Entity>(*c) && HasClassAttribute<AnchorAttribute>(*c))
            found = c;
    return found;
}

const std::vector<const ClassInfo*>& ModelClasses()
{
    // Built on the first call, once even with concurrent callers. A new persisted class needs an
    // entry here, or the table mapping may be derived without it.
    static const std::vector<const ClassInfo*> classes{
        &TBOBaseObject::StaticClassInfo(),
        // The framework unit.
        &TIQZ_Organization::StaticClassInfo(),
        &TIQZ_OrganizationInformationItem::StaticClassInfo(),
        &TIQZ_UserExtension::StaticClassInfo(),
        &TIQZ_OrganizationExtension::StaticClassInfo(),
        &TIQZ_ErrorLogEntry::StaticClassInfo(),
        // The building unit.
        &TIBF_Area::StaticClassInfo(),
        &TIBF_Building::StaticClassInfo(),
        &TIBF_File::StaticClassInfo(),
        &TIBF_ControlAreaItem::StaticClassInfo(),
        &TIBF_Project::StaticClassInfo(),
        &TIBF_TieredCost::StaticClassInfo(),
        &TIBF_Utility::StaticClassInfo(),
        &TIBF_OrganizationStateStore::StaticClassInfo(),
        &TIBF_UserExtension::StaticClassInfo(),
        &TIBF_Program::StaticClassInfo(),
        &TIBF_OrganizationExtensionForBuildings::StaticClassInfo(),
        &TIBF_AreaItem::StaticClassInfo(),
        &TIBF_UserLinkAssignedToUsers::StaticClassInfo(),
        &TIBF_UserLinkVisibleToUsers::StaticClassInfo(),
        &TIBF_TimeRecord::StaticClassInfo(),
        &TIBF_LibrarySyncClassState::StaticClassInfo(),
        &TIBF_LibrarySyncUserState::StaticClassInfo(),
        &TIBF_OperatingSchedule::StaticClassInfo(),
        &TIBF_ClientInfo::StaticClassInfo(),
        &TIBF_ToDo::StaticClassInfo(),
        &TIBF_BuildingInfo::StaticClassInfo(),
        &TIBF_AreaItemClassMapping::StaticClassInfo(),
        &TIBF_MappingProperty::StaticClassInfo(),
        &TIBF_AreaItemClassMappingModule::StaticClassInfo(),
        &TIBF_ValueList::StaticClassInfo(),
        &TIBF_ValueListMapping::StaticClassInfo(),
        &TIBF_UserRequest::StaticClassInfo(),
        // Settings, the table hash and the recently used item.
        &TQXSettings::StaticClassInfo(),
        &TQXSyncState::StaticClassInfo(),
        &TQXUserData::StaticClassInfo(),
        &TQXFileState::StaticClassInfo(),
        &TBOTableHash::StaticClassInfo(),
        &TQXRecentlyUsedAreaItem::StaticClassInfo(),
    };
    return classes;
}

// Called for its effect alone: the first call fills the static list, a repeated one changes
// nothing.
void RegisterModelClasses() { ModelClasses(); }
