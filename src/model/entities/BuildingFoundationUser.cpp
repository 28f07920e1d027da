// The anchor and the synchronization and usage bookkeeping. Bookkeeping
// setters are plain: it never marks the open file changed.

#include "model/entities/BuildingFoundation.h"

#include "model/entities/EntityDescriptors.h"

namespace {
// Builds the descriptors of the user extension, the time records, sync states and requests kept
// with it, and the organization's state store and building extension. The user extension is the
// root of most of this: its owned lists and its owned SyncUserState link pass removal on to their
// parts. Notify or Plain is only recorded in the descriptor, while the behaviour comes from the
// setter in the class, so the two have to be changed together.
QString UnitName() { return QStringLiteral("DurodaRO.BuildingFoundation"); }
} // namespace

// The parameter has no name because only its type matters: it selects this overload, and the value
// passed is ignored. The names stand in a bare list without numbers, so keep them in the order of
// the enumerators.
const qern::rtti::EnumInfo& EnumInfoFor(TEnumTimeRecordSource)
{
    static const qern::rtti::EnumInfo info{QStringLiteral("TEnumTimeRecordSource"),
                                           {QStringLiteral("QERN"), QStringLiteral("Portal")}};
    return info;
}

// The class attributes are spelled out because EntityClass() would add an Id attribute.
QERN_BEGIN_DESCRIPTOR(TIBF_UserExtension, TIQZ_UserExtension)
    // Shares the identifier of its base: no Id of its own.
    b.ClassAttributes({Attr<qern::orm::Entity>(), Attr<qern::orm::Automapping>(), Attr<AnchorAttribute>(),
                       Label("User Extension"), GroupOrder("General")});
    // The three lists are tied to their items in different ways. TransferFiles names a join column
    // on the item side, UsageRecords names the item's field that points back, and UserRequests
    // names neither. "FBacklink" has to match a registered field name, F prefix included;
    // TIBF_TimeRecord below registers one through its Backlink property. A rename there would not
    // be caught by the compiler, since this is only a string.
    QERN_DESCRIBE_LIST(
        TransferFiles,
        Ann(Label("Transfer Files"), D, L, Attr<PortalSyncInAttribute>(), Attr<PortalSyncoutAttribute>()),
        ForeignList("LIST_IBF_UserExtension_TransferFiles_ID", Owned))
    QERN_DESCRIBE_LIST(UsageRecords, Ann(Label("Usage Records"), D, L, G("General")),
                       MappedList("FBacklink", Owned, Ann(NoSync)))
    QERN_DESCRIBE(Plain, SyncUserState, Ann(Label("Sync User State"), D, L, G("General")),
                  Link("IBF_UserExtension_SyncUserState_ID", Owned, Ann(NoSync)))
    QERN_DESCRIBE(Plain, MobileAppID, Ann(Label("Mobile App ID")), Ann(NoSync))
    QERN_DESCRIBE(Plain, MobileDeviceName, Ann(Label("Mobile Device Name")), Ann(NoSync))
    QERN_DESCRIBE_LIST(UserRequests, {}, OneWayList(Owned, Ann(NoSync)))
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_TimeRecord, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Time Record"), GroupOrder("General")}));
    // Backlink is Referenced while the list on the user extension is Owned. Removal therefore runs
    // one way: removing the extension removes its usage records, but removing a record leaves the
    // extension in place.
    QERN_DESCRIBE_ID("IBF_TimeRecord_ID")
    QERN_DESCRIBE(Plain, UsageTime, Ann(Label("Usage Time"), D, L, G("General")), {})
    QERN_DESCRIBE(Plain, SyncDate, Ann(Label("Sync Date"), D, L, G("General")), {})
    QERN_DESCRIBE(Plain, Source, Ann(Label("Source"), D, L, G("General")), {})
    QERN_DESCRIBE(Plain, Backlink, Ann(Label("Backlink")), Link("IBF_TimeRecord_Backlink_ID", Referenced))
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_LibrarySyncUserState, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Library Sync User State"), GroupOrder("General")}));
    // ClassStates is Owned, so the class states go when this object is removed, including when
    // that removal cascades from the user extension's SyncUserState.
    QERN_DESCRIBE_ID("IBF_LibrarySyncUserState_ID")
    QERN_DESCRIBE(Plain, LastSyncDate, Ann(Label("Last Sync Date"), D, L, G("General")), {})
    QERN_DESCRIBE_LIST(ClassStates, Ann(Label("Class States"), D, L, G("General")),
                       ForeignList("LIST_IBF_LibrarySyncUserState_ClassStates_ID", Owned))
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_LibrarySyncClassState, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Library Sync State"), GroupOrder("General")}));
    // The property is published as "ClassName", but its getter is SyncClassName(). The AS form is
    // needed because the plain macro derives getter, setter and field from one name; it also hands
    // the builder the field name explicitly.
    QERN_DESCRIBE_ID("IBF_LibrarySyncClassState_ID")
    QERN_DESCRIBE_AS(Plain, "ClassName", SyncClassName, SetClassName, FClassName,
                     Ann(Label("Class Name"), D, L, G("General")), {})
    QERN_DESCRIBE(Plain, State, Ann(Label("State"), D, L), {})
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_UserRequest, TBOBaseObject)
    b.ClassAttributes(EntityClass());
    // These setters are registered as Notify, unlike those of the time records and sync states
    // above.
    QERN_DESCRIBE_ID("IBF_UserRequest_ID")
    QERN_DESCRIBE(Notify, SenderID, {}, {})
    QERN_DESCRIBE(Notify, FileID, {}, {})
    QERN_DESCRIBE(Notify, OriginalProgramTitle, {}, {})
    QERN_DESCRIBE(Notify, Comment, {}, {})
    QERN_DESCRIBE(Notify, IsDeclined, {}, {})
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_OrganizationStateStore, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Organization State Store"), GroupOrder("")}));
    // IDPrefix and Organization are required, the two counters are not. Organization is
    // Referenced, so removing the store does not remove the organization.
    QERN_DESCRIBE_ID("IBF_OrganizationStateStore_ID")
    QERN_DESCRIBE(Notify, IDPrefix, Ann(Label("ID Prefix"), D, L, Req), {})
    QERN_DESCRIBE(Notify, FileIDCounter, Ann(Label("File ID COunter"), D, L), {})
    QERN_DESCRIBE(Notify, ProjectIDCounter, Ann(Label("Project ID Counter"), D, L), {})
    QERN_DESCRIBE(Notify, Organization, Ann(Label("Organization"), D, L, Req),
                  Link("IBF_OrganizationStateStore_Organization_ID", Referenced))
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_OrganizationExtensionForBuildings, TIQZ_OrganizationExtension)
    // Shares the identifier and OrganizationLink of its base.
    b.ClassAttributes({Attr<qern::orm::Entity>(), Attr<qern::orm::Automapping>(),
                       Label("Organization Extension Building"), GroupOrder("")});
    // Both value lists are given by type name and allow manual entries, so a stored value need not
    // come from the list. The names are plain strings that the compiler does not check.
    QERN_DESCRIBE(Plain, BusinessType, Ann(Label("Business Type"), D, L, VL("IBF_VL_OrganizationBusinessType", true)),
                  {})
    QERN_DESCRIBE(Plain, BusinessFunction,
                  Ann(Label("Business Function"), D, L, VL("IBF_VL_OrganizationBusinessFunction", true)), {})
QERN_END_DESCRIPTOR
