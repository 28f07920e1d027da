/*
 * Declares the persistent objects of the building unit and the links between them. The user
 * extension lists the files; a file lists its areas, utilities, schedules and user links, and an
 * area lists its items, most of these children also linking back to their parent. A program and
 * its catalog mappings describe classes of items by text identifiers rather than by links.
 * Properties are generated by macros: the _N setters notify, the _P setters do not. Larger
 * structures, such as notes, stage histories and value lists, are kept as text in single columns
 * and parsed elsewhere through ReadStoredDocument.
 */
#pragma once

// The building unit's entities: files with their small parts, programs and
// catalog mappings, the anchor and the synchronization bookkeeping, areas and
// items, client and building information.

#include "model/FileEnums.h"
#include "model/entities/EntityMacros.h"
#include "model/entities/GenericColumns.h"
#include "model/entities/QuendraFramework.h"

#include <vector>

// The classes refer to each other in circles, a file to its areas and an area to its file, so the
// names must be known before the first definition.
class TIBF_File;
class TIBF_Utility;
class TIBF_TieredCost;
class TIBF_OperatingSchedule;
class TIBF_ToDo;
class TIBF_Building;
class TIBF_UserLinkAssignedToUsers;
class TIBF_UserLinkVisibleToUsers;
class TIBF_Project;
class TIBF_Program;
class TIBF_AreaItemClassMappingModule;
class TIBF_AreaItemClassMapping;
class TIBF_MappingProperty;
class TIBF_ValueListMapping;
class TIBF_ValueList;
class TIBF_UserExtension;
class TIBF_TimeRecord;
class TIBF_LibrarySyncUserState;
class TIBF_LibrarySyncClassState;
class TIBF_UserRequest;
class TIBF_OrganizationStateStore;
class TIBF_OrganizationExtensionForBuildings;
class TIBF_Area;
class TIBF_AreaItem;
class TIBF_ControlAreaItem;
class TIBF_ClientInfo;
class TIBF_BuildingInfo;

// The source of a time record: this application or the portal.
enum class TEnumTimeRecordSource { QERN, Portal };
// The argument's type selects the overload, so each enum has its own.
const qern::rtti::EnumInfo& EnumInfoFor(TEnumTimeRecordSource);

// One value per fuel; per-fuel arrays hold "Electricity", "Gas", "Oil",
// "Water" in this order.
struct TFuelConsumptionKeyValuePair {
    QString energyType;
    double value = 0;
};
using TFuelConsumptionArray = std::vector<TFuelConsumptionKeyValuePair>;

// The four fuels, each with value 0.
TFuelConsumptionArray NewFuelConsumptionArray();

// ---------------------------------------------------------------- files

class TIBF_File : public TBOBaseObject {
    // A file with FileID "1042", type code "SA" and a null FileTypeIndex has the FullFileID
    // "1042/SA-1"; with index 2 it ends in "-3". The index is stored from 0 and shown from 1.
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    // LastModifiedDate, Configuration and History are the columns of this class with quiet
    // setters; code that displays them is not told when they change. Configuration and History
    // hold the stage documents JSONModel_FileConfigItems and JSONModel_FileHistoryItems.
    QERN_VALUE_N(QString, GoogleAddress)
    QERN_LINK_N(TIBF_ClientInfo, ClientInfo)
    QERN_VALUE_N(QString, FileID)
    QERN_VALUE_N(TEnumFileType, FileType)
    QERN_VALUE_N(Nullable<int>, FileTypeIndex)
    QERN_VALUE_N(TEnumFileState, FileState)
    QERN_LIST_GETTER(TIBF_Area, Areas)
    QERN_LIST_GETTER(TIBF_OperatingSchedule, Operating_Schedules)
    QERN_VALUE_N(Nullable<double>, Default_Operating_Schedule)
    QERN_VALUE_N(Nullable<double>, Default_Operating_ScheduleInPeak)
    QERN_LIST_GETTER(TIBF_Utility, Utilities)
    QERN_LIST_GETTER(TIBF_UserLinkAssignedToUsers, AssignedToUsers)
    QERN_LIST_GETTER(TIBF_UserLinkVisibleToUsers, VisibleToUsers)
    QERN_LINK_N(TIBF_Building, Building)

public:
    // FileID "/" type code "-" (FileTypeIndex + 1), a null index counting as 0.
    QString FullFileID() const;

    QERN_VALUE_N(bool, Locked)

public:
    // The `_Program` property.
    TIBF_Program* Program() const { return FProgram.Get(this); }
    // Written out because the property's name has an underscore that the accessor lacks. The
    // literal has to stay "_Program", or the change is announced under another name.
    void SetProgram(TIBF_Program* value) { SetNotifyLink(QStringLiteral("_Program"), FProgram, value); }

private:
    // Read it through Program(): Get needs the owning object.
    Proxy<TIBF_Program> FProgram;

    QERN_VALUE_N(bool, IsArchived)
    QERN_LIST_GETTER(TIBF_ToDo, ToDo)
    QERN_VALUE_P(TDateTime, LastModifiedDate)
    QERN_VALUE_N(QString, TransformationGroups)
    QERN_LINK_N(TIBF_BuildingInfo, BuildingInfo)
    QERN_VALUE_N(QString, Attachments)
    QERN_DEFERRED_TEXT_N(FileMeasures)
    QERN_DEFERRED_TEXT_N(FileProposals)
    QERN_VALUE_N(Nullable<QString>, SelectedPrograms)
    QERN_VALUE_N(Nullable<QString>, ProposalResults)
    QERN_DEFERRED_TEXT_N(AreaItemNotes)
    QERN_DEFERRED_TEXT_N(FileNotes)
    QERN_DEFERRED_TEXT_N(AreaNotes)
    QERN_VALUE_N(Nullable<QString>, FileDrawings)
    QERN_VALUE_N(Nullable<QString>, SignableDocuments)
    QERN_VALUE_N(Nullable<QString>, SelectedFundingSources)
    QERN_VALUE_P(Nullable<QString>, Configuration)
    QERN_VALUE_P(Nullable<QString>, History)

public:
    // Always "[]".
    QString GetRealPowerDensities() const { return QStringLiteral("[]"); }
    // Only forwards to the base, so saving a file adds no step of its own here.
    void OnSaving() override { TBOBaseObject::OnSaving(); }

private:
    // ID() only reads it; the class offers no setter.
    QUuid FID;
    // Lists in the order the file makes them.
    ProxyList<TIBF_Area> FAreas;
    // C++ constructs members in the order of declaration and destroys them in reverse, whatever
    // the order of the getters above. Sorting these lines would therefore change the order in
    // which the lists are made.
    ProxyList<TIBF_Utility> FUtilities;
    ProxyList<TIBF_UserLinkVisibleToUsers> FVisibleToUsers;
    ProxyList<TIBF_OperatingSchedule> FOperating_Schedules;
    ProxyList<TIBF_UserLinkAssignedToUsers> FAssignedToUsers;
    ProxyList<TIBF_ToDo> FToDo;
};

// The code of a file type in FullFileID ("SA", "PL", ...; empty for the kinds
// without transformations).
QString FileTypeCode(TEnumFileType type);

// One utility of a file, with its fuel, its overall and peak figures and its own list of tiered
// costs. FuelType is plain text, not an enum, so comparisons depend on the exact spelling.
class TIBF_Utility : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_N(QString, Name)
    QERN_VALUE_N(QString, FuelType)
    QERN_LIST_GETTER(TIBF_TieredCost, TieredCosts)

public:
    // The `_File` property.
    TIBF_File* File() const { return FFile.Get(this); }
    // The literal carries the underscore of the property's name, as in TIBF_File::SetProgram; the
    // same holds for the other SetFile methods below.
    void SetFile(TIBF_File* value) { SetNotifyLink(QStringLiteral("_File"), FFile, value); }

private:
    Proxy<TIBF_File> FFile;

    // Null says that no figure is given, which is not the same as a cost or usage of 0.
    QERN_VALUE_N(Nullable<double>, Cost)
    QERN_VALUE_N(Nullable<double>, Usage)
    QERN_VALUE_N(Nullable<double>, CostPeak)
    QERN_VALUE_N(Nullable<double>, UsagePeak)
    QERN_VALUE_N(Nullable<QString>, AccountNumber)

private:
    QUuid FID;
    ProxyList<TIBF_TieredCost> FTieredCosts;
};

// Pairs a MaxUnit with a CostPerUnit under one utility. Either may be null, so a calculation has
// to cope with a tier that has no limit or no price. No position is stored here, so code that
// needs the tiers in order has to sort them, for example by MaxUnit.
class TIBF_TieredCost : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_N(QString, Name)
    QERN_VALUE_N(Nullable<double>, MaxUnit)
    QERN_VALUE_N(Nullable<double>, CostPerUnit)
    QERN_LINK_N(TIBF_Utility, Utility)

private:
    QUuid FID;
};

// A named schedule of a file, with hours per year and hours in peak. Files, areas and items keep
// their own schedule figures as nullable numbers, not as links to this class, so such a number
// alone does not tell which schedule it came from.
class TIBF_OperatingSchedule : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_N(QString, Name)
    QERN_VALUE_N(Nullable<double>, HoursPerYear)
    QERN_VALUE_N(Nullable<double>, HoursPerYearInPeak)

public:
    // The `_File` property.
    TIBF_File* File() const { return FFile.Get(this); }
    void SetFile(TIBF_File* value) { SetNotifyLink(QStringLiteral("_File"), FFile, value); }

private:
    Proxy<TIBF_File> FFile;
    QUuid FID;
};

// The link to the file is the property Backlink here, while utilities, schedules and areas call
// theirs _File. Code that finds links by name has to know both.
class TIBF_ToDo : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_N(QString, Task)
    QERN_VALUE_N(bool, Completed)
    QERN_LINK_N(TIBF_File, Backlink)

private:
    QUuid FID;
};

// Groups files that belong to one building. The building and each of its files have separate
// GoogleAddress columns, so the two texts can differ.
class TIBF_Building : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    // Coordinates are null when unknown; 0 would be a real longitude or latitude.
    QERN_VALUE_N(QString, GoogleAddress)
    QERN_LIST_GETTER(TIBF_File, Files)
    QERN_VALUE_N(Nullable<double>, Longitude)
    QERN_VALUE_N(Nullable<double>, Latitude)

private:
    QUuid FID;
    ProxyList<TIBF_File> FFiles;
};

// Has the same shape as TIBF_UserLinkVisibleToUsers but is a class of its own, so that a file can
// keep the two lists apart.
class TIBF_UserLinkAssignedToUsers : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_LINK_N(TIBF_File, FileBacklink)

private:
    QUuid FID;
};

// The entries of a file's VisibleToUsers list; being assigned to a file and seeing it are recorded
// separately.
class TIBF_UserLinkVisibleToUsers : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_LINK_N(TIBF_File, FileBacklink)

private:
    QUuid FID;
};

// FullProjectID is put together on each call and not stored: "17" gives "17/PR", and an empty
// ProjectID gives just "/PR".
class TIBF_Project : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_N(QString, Name)
    QERN_VALUE_N(QString, ProjectID)
    QERN_VALUE_N(QString, Description)

public:
    // ProjectID followed by "/PR".
    QString FullProjectID() const { return FProjectID + QStringLiteral("/PR"); }
    // Adds nothing to the base's saving step.
    void OnSaving() override { TBOBaseObject::OnSaving(); }

private:
    QUuid FID;
};

// ---------------------------------------------------------------- programs and catalog mappings

class TIBF_Program : public TBOBaseObject {
    // Many of these text columns hold whole documents, among them ModulePermissions,
    // ValueListValues, FundingSources and Reports. StoredDocumentWords has the wording for them in
    // error messages; a new document column without an entry there is shown to the assessor under
    // its column name.
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    // The title names the program in the messages of ThrowUnreadableDocument, which says "without
    // a title" when it is empty. SignableDocuments also exists on TIBF_File, and both share the
    // wording "documents".
    QERN_VALUE_N(QString, Title)
    QERN_VALUE_N(QString, Description)
    QERN_VALUE_N(QString, ModulePermissions)
    QERN_LINK_N(TIQZ_Organization, Owner)
    QERN_VALUE_N(QString, ClassIdentifiers)
    QERN_VALUE_N(QString, ValueListValues)
    QERN_VALUE_N(QString, ValueListOverrideManualEntries)
    QERN_VALUE_N(Nullable<QString>, MeasureLibrary)
    QERN_VALUE_N(Nullable<bool>, IsMultiFamily)
    QERN_VALUE_N(Nullable<bool>, UsesRecommendations)
    QERN_VALUE_N(Nullable<QString>, FundingSources)
    QERN_VALUE_N(Nullable<QString>, Reports)
    QERN_VALUE_N(Nullable<QString>, SignableDocuments)
    QERN_VALUE_N(Nullable<bool>, UseFundingSourceFilteringForExistingItems)
    QERN_VALUE_N(Nullable<QString>, BuildingInfoClassIDForNewFiles)
    QERN_VALUE_N(Nullable<QString>, ClientInfoClassIDForNewFiles)
    QERN_VALUE_N(Nullable<QString>, FilterColumn)
    QERN_VALUE_N(Nullable<double>, TaxInstallation)
    QERN_VALUE_N(Nullable<double>, TaxMaterial)
    QERN_VALUE_N(Nullable<QString>, TaxInstallationExpression)
    QERN_VALUE_N(Nullable<QString>, TaxMaterialExpression)
    QERN_VALUE_N(Nullable<QString>, BuildingInfoFlags)
    QERN_VALUE_N(Nullable<QString>, ProgramLookupTables)
    QERN_VALUE_N(Nullable<bool>, IsHideOperatingScheduleFunctionality)
    QERN_VALUE_N(Nullable<QString>, Logos)

private:
    QUuid FID;
};

// The top of the mapping tree: a module lists class mappings, and each class mapping lists its
// properties.
class TIBF_AreaItemClassMappingModule : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_N(QString, MappingModule)
    QERN_LIST_GETTER(TIBF_AreaItemClassMapping, ClassMappings)

private:
    QUuid FID;
    ProxyList<TIBF_AreaItemClassMapping> FClassMappings;
};

// Describes one class of items. ClassIdentifier is plain text here, in the value list classes and
// on the items themselves, with no link to keep the copies in step, so renaming an identifier
// means changing it in each place.
class TIBF_AreaItemClassMapping : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_N(Nullable<QString>, TargetType)
    QERN_VALUE_N(QString, ClassIdentifier)
    QERN_VALUE_N(QString, DisplayGroups)
    QERN_VALUE_N(bool, IsControl)
    QERN_LIST_GETTER(TIBF_MappingProperty, Properties)
    QERN_VALUE_N(Nullable<QString>, ControllableClassIdentifiers)

private:
    QUuid FID;
    ProxyList<TIBF_MappingProperty> FProperties;
};

// Ties a property's Name to the ColumnName that stores it. IsReadOnly is nullable, unlike
// AllowManualVLEntries, so readers have to decide what a null means.
class TIBF_MappingProperty : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_N(QString, Name)
    QERN_VALUE_N(QString, ColumnName)
    QERN_VALUE_N(QString, DataType)
    QERN_VALUE_N(QString, DisplayGroup)
    QERN_VALUE_N(QString, ValueListClassType)
    QERN_VALUE_N(bool, AllowManualVLEntries)
    QERN_VALUE_N(Nullable<bool>, IsReadOnly)

private:
    QUuid FID;
};

// Names a column and its data type for a ClassIdentifier. It has no link to the TIBF_ValueList
// rows; the identifier is the text the two classes share.
class TIBF_ValueListMapping : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_N(QString, ClassIdentifier)
    QERN_VALUE_N(QString, ColumnName)
    QERN_VALUE_N(QString, DataType)

private:
    QUuid FID;
};

// One entry of a value list, with a column for each kind of value. The two numbers are nullable,
// so an entry that has only a text leaves them null instead of holding a misleading 0.
class TIBF_ValueList : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_N(QString, ClassIdentifier)

public:
    // A plain reference the object manager fills when it loads the row; the
    // setter leaves it alone.
    TIQZ_Organization* Organization() const { return FOrganization; }
    void SetOrganization(TIQZ_Organization*) { }

private:
    // A raw pointer instead of a Proxy: it is null until it is filled, so callers have to test it,
    // and this class does not delete it.
    TIQZ_Organization* FOrganization = nullptr;

    QERN_VALUE_N(QString, StringValue)
    QERN_VALUE_N(Nullable<double>, FloatValue)
    QERN_VALUE_N(Nullable<int>, IntegerValue)

private:
    QUuid FID;
};

// ---------------------------------------------------------------- the anchor and synchronization bookkeeping

// The anchor: every file on the device hangs from its TransferFiles.
class TIBF_UserExtension : public TIQZ_UserExtension {
    // Declares no ID of its own, unlike the classes here that derive directly from TBOBaseObject.
    QERN_DESCRIBED_CLASS

    QERN_LIST_GETTER(TIBF_File, TransferFiles)
    QERN_LIST_GETTER(TIBF_TimeRecord, UsageRecords)
    QERN_LINK_P(TIBF_LibrarySyncUserState, SyncUserState)
    QERN_VALUE_P(Nullable<QUuid>, MobileAppID)
    QERN_VALUE_P(QString, MobileDeviceName)
    QERN_LIST_GETTER(TIBF_UserRequest, UserRequests)

private:
    // Lists in the order the anchor makes them.
    ProxyList<TIBF_TimeRecord> FUsageRecords;
    ProxyList<TIBF_File> FTransferFiles;
    ProxyList<TIBF_UserRequest> FUserRequests;
};

// A piece of usage time with the date it was synchronized and its source. The setters are all
// quiet, and the owner is reached through Backlink, here the user extension and not a file.
class TIBF_TimeRecord : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_P(TTime, UsageTime)
    QERN_VALUE_P(TDateTime, SyncDate)
    QERN_VALUE_P(TEnumTimeRecordSource, Source)
    QERN_LINK_P(TIBF_UserExtension, Backlink)

private:
    QUuid FID;
};

// Keeps one LastSyncDate for the whole library and a list of states, one object per class entry,
// so the progress of a single class can be stored without touching the common date.
class TIBF_LibrarySyncUserState : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_P(TDateTime, LastSyncDate)
    QERN_LIST_GETTER(TIBF_LibrarySyncClassState, ClassStates)

private:
    QUuid FID;
    ProxyList<TIBF_LibrarySyncClassState> FClassStates;
};

class TIBF_LibrarySyncClassState : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    // The `ClassName` property; named apart in C++ so that TObject::ClassName
    // stays reachable on this class.
    const QString& SyncClassName() const { return FClassName; }
    // Follows the quiet setters: the object is marked as changed, but nobody is notified.
    void SetClassName(const QString& value)
    {
        // Not preceded by a comparison, so assigning the same name again marks the object too.
        MarkChanged();
        FClassName = value;
    }

private:
    // Named after the property ClassName, not after the getter SyncClassName.
    QString FClassName;

    QERN_VALUE_P(QString, State)

private:
    QUuid FID;
};

// FileID and OriginalProgramTitle are copies in text form, not links, so a request can be shown
// even when no such file or program object is at hand.
class TIBF_UserRequest : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_N(QString, SenderID)
    QERN_VALUE_N(QString, FileID)
    QERN_VALUE_N(QString, OriginalProgramTitle)
    QERN_VALUE_N(QString, Comment)
    QERN_VALUE_N(bool, IsDeclined)

private:
    QUuid FID;
};

// The counters are nullable; code that raises one has to choose a starting value for null, which
// is different from a counter standing at 0.
class TIBF_OrganizationStateStore : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_N(QString, IDPrefix)
    QERN_VALUE_N(Nullable<int>, FileIDCounter)
    QERN_VALUE_N(Nullable<int>, ProjectIDCounter)
    QERN_LINK_N(TIQZ_Organization, Organization)

private:
    QUuid FID;
};

// Adds two quiet text properties to the organization extension and, like the user extension,
// declares no ID of its own.
class TIBF_OrganizationExtensionForBuildings : public TIQZ_OrganizationExtension {
    QERN_DESCRIBED_CLASS

    QERN_VALUE_P(QString, BusinessType)
    QERN_VALUE_P(QString, BusinessFunction)
};

// ---------------------------------------------------------------- areas and items

class TIBF_Area : public TBOBaseObject {
    // A width of 20 and a depth of 15 give a SquareFeet of 300; if either is null the result is
    // null, not 0, so an unmeasured area can be told from an empty one. Height plays no part.
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_N(QString, AreaType)
    QERN_VALUE_N(QString, Name)
    QERN_VALUE_N(QString, Description)
    QERN_VALUE_N(QString, Location)
    QERN_VALUE_N(Nullable<double>, Width)
    QERN_VALUE_N(Nullable<double>, Depth)
    QERN_VALUE_N(Nullable<double>, Height)

public:
    // Width x Depth when both have values, else null.
    Nullable<double> SquareFeet() const;

    QERN_VALUE_N(Nullable<double>, ExistingWatts)
    QERN_VALUE_N(Nullable<double>, Default_Operating_Schedule)
    QERN_LIST_GETTER(TIBF_AreaItem, AreaItems)

public:
    // The `_File` property.
    TIBF_File* File() const { return FFile.Get(this); }
    void SetFile(TIBF_File* value) { SetNotifyLink(QStringLiteral("_File"), FFile, value); }

private:
    // May lead to no file; ThrowUnreadableDocument allows for that when it names the area's file.
    Proxy<TIBF_File> FFile;

    // Configuration and History hold the area's stage documents and have quiet setters, as
    // LastModifiedDate does. AreaNotes is a different column from the one of the same name on
    // TIBF_File, though both get the same wording in error messages.
    QERN_VALUE_P(TDateTime, LastModifiedDate)
    QERN_VALUE_N(Nullable<QUuid>, CompareID)
    QERN_VALUE_N(QString, AreaStatus)
    QERN_VALUE_N(QString, OverrideEnergyReduction)
    QERN_VALUE_N(QString, ProposedPowerDensity)
    QERN_VALUE_N(Nullable<int>, AreaCount)
    QERN_VALUE_N(QString, AreaNotes)
    QERN_VALUE_P(Nullable<QString>, Configuration)
    QERN_VALUE_P(Nullable<QString>, History)
    QERN_GENERIC_COLUMNS(kAreaGenericColumns)

public:
    // Only forwards; the work on a content hash and a time stamp at saving is declared on the
    // items, not here.
    void OnSaving() override { TBOBaseObject::OnSaving(); }

private:
    QUuid FID;
    QString FTags; // persisted, read and written by nobody
    ProxyList<TIBF_AreaItem> FAreaItems;
};

// An item of an area. Saving works out the content hash before the time stamp, so the date being
// written cannot be what changes the hash in that same save. GetFuelConsumptions divides only
// electricity: a stored rate of 1500 comes out as 1.5, while gas, oil and water are not scaled.
class TIBF_AreaItem : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    // The fuel figures are nullable, but GetDeemedSavings turns null into 0. Code that must tell
    // "not given" from 0 has to read the columns themselves.
    QERN_VALUE_N(QString, ClassIdentifier)
    QERN_VALUE_N(Nullable<QString>, MeasureUnit)
    QERN_VALUE_N(QString, Name)
    QERN_VALUE_N(Nullable<bool>, IsRecommendationItem)
    QERN_VALUE_N(Nullable<double>, MaterialCost)
    QERN_VALUE_N(Nullable<double>, LaborCost)
    QERN_VALUE_N(Nullable<double>, MaintenanceCostPerYear)
    QERN_VALUE_N(Nullable<double>, UtilityUnitIncentive)
    QERN_LINK_N(TIBF_Area, Area)
    QERN_LINK_N(TIQZ_Organization, Organization)
    QERN_VALUE_P(TDateTime, LastModifiedDate)
    QERN_VALUE_N(QString, AreaItemHashID)
    QERN_VALUE_N(bool, NeedsIdentification)
    QERN_VALUE_N(Nullable<double>, Operating_Schedule)
    QERN_VALUE_N(Nullable<double>, Operating_ScheduleInPeak)
    QERN_VALUE_N(Nullable<int>, ItemCount)
    QERN_VALUE_N(Nullable<bool>, PowerDensityExempt)
    QERN_VALUE_N(Nullable<bool>, UseDeemedSavings)
    QERN_VALUE_N(Nullable<double>, DeemedSavingElectricity)
    QERN_VALUE_N(Nullable<double>, DeemedSavingGas)
    QERN_VALUE_N(Nullable<double>, DeemedSavingOil)
    QERN_VALUE_N(Nullable<double>, DeemedSavingWater)
    QERN_VALUE_N(Nullable<double>, EnergyConsumptionRateElectricity)
    QERN_VALUE_N(Nullable<double>, EnergyConsumptionRateGas)
    QERN_VALUE_N(Nullable<double>, EnergyConsumptionRateOil)
    QERN_VALUE_N(Nullable<double>, EnergyConsumptionRateWater)
    QERN_VALUE_N(Nullable<QString>, MeasureID)
    QERN_VALUE_N(Nullable<QString>, AdditionalNote)
    QERN_VALUE_N(Nullable<QString>, InstallerID)
    QERN_VALUE_P(Nullable<QString>, Configuration)
    QERN_VALUE_P(Nullable<QString>, History)
    QERN_VALUE_N(Nullable<QString>, FilterProperty)
    QERN_LIST_GETTER(TIBF_ControlAreaItem, ControlledItems)
    QERN_VALUE_N(Nullable<double>, ControlEnergyConsumptionRateSavingsPercentage)
    QERN_GENERIC_COLUMNS(kAreaItemGenericColumns)

public:
    // The expression sets live in the generic columns and not in fields of their own. The number n
    // is the one in the column name, from 1 to 10, not an index from 0.
    Nullable<QString> SExpressions(int n) const
    {
        // IndexOf turns the family and the number into a position in FGeneric, and From converts
        // the generic value found there back into a nullable string.
        return qern::rtti::ValueTraits<Nullable<QString>>::From(
            FGeneric.Get(generic_columns::IndexOf(kAreaItemGenericColumns, TGenericFamily::SExpressions, n)));
    }
    void SetSExpressions(int n, const Nullable<QString>& v)
    {
        // Store receives the entity along with its columns; writing to FGeneric directly would
        // bypass it. To is the inverse of the From in the getter, so a null goes through the same
        // conversion as a text.
        generic_columns::Store(*this, FGeneric, kAreaItemGenericColumns, TGenericFamily::SExpressions, n,
                               qern::rtti::ValueTraits<Nullable<QString>>::To(v));
    }

    // Returned as stored, even when empty; the client and building information fall back to a
    // default mapping instead.
    QString GetClassIdentifier() const override { return FClassIdentifier; }
    // Content hash first, then the time stamp; the hash is assigned (and so
    // notified) only when it changed.
    void OnSaving() override;
    // The same, dated with the given moment instead of the clock's (a stamp
    // of many items at one moment).
    void OnSavingAt(const TDateTime& moment);

    // Deemed savings per fuel, a null value giving 0.
    TFuelConsumptionArray GetDeemedSavings() const;
    // Consumption rates per fuel, electricity in thousands (rate / 1000).
    TFuelConsumptionArray GetFuelConsumptions() const;

private:
    QUuid FID;
    Nullable<double> FOtherCosts; // persisted, read and written by nobody
    // The entries that say which items this one controls, each pointing back here through its
    // Control link.
    ProxyList<TIBF_ControlAreaItem> FControlledItems;
};

// Connects a controlling item with one it controls. Only the controlling side is a link; the other
// is the bare GUID in AreaItemLinkID, which has to be looked up and may match no item.
class TIBF_ControlAreaItem : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_LINK_N(TIBF_AreaItem, Control)
    QERN_VALUE_P(QUuid, AreaItemLinkID)
    QERN_VALUE_N(Nullable<int>, ControlledCount)

private:
    QUuid FID;
};

// ---------------------------------------------------------------- client and building information

class TIBF_ClientInfo : public TBOBaseObject {
    // Company is the first choice when a message has to name a file. The mailing columns are
    // stored beside MailingSameAsProperty, so they can still hold text while the flag is set, and
    // readers should look at the flag first.
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    QERN_VALUE_N(Nullable<QString>, ClassIdentifier)
    QERN_VALUE_N(QString, Company)
    QERN_VALUE_N(QString, Title)
    QERN_VALUE_N(QString, FirstName)
    QERN_VALUE_N(QString, LastName)
    QERN_VALUE_N(QString, PreferredName)
    QERN_VALUE_N(QString, PhoneCell)
    QERN_VALUE_N(QString, EmailPrimary)
    QERN_VALUE_N(QString, EmailSecondary)
    QERN_VALUE_N(QString, PhoneBusiness)
    QERN_VALUE_N(QString, PhoneHome)
    QERN_VALUE_N(QString, PhoneFax)
    QERN_VALUE_N(QString, WebAddress)
    QERN_VALUE_N(QString, StreetAddress1)
    QERN_VALUE_N(QString, StreetAddress2)
    QERN_VALUE_N(QString, SuiteOrUnit)
    QERN_VALUE_N(QString, City)
    QERN_VALUE_N(QString, State)
    QERN_VALUE_N(QString, Zip)
    QERN_VALUE_N(bool, MailingSameAsProperty)
    QERN_VALUE_N(QString, MailingStreetAddress1)
    QERN_VALUE_N(QString, MailingStreetAddress2)
    QERN_VALUE_N(QString, MailingSuiteOrUnit)
    QERN_VALUE_N(QString, MailingCity)
    QERN_VALUE_N(QString, MailingState)
    QERN_VALUE_N(QString, MailingZip)

public:
    // The `_File` property.
    TIBF_File* File() const { return FFile.Get(this); }
    void SetFile(TIBF_File* value) { SetNotifyLink(QStringLiteral("_File"), FFile, value); }

private:
    Proxy<TIBF_File> FFile;

    // Uses the same column table as TIBF_Area and TIBF_BuildingInfo, so a change to
    // kAreaGenericColumns affects all three classes.
    QERN_GENERIC_COLUMNS(kAreaGenericColumns)

public:
    // ClassIdentifier, or "DefaultClientInfoMapping" when it is null or empty.
    QString GetClassIdentifier() const override;
    // Empty on purpose of the override: unlike the forwarding versions above, it does not call the
    // base, so the base's saving step is skipped for client information.
    void OnSaving() override { }

private:
    QUuid FID;
};

// Reached from the file through its BuildingInfo link and declares no link back, unlike
// TIBF_ClientInfo. It does not override OnSaving, so the inherited step runs.
class TIBF_BuildingInfo : public TBOBaseObject {
    QERN_DESCRIBED_CLASS
    QUuid ID() const { return FID; }

    // May be null or empty; code that looks up a mapping should call GetClassIdentifier, which
    // then supplies "DefaultBuildingInfoMapping".
    QERN_VALUE_N(Nullable<QString>, ClassIdentifier)
    QERN_VALUE_N(QString, BuildingType)
    QERN_VALUE_N(QString, FacilityLabel)
    QERN_VALUE_N(Nullable<double>, TotalArea)
    QERN_VALUE_N(Nullable<int>, YearBuilt)
    QERN_VALUE_N(QString, BuildingStatus)
    QERN_VALUE_N(QString, ProposedPowerDensity)
    QERN_GENERIC_COLUMNS(kAreaGenericColumns)

public:
    // ClassIdentifier, or "DefaultBuildingInfoMapping" when it is null or empty.
    QString GetClassIdentifier() const override;

private:
    QUuid FID;
};
