/*
 * Builds the runtime descriptors of four settings entities, from which storage and the JSON reader
 * learn a member's name, accessors and attributes. Three of them register the fields first and the
 * properties after, and a property names its field by text, so both spellings must agree;
 * TQXSyncState does both in one step per member. TQXSettings is the root: it has owned links to
 * TQXSyncState and TQXUserData, and a list of TQXFileState joined through a foreign column. The
 * two passwords get a property but no field entry, which keeps them out of the stored columns.
 */
#include "model/entities/QERNSettings.h"

#include "model/entities/EntityDescriptors.h"

using namespace qern::rtti;
using namespace qern::orm;

namespace {
// Lives in the unnamed namespace because QuendraFramework.cpp defines a function of the same name
// and signature that returns another text. With external linkage the two definitions would collide
// when the program is linked.
QString UnitName() { return QStringLiteral("QERNSettings"); }

// Detail-view groups of the settings, with their icons.
AttributePtr AccountGroup() { return entity_descriptors::G("Account", "64_0042_icon"); }
// Within this file the group goes to PortalLibraryVersion and AppID, and both of them are marked
// Hidden() as well.
AttributePtr StatusGroup() { return entity_descriptors::G("Status", "64_0015_icon"); }
// An explicit mark. A property whose attribute list is {} carries neither this nor Hidden(), so
// code that reads the attribute meets three cases: true, false and not stated. LastSync, for
// example, is in the third case, while Company is in the first.
AttributePtr Shown() { return Attr<VisibleInDetailViewAttribute>(true); }
// Hides a property from the detail view but does not take it out of the descriptor: AppID still
// has its accessors and its field registered.
AttributePtr Hidden() { return Attr<VisibleInDetailViewAttribute>(false); }
// Only marks the property; it has no influence on storage. Password carries the mark and has no
// stored field, while PortalOid carries it too and is stored through FPortalOid. Keeping a value
// out of the database therefore means leaving out its field line, not adding this mark.
AttributePtr PasswordMark() { return Attr<PasswordAttribute>(); }
} // namespace

// A field declared apart from its property.
#define QERN_SETTINGS_FIELD(FieldName, FieldAttributes) \
    b.Field(QStringLiteral(#FieldName), &C::FieldName, FieldAttributes);
// A property with a plain setter over the named field.
#define QERN_SETTINGS_PROPERTY(Name, FieldName, PropertyAttributes)                                   \
    b.Property(QStringLiteral(#Name), &C::Name, &C::Set##Name, SetterKind::Plain, PropertyAttributes, \
               QStringLiteral(#FieldName));

// For properties, the macro checks the getter and setter at compile time through member pointers,
// but turns the field argument into plain text. A misspelled field there still compiles, so
// compare it with the field lines by hand. The names need not resemble each other:
// PortalLibraryVersion lies over FLibraryVersion, and IsPicklistLibraryDownloadCompleted over
// FIsPicklistLibraryDownloaded. Because the argument is only text, Password can pass "-", which
// matches none of the fields registered here.
QERN_BEGIN_DESCRIPTOR(TQXSettings, TBOBaseObject)
    b.ClassAttributes(StandAloneClass({Label("Account"), GroupOrder("Account~~##~~Connection")}));
    // Fields in storage order.
    QERN_DESCRIBE_ID("QERNSettings_ID")
    // FDEDORI_Password is not a column: passwords never go into the database
    // (the secret store keeps them); the property reads and writes memory only.
    QERN_SETTINGS_FIELD(FPortalURL, {})
    QERN_SETTINGS_FIELD(FUsername, {})
    QERN_SETTINGS_FIELD(FIsPicklistLibraryDownloaded, {})
    QERN_SETTINGS_FIELD(FCurrentPicklistLibraryClass, {})
    QERN_SETTINGS_FIELD(FIsLODownloadCompleted, {})
    QERN_SETTINGS_FIELD(FIsAnchorDownloadCompleted, {})
    QERN_SETTINGS_FIELD(FUpdateLibraryRequested, {})
    QERN_SETTINGS_FIELD(FLibraryVersion, {})
    QERN_SETTINGS_FIELD(FIsPortalVersionKnown, {})
    QERN_SETTINGS_FIELD(FCompany, {})
    QERN_SETTINGS_FIELD(FIsUserAndPasswordCorrect, {})
    QERN_SETTINGS_FIELD(FLastSync, {})
    QERN_SETTINGS_FIELD(FPortalOid, {})
    // Fetched with the row: no Lazy property.
    QERN_SETTINGS_FIELD(FFileStates,
                        Ann(Attr<ManyValuedAssociation>(TAssociationProps{}, CascadeOwned),
                            Attr<ForeignJoinColumn>(QStringLiteral("LIST_QX_FileState_States_ID"))))
    QERN_SETTINGS_FIELD(FUsageCounter, {})
    QERN_SETTINGS_FIELD(FDefaultURL, {})
    QERN_SETTINGS_FIELD(FAppID, {})
    QERN_SETTINGS_FIELD(FIsDeviceRegistered, {})
    QERN_SETTINGS_FIELD(FAccountLocked, {})
    QERN_SETTINGS_FIELD(FSyncState, Link("IBF_SyncState_ID", Owned))
    QERN_SETTINGS_FIELD(FCameraIndex, {})
    QERN_SETTINGS_FIELD(FUserID, {})
    QERN_SETTINGS_FIELD(FFullName, {})
    QERN_SETTINGS_FIELD(FApplyPriceMethod, {})
    QERN_SETTINGS_FIELD(FUserData, Link("IBF_UserData_ID", Owned))
    QERN_SETTINGS_FIELD(FLastSyncLog, {})
    // Properties in declaration order.
    QERN_SETTINGS_PROPERTY(PortalURL, FPortalURL, Ann(Shown(), AccountGroup(), Label("Portal URL"), Req))
    QERN_SETTINGS_PROPERTY(DefaultURL, FDefaultURL, Ann(Shown(), AccountGroup(), Label("Default URL"), Req))
    QERN_SETTINGS_PROPERTY(Company, FCompany, Ann(Shown(), AccountGroup(), Label("Company"), Req))
    QERN_SETTINGS_PROPERTY(Username, FUsername, Ann(Shown(), AccountGroup(), Label("Username"), Req))
    QERN_SETTINGS_PROPERTY(Password, -, Ann(PasswordMark(), Shown(), AccountGroup(), Label("Password"), Req))
    QERN_SETTINGS_PROPERTY(PortalOid, FPortalOid, Ann(PasswordMark(), Shown(), AccountGroup(), Label("Portal Oid")))
    QERN_SETTINGS_PROPERTY(PortalLibraryVersion, FLibraryVersion,
                           Ann(Hidden(), StatusGroup(), Label("Portal Library Version")))
    QERN_SETTINGS_PROPERTY(LastSync, FLastSync, {})
    QERN_SETTINGS_PROPERTY(AccountLocked, FAccountLocked, {})
    b.Property(QStringLiteral("FileStates"), &C::FileStates, nullptr, SetterKind::ReadOnly,
               Ann(Shown(), Attr<VisibleInListViewAttribute>(true), Label("Suggested Measures")));
    // FileStates, just above, is written out by hand because the macro always takes the address of
    // a Set function and the class has no SetFileStates. From here down only AppID carries
    // attributes; the other properties pass {} and so have no label, group or visibility mark.
    QERN_SETTINGS_PROPERTY(UsageCounter, FUsageCounter, {})
    QERN_SETTINGS_PROPERTY(AppID, FAppID, Ann(Hidden(), StatusGroup(), Label("App ID")))
    QERN_SETTINGS_PROPERTY(IsPicklistLibraryDownloadCompleted, FIsPicklistLibraryDownloaded, {})
    QERN_SETTINGS_PROPERTY(CurrentPicklistLibraryClass, FCurrentPicklistLibraryClass, {})
    QERN_SETTINGS_PROPERTY(IsLODownloadCompleted, FIsLODownloadCompleted, {})
    QERN_SETTINGS_PROPERTY(IsAnchorDownloadCompleted, FIsAnchorDownloadCompleted, {})
    QERN_SETTINGS_PROPERTY(UpdateLibraryRequested, FUpdateLibraryRequested, {})
    QERN_SETTINGS_PROPERTY(IsPortalVersionKnown, FIsPortalVersionKnown, {})
    QERN_SETTINGS_PROPERTY(IsUserAndPasswordCorrect, FIsUserAndPasswordCorrect, {})
    QERN_SETTINGS_PROPERTY(IsDeviceRegistered, FIsDeviceRegistered, {})
    QERN_SETTINGS_PROPERTY(SyncState, FSyncState, {})
    QERN_SETTINGS_PROPERTY(CameraIndex, FCameraIndex, {})
    QERN_SETTINGS_PROPERTY(UserID, FUserID, {})
    QERN_SETTINGS_PROPERTY(FullName, FFullName, {})
    QERN_SETTINGS_PROPERTY(ApplyPriceMethod, FApplyPriceMethod, {})
    QERN_SETTINGS_PROPERTY(UserData, FUserData, {})
    QERN_SETTINGS_PROPERTY(LastSyncLog, FLastSyncLog, {})
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TQXSyncState, TBOBaseObject)
    b.ClassAttributes(StandAloneClass());
    // Here one QERN_DESCRIBE line serves both field and property, since the header declares these
    // members with QERN_VALUE_P under a single name. Plain goes with QERN_VALUE_P, just as Notify
    // goes with QERN_VALUE_N in the framework entities; change the two sides together when a
    // member should start or stop notifying.
    QERN_DESCRIBE_ID("QXSyncState_ID")
    QERN_DESCRIBE(Plain, IsProgramsDownloaded, {}, {})
    QERN_DESCRIBE(Plain, IsClassMappingsLoaded, {}, {})
    QERN_DESCRIBE(Plain, LastAreaItemClassIdentifier, {}, {})
    QERN_DESCRIBE(Plain, IsAreaItemsDownloaded, {}, {})
    QERN_DESCRIBE(Plain, IsFirstSyncDone, {}, {})
    QERN_DESCRIBE(Plain, IsUpdateInProgress, {}, {})
    QERN_DESCRIBE(Plain, IsValueListsDownloaded, {}, {})
    QERN_DESCRIBE(Plain, IsPhotosDownloaded, {}, {})
    QERN_DESCRIBE(Plain, IsFilesDownloaded, {}, {})
    QERN_DESCRIBE(Plain, IsUserLoaded, {}, {})
    QERN_DESCRIBE(Plain, IsLogosDownloaded, {}, {})
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TQXUserData, TBOBaseObject)
    b.ClassAttributes(StandAloneClass());
    // Fields in storage order.
    QERN_DESCRIBE_ID("QXUserData_ID")
    QERN_SETTINGS_FIELD(FFullName, {})
    QERN_SETTINGS_FIELD(ForganizationID, {})
    QERN_SETTINGS_FIELD(Femail, {})
    QERN_SETTINGS_FIELD(Ffax, {})
    QERN_SETTINGS_FIELD(Fphone2, {})
    QERN_SETTINGS_FIELD(Fphone1, {})
    QERN_SETTINGS_FIELD(Fstate, {})
    QERN_SETTINGS_FIELD(Fzip, {})
    QERN_SETTINGS_FIELD(Frole, {})
    QERN_SETTINGS_FIELD(Forganization, {})
    QERN_SETTINGS_FIELD(Fcity, {})
    QERN_SETTINGS_FIELD(Faddress, {})
    QERN_SETTINGS_FIELD(FappContainer, {})
    // FexternalSystemUserPWD is not a column either (a password, see TQXSettings).
    QERN_SETTINGS_FIELD(FexternalSystemUserID, {})
    QERN_SETTINGS_FIELD(FisExternalSystemUserIDUpdated, {})
    // Properties in declaration order.
    QERN_SETTINGS_PROPERTY(FullName, FFullName, {})
    QERN_SETTINGS_PROPERTY(address, Faddress, {})
    QERN_SETTINGS_PROPERTY(zip, Fzip, {})
    QERN_SETTINGS_PROPERTY(email, Femail, {})
    QERN_SETTINGS_PROPERTY(phone1, Fphone1, {})
    QERN_SETTINGS_PROPERTY(phone2, Fphone2, {})
    QERN_SETTINGS_PROPERTY(fax, Ffax, {})
    QERN_SETTINGS_PROPERTY(organization, Forganization, {})
    QERN_SETTINGS_PROPERTY(city, Fcity, {})
    QERN_SETTINGS_PROPERTY(state, Fstate, {})
    QERN_SETTINGS_PROPERTY(organizationID, ForganizationID, {})
    QERN_SETTINGS_PROPERTY(role, Frole, {})
    QERN_SETTINGS_PROPERTY(appContainer, FappContainer, {})
    QERN_SETTINGS_PROPERTY(externalSystemUserID, FexternalSystemUserID, {})
    QERN_SETTINGS_PROPERTY(isExternalSystemUserIDUpdated, FisExternalSystemUserIDUpdated, {})
    QERN_SETTINGS_PROPERTY(externalSystemUserPWD, -, {})
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TQXFileState, TBOBaseObject)
    b.ClassAttributes(StandAloneClass({Label("File State"), GroupOrder("")}));
    // Fields in storage order.
    QERN_DESCRIBE_ID("QXFileState_ID")
    QERN_SETTINGS_FIELD(FFileOid, {})
    QERN_SETTINGS_FIELD(FMarkedAsDone, {})
    QERN_SETTINGS_FIELD(FIsNewAndLocal, {})
    QERN_SETTINGS_FIELD(FInstallationCheckListState, {})
    QERN_SETTINGS_FIELD(FIsModified, {})
    // Properties in declaration order.
    QERN_SETTINGS_PROPERTY(FileOid, FFileOid, Ann(Label("File Oid")))
    QERN_SETTINGS_PROPERTY(MarkedAsDone, FMarkedAsDone, Ann(Label("Marked as Done")))
    QERN_SETTINGS_PROPERTY(IsNewAndLocal, FIsNewAndLocal, {})
    QERN_SETTINGS_PROPERTY(IsModified, FIsModified, {})
    QERN_SETTINGS_PROPERTY(InstallationCheckListState, FInstallationCheckListState, {})
QERN_END_DESCRIPTOR
