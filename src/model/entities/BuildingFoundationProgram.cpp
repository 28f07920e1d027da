// Programs and the catalog and value-list mappings: library data from the server.

#include "model/entities/BuildingFoundation.h"

#include "model/entities/EntityDescriptors.h"

using namespace qern::rtti;
using namespace qern::orm;

namespace {
// Builds the runtime descriptors of the program, mapping and value-list classes. Each begin/end
// pair becomes the class's StaticClassInfo(): its first call fills a ClassBuilder with class
// attributes, the identifier field, then fields and properties, and later calls return the same
// ClassInfo. UnitName() supplies the unit name the begin macro passes on, so it has to stand
// before the first descriptor. Building a class first calls the parent's StaticClassInfo(), so the
// base descriptor is ready before the derived one.
QString UnitName() { return QStringLiteral("DurodaRO.BuildingFoundation"); }
} // namespace

// An empty {} for the property means no annotations, and for the field no mapping attributes
// beyond what the class's Automapping provides. Owner is a Referenced link: saving or merging a
// program reaches its owner, but removing the program does not remove the owner.
QERN_BEGIN_DESCRIPTOR(TIBF_Program, TBOBaseObject)
    b.ClassAttributes(EntityClass({Label("Program"), GroupOrder("General")}));
    // Registers a field only, with no property, so the identifier cannot be set through the
    // described properties. The field is named "ID" because the Id attribute from EntityClass()
    // refers to it by that string; only the column name differs from class to class.
    QERN_DESCRIBE_ID("IBF_Program_ID")
    QERN_DESCRIBE(Notify, Title, Ann(Label("Title"), D, L, Req), {})
    QERN_DESCRIBE(Notify, Description, Ann(Label("Description"), D, L), {})
    QERN_DESCRIBE(Notify, ModulePermissions, Ann(Label("ModulePermissions")), {})
    QERN_DESCRIBE(Notify, Owner, Ann(Label("Owner")), Link("IBF_Program_Owner_ID", Referenced, Ann(NoSync)))
    QERN_DESCRIBE(Notify, ClassIdentifiers, Ann(Label("ClassIdentifiers")), {})
    QERN_DESCRIBE(Notify, ValueListValues, Ann(Label("ValueListValues")), {})
    QERN_DESCRIBE(Notify, ValueListOverrideManualEntries,
                  Ann(Label("Value List Override Manual Entries"), G("General")), {})
    QERN_DESCRIBE(Notify, MeasureLibrary, Ann(Label("Measure Library")), {})
    QERN_DESCRIBE(Notify, IsMultiFamily, Ann(Label("Is Multi Family"), D), {})
    QERN_DESCRIBE(Notify, UsesRecommendations, Ann(Label("UsesRecommendations")), {})
    QERN_DESCRIBE(Notify, FundingSources, Ann(Label("Funding Source Library")), {})
    QERN_DESCRIBE(Notify, Reports, Ann(Label("Reports")), {})
    QERN_DESCRIBE(Notify, SignableDocuments, Ann(Label("SignableDocuments")), {})
    QERN_DESCRIBE(Notify, UseFundingSourceFilteringForExistingItems,
                  Ann(Label("UseFundingSourceFilteringForExistingItems")), {})
    QERN_DESCRIBE(Notify, BuildingInfoClassIDForNewFiles, {}, {})
    QERN_DESCRIBE(Notify, ClientInfoClassIDForNewFiles, {}, {})
    QERN_DESCRIBE(Notify, FilterColumn, {}, {})
    QERN_DESCRIBE(Notify, TaxInstallation, {}, {})
    QERN_DESCRIBE(Notify, TaxMaterial, {}, {})
    QERN_DESCRIBE(Notify, TaxInstallationExpression, {}, {})
    QERN_DESCRIBE(Notify, TaxMaterialExpression, {}, {})
    QERN_DESCRIBE(Notify, BuildingInfoFlags, {}, {})
    QERN_DESCRIBE(Notify, ProgramLookupTables, {}, {})
    QERN_DESCRIBE(Notify, IsHideOperatingScheduleFunctionality, {}, {})
    QERN_DESCRIBE(Notify, Logos, {}, {})
QERN_END_DESCRIPTOR

// The mapping and value-list classes carry only their ORM mapping.

QERN_BEGIN_DESCRIPTOR(TIBF_AreaItemClassMappingModule, TBOBaseObject)
    b.ClassAttributes(EntityClass());
    // ClassMappings is Owned, so removing a module also removes its class mappings. List
    // properties are registered with a null setter as ReadOnly: callers change the list the getter
    // returns and cannot replace it through the property.
    QERN_DESCRIBE_ID("IBF_AreaItemClassMappingModule_ID")
    QERN_DESCRIBE(Notify, MappingModule, {}, {})
    QERN_DESCRIBE_LIST(ClassMappings, {}, OneWayList(Owned))
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_AreaItemClassMapping, TBOBaseObject)
    b.ClassAttributes(EntityClass());
    // Properties continues the ownership chain: removing a class mapping cascades to the entries
    // of this list, also when the removal itself came from the module above.
    QERN_DESCRIBE_ID("IBF_AreaItemClassMapping_ID")
    QERN_DESCRIBE(Notify, TargetType, {}, {})
    QERN_DESCRIBE(Notify, ClassIdentifier, {}, {})
    QERN_DESCRIBE(Notify, DisplayGroups, {}, {})
    QERN_DESCRIBE(Notify, IsControl, {}, {})
    QERN_DESCRIBE_LIST(Properties, {}, OneWayList(Owned))
    QERN_DESCRIBE(Notify, ControllableClassIdentifiers, {}, {})
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_MappingProperty, TBOBaseObject)
    b.ClassAttributes(EntityClass());
    // Name carries an explicit Column with a length of 500 and no column flags, so it is not
    // marked required. The other fields leave their columns to Automapping.
    QERN_DESCRIBE_ID("IBF_MappingProperty_ID")
    QERN_DESCRIBE(Notify, Name, {}, Ann(Attr<Column>(QStringLiteral("Name"), TColumnProps{}, 500)))
    QERN_DESCRIBE(Notify, ColumnName, {}, {})
    QERN_DESCRIBE(Notify, DataType, {}, {})
    QERN_DESCRIBE(Notify, DisplayGroup, {}, {})
    QERN_DESCRIBE(Notify, ValueListClassType, {}, {})
    QERN_DESCRIBE(Notify, AllowManualVLEntries, {}, {})
    QERN_DESCRIBE(Notify, IsReadOnly, {}, {})
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_ValueListMapping, TBOBaseObject)
    b.ClassAttributes(EntityClass());
    // None of the fields described here carries an association, so saving or removing such a
    // mapping cascades to nothing through them.
    QERN_DESCRIBE_ID("IBF_ValueListMapping_ID")
    QERN_DESCRIBE(Notify, ClassIdentifier, {}, {})
    QERN_DESCRIBE(Notify, ColumnName, {}, {})
    QERN_DESCRIBE(Notify, DataType, {}, {})
QERN_END_DESCRIPTOR

QERN_BEGIN_DESCRIPTOR(TIBF_ValueList, TBOBaseObject)
    b.ClassAttributes(EntityClass());
    // Link() always adds a JoinColumn, so the Organization association is written out by hand. It
    // keeps the cascade of a reference: SaveUpdate and Merge, without Remove.
    QERN_DESCRIBE_ID("IBF_ValueList_ID")
    QERN_DESCRIBE(Notify, ClassIdentifier, {}, {})
    // A plain reference without join column; its setter stores nothing.
    QERN_DESCRIBE(Plain, Organization, {},
                  Ann(Attr<Association>(TAssociationProps{TAssociationProp::Lazy}, CascadeReferenced), NoSync))
    QERN_DESCRIBE(Notify, StringValue, {}, {})
    QERN_DESCRIBE(Notify, FloatValue, {}, {})
    QERN_DESCRIBE(Notify, IntegerValue, {}, {})
QERN_END_DESCRIPTOR
