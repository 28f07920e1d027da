/*
 * Builds two lookup tables from the local database's mapping rows, keyed by class identifier: one
 * maps catalog classes to entity properties, the other maps value-list classes to a TIBF_ValueList
 * column. Each Initialize fills a private table, then swaps it in under a mutex, so GetMapping
 * locks only long enough to copy a pointer. ValueListClassMappings must be initialized first,
 * because the class mappings record, as they are built, whether each value list exists.
 * TAreaItemClassMappingAccessor then joins one object to its mapping, and the property accessors
 * read and write through the property's get and set functions.
 */
#include "services/ClassMappingHelpers.h"

#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"
#include "platform/Log.h"
#include "platform/TextLists.h"
#include "services/CaseHelpers.h"

using qern::rtti::ClassInfo;
using qern::rtti::PropertyInfo;
using qern::rtti::Value;

namespace {

// Initialize registers these two identifiers before it looks at the database, so a row that uses
// one of them counts as a duplicate and is dropped with a warning.
const QString kDefaultClientInfoMapping = QStringLiteral("DefaultClientInfoMapping");
const QString kDefaultBuildingInfoMapping = QStringLiteral("DefaultBuildingInfoMapping");
// The target names must equal the entity class names without their leading T, since the per-object
// accessor compares them that way.
const QString kAreaItemTarget = QStringLiteral("IBF_AreaItem");
const QString kClientInfoTarget = QStringLiteral("IBF_ClientInfo");
const QString kBuildingInfoTarget = QStringLiteral("IBF_BuildingInfo");

bool IsSupported(const QStringList& supported, const QString& dataType)
{
    // The list holds mixed-case entries such as OperatingSchedule, so lowering dataType is not
    // enough: the case-insensitive comparison is what lets "operatingschedule" match it.
    return supported.contains(qern::FullLower(dataType), Qt::CaseInsensitive);
}

// The class a target type names; null for a target that is not ours.
const ClassInfo* TargetClass(const QString& target)
{
    // A row without a target means an area item. The comparisons here are exact, so a target in
    // another case gives null and its row is skipped.
    if (target.isEmpty() || target == kAreaItemTarget)
        return &TIBF_AreaItem::StaticClassInfo();
    if (target == kClientInfoTarget)
        return &TIBF_ClientInfo::StaticClassInfo();
    if (target == kBuildingInfoTarget)
        return &TIBF_BuildingInfo::StaticClassInfo();
    return nullptr;
}

Value ReadProperty(const PropertyInfo* property, const TObject* item)
{
    // A missing property, item or getter reads as an empty Value rather than an error.
    if (!property || !item || !property->get)
        return Value();
    return property->get(item);
}

void WriteProperty(const PropertyInfo* property, TObject* item, const Value& value)
{
    // The null check comes before the read-only check, so writing to a null item does nothing,
    // even for a property that would otherwise raise.
    if (!property || !item)
        return;
    if (!property->IsWritable())
        throw qern::Exception(QStringLiteral("Property %1 is read-only").arg(property->name));
    property->set(item, value);
}

} // namespace

// ---- Property accessor

Value TAreaItemPropertyMappingAccessor::GetValue(const TObject* item) const
{
    return ReadProperty(FRTTIProperty, item);
}

void TAreaItemPropertyMappingAccessor::SetValue(TObject* item, const Value& value) const
{
    WriteProperty(FRTTIProperty, item, value);
}

QStringList TAreaItemPropertyMappingAccessor::GetValueListStrings(TIBF_Program* program, bool& isManualEntries) const
{
    // Set before the early return, so the caller gets the row's flag even when there is no value
    // list.
    isManualEntries = FIsValueListManualEntry;
    if (!FHasValueList)
        return {};
    return GetValueListValues(program, FValueListClassIdentifier, isManualEntries);
}

// ---- Class-mapping registry

TAreaItemClassMappings::TAreaItemClassMappings()
    : m_supportedDataTypes{QStringLiteral("string"),  QStringLiteral("double"), QStringLiteral("int32"),
                           QStringLiteral("boolean"), QStringLiteral("date"),   QStringLiteral("OperatingSchedule")},
      m_registry(std::make_shared<Registry>())
{ }

void TAreaItemClassMappings::Initialize()
{
    // Filled privately and published at the end. Readers keep using the previous registry
    // meanwhile, and an exception on the way leaves that one in place.
    auto registry = std::make_shared<Registry>();

    const auto makeDefault = [](const QString& identifier, const QString& target) {
        auto mapping = std::make_shared<TAreaItemClassMapping>();
        mapping->FClassIdentifier = identifier;
        mapping->FTargetType = target;
        mapping->FMappingModule = QStringLiteral("Default");
        mapping->FDisplayGroups = qern::SplitCommaText(QString());
        return mapping;
    };
    // The defaults go in first, so they win over database rows with the same identifier and exist
    // even without a database.
    registry->insert(kDefaultClientInfoMapping, makeDefault(kDefaultClientInfoMapping, kClientInfoTarget));
    registry->insert(kDefaultBuildingInfoMapping, makeDefault(kDefaultBuildingInfoMapping, kBuildingInfoTarget));

    if (TLocalDatabase* database = LocalDatabase()) {
        // GetHasMapping is asked once per property row and its answer stored. Rebuilding the
        // value-list registry alone therefore leaves FHasValueList as it was until this method
        // runs again.
        const TValueListClassMappings& valueLists = ValueListClassMappings();
        for (TIBF_AreaItemClassMappingModule* module :
             database->ObjectManager()->FindAll<TIBF_AreaItemClassMappingModule>()) {
            for (TIBF_AreaItemClassMapping* row : module->ClassMappings()) {
                // An unset target becomes an empty text, which TargetClass takes as an area item;
                // FTargetType below then stores the full name, so later comparisons never meet an
                // empty target.
                const QString target = row->TargetType().value_or(QString());
                const ClassInfo* targetClass = TargetClass(target);
                if (!targetClass)
                    continue;
                auto mapping = std::make_shared<TAreaItemClassMapping>();
                mapping->FIsControl = row->IsControl();
                mapping->FControllableClassIdentifiers = row->ControllableClassIdentifiers().value_or(QString());
                mapping->FMappingModule = module->MappingModule();
                mapping->FDisplayGroups = qern::SplitCommaText(row->DisplayGroups());
                mapping->FClassIdentifier = row->ClassIdentifier();
                mapping->FTargetType = target.isEmpty() ? kAreaItemTarget : target;

                for (TIBF_MappingProperty* propertyRow : row->Properties()) {
                    // The column is looked up ignoring case on the target class; a row naming a
                    // column the class lacks is skipped without a warning.
                    const PropertyInfo* property = targetClass->FindPropertyCI(propertyRow->ColumnName());
                    if (!property)
                        continue;
                    // The row keeps only what it asked beyond the supported types.
                    if (IsSupported(m_supportedDataTypes, propertyRow->DataType()))
                        propertyRow->SetDataType(QString());
                    // Read again after the step above, so it is non-empty only for an unsupported
                    // type. For example, "Double" was emptied and yields the property's plain type
                    // name, while "Money" stays, logs a warning and yields the qualified name.
                    const QString dataType = propertyRow->DataType();
                    TAreaItemPropertyMappingAccessor* accessor = nullptr;
                    // Keeps one accessor per property: a second row for the same column reuses the
                    // first one's place in the list and overwrites its name, value list, group and
                    // read-only flag. Property descriptors are compared by address.
                    for (const auto& existing : mapping->FProperties)
                        if (existing->FRTTIProperty == property) {
                            accessor = existing.get();
                            break;
                        }
                    const bool isNew = accessor == nullptr;
                    if (isNew) {
                        // The accessors are held by unique_ptr, so the raw pointer taken next
                        // stays good when the vector grows.
                        mapping->FProperties.push_back(std::make_unique<TAreaItemPropertyMappingAccessor>());
                        accessor = mapping->FProperties.back().get();
                        accessor->FRTTIProperty = property;
                    }
                    accessor->FName = propertyRow->Name();
                    accessor->FIsValueListManualEntry = propertyRow->AllowManualVLEntries();
                    accessor->FHasValueList = valueLists.GetHasMapping(propertyRow->ValueListClassType());
                    accessor->FValueListClassIdentifier = propertyRow->ValueListClassType();
                    accessor->FDisplayGroup = propertyRow->DisplayGroup();
                    accessor->FIsReadOnly = propertyRow->IsReadOnly().value_or(false);
                    if (!dataType.isEmpty())
                        LogWarningFmt(QStringLiteral("Datatype %s not supported in %s for %s"), dataType,
                                      row->ClassIdentifier(), propertyRow->Name());
                    // A later row for the same property keeps the first row's type.
                    if (isNew)
                        accessor->FDataType
                            = dataType.isEmpty() ? property->type.Name() : property->type.QualifiedName();
                }

                // Checked after the property rows are read, so a dropped duplicate has still had
                // its supported data types emptied and its warnings logged.
                if (registry->contains(mapping->FClassIdentifier)) {
                    LogWarningFmt(QStringLiteral("Class mapping %s is defined more than once; the first one is kept"),
                                  mapping->FClassIdentifier);
                    continue;
                }
                // Copied out first because function arguments may be evaluated in any order:
                // mapping could already be moved from, and null, when its identifier is read.
                const QString key = mapping->FClassIdentifier;
                registry->insert(key, std::move(mapping));
            }
        }
    }

    // The lock covers only the pointer swap, not the database work. Readers who copied the old
    // pointer keep the old registry alive until they let go of it.
    std::lock_guard lock(m_mutex);
    m_registry = std::move(registry);
}

std::shared_ptr<const TAreaItemClassMapping> TAreaItemClassMappings::GetMapping(const QString& classIdentifier) const
{
    // The copied pointer keeps this registry alive during the lookup, which needs no lock because
    // a published registry is const. An unknown identifier gives a null pointer, the hash's
    // default value.
    std::shared_ptr<const Registry> registry;
    {
        std::lock_guard lock(m_mutex);
        registry = m_registry;
    }
    return registry->value(classIdentifier);
}

// ---- Value-list registry

Value TValueListClassMapping::GetValue(const TIBF_ValueList* item) const { return ReadProperty(FRTTIProperty, item); }

void TValueListClassMapping::SetValue(TIBF_ValueList* item, const Value& value) const
{
    WriteProperty(FRTTIProperty, item, value);
}

TValueListClassMappings::TValueListClassMappings()
    : m_supportedDataTypes{QStringLiteral("string"), QStringLiteral("double"), QStringLiteral("int32")},
      m_registry(std::make_shared<Registry>())
{ }

void TValueListClassMappings::Initialize()
{
    auto registry = std::make_shared<Registry>();
    if (TLocalDatabase* database = LocalDatabase()) {
        const ClassInfo& valueList = TIBF_ValueList::StaticClassInfo();
        for (TIBF_ValueListMapping* row : database->ObjectManager()->FindAll<TIBF_ValueListMapping>()) {
            // As with the class mappings, an unknown column drops the row silently, so
            // GetHasMapping answers false for its identifier unless another row supplies it.
            const PropertyInfo* property = valueList.FindPropertyCI(row->ColumnName());
            if (!property)
                continue;
            auto mapping = std::make_shared<TValueListClassMapping>();
            mapping->FClassIdentifier = row->ClassIdentifier();
            mapping->FRTTIProperty = property;
            // Unlike the class mappings, a supported type is kept in the row's own spelling, so
            // "Int32" stays "Int32", and the row is not changed. An empty type gives the
            // property's qualified name quietly; an unsupported one gives the same name with a
            // warning.
            if (row->DataType().isEmpty()) {
                mapping->FDataType = property->type.QualifiedName();
            } else if (IsSupported(m_supportedDataTypes, row->DataType())) {
                mapping->FDataType = row->DataType();
            } else {
                LogWarningFmt(QStringLiteral("Datatype %s not supported in %s"), row->DataType(),
                              row->ClassIdentifier());
                mapping->FDataType = property->type.QualifiedName();
            }
            // Rows are taken in the order FindAll returns them, so that order decides which of two
            // duplicates is kept.
            if (registry->contains(mapping->FClassIdentifier)) {
                LogWarningFmt(QStringLiteral("Value list mapping %s is defined more than once; the first one is kept"),
                              mapping->FClassIdentifier);
                continue;
            }
            const QString key = mapping->FClassIdentifier;
            registry->insert(key, std::move(mapping));
        }
    }
    std::lock_guard lock(m_mutex);
    m_registry = std::move(registry);
}

std::shared_ptr<const TValueListClassMapping> TValueListClassMappings::GetMapping(const QString& classIdentifier) const
{
    std::shared_ptr<const Registry> registry;
    {
        std::lock_guard lock(m_mutex);
        registry = m_registry;
    }
    return registry->value(classIdentifier);
}

bool TValueListClassMappings::GetHasMapping(const QString& classIdentifier) const
{
    return !classIdentifier.isEmpty() && GetMapping(classIdentifier) != nullptr;
}

TValueListClassMappings& ValueListClassMappings()
{
    // Constructed on the first call; C++ guarantees that simultaneous first calls construct it
    // only once.
    static TValueListClassMappings registry;
    return registry;
}

TAreaItemClassMappings& AreaItemClassMappings()
{
    // The value-list registry first, so it outlives this one.
    ValueListClassMappings();
    static TAreaItemClassMappings registry;
    return registry;
}

// ---- Per-object accessor

TAreaItemClassMappingAccessor::TAreaItemClassMappingAccessor(const TBOBaseObject* item)
{
    // A null item leaves the accessor invalid with a null mapping, so the lookups below return
    // null, zero or empty text.
    if (!item)
        return;
    FMapping = AreaItemClassMappings().GetMapping(item->GetClassIdentifier());
    if (FMapping) {
        // "T" + target type, compared without building the text: items are
        // mapped on every expression evaluation.
        const QString& className = item->ClassType().name;
        const QString& target = FMapping->TargetType();
        // With className "TIBF_AreaItem" (13 characters) and target "IBF_AreaItem" (12), the sizes
        // fit, the T matches and the rest is equal, so the mapping is valid. FIsMappingValid is
        // set only here, so when it is true FMapping is not null; the methods below rely on that.
        FIsMappingValid = className.size() == target.size() + 1 && className.startsWith(QLatin1Char('T'))
            && QStringView(className).mid(1) == target;
    }
}

int TAreaItemClassMappingAccessor::PropertyCount() const
{
    return FIsMappingValid ? int(FMapping->Properties().size()) : 0;
}

const TAreaItemPropertyMappingAccessor* TAreaItemClassMappingAccessor::GetPropertyAccessor(int index) const
{
    if (!FIsMappingValid)
        return nullptr;
    // Reached only with a valid mapping: an invalid one returns null for any index, even one out
    // of range.
    if (index < 0 || index >= PropertyCount())
        throw qern::EArgumentOutOfRangeException(QStringLiteral("Argument out of range"));
    // The pointer belongs to the mapping, so it must not be used after the last holder of that
    // mapping, such as this accessor, is gone.
    return FMapping->Properties()[std::size_t(index)].get();
}

const TAreaItemPropertyMappingAccessor*
TAreaItemClassMappingAccessor::GetPropertyAccessorByString(const QString& name) const
{
    if (!FIsMappingValid)
        return nullptr;
    // Lowered once outside the loop. Names are not checked for duplicates when the mapping is
    // built, so the first match in row order wins.
    const QString wanted = qern::FullLower(name);
    for (const auto& accessor : FMapping->Properties())
        if (qern::FullLower(accessor->Name()) == wanted)
            return accessor.get();
    return nullptr;
}

QString TAreaItemClassMappingAccessor::GetPropertyNameByColumnName(const QString& columnName) const
{
    if (!FIsMappingValid)
        return QString();
    // Goes the opposite way to the lookup by name: it matches the entity's property name and
    // returns the mapped display name.
    const QString wanted = qern::FullLower(columnName);
    for (const auto& accessor : FMapping->Properties())
        if (accessor->RTTIProperty() && qern::FullLower(accessor->RTTIProperty()->name) == wanted)
            return accessor->Name();
    return QString();
}

// ---- Helper

bool TAreaItemClassMappingHelper::IsControl(const TIBF_AreaItem* item)
{
    return item && IsControl(item->ClassIdentifier());
}

bool TAreaItemClassMappingHelper::IsControl(const QString& classIdentifier)
{
    // Looks only at the mapping's flag and, unlike the per-object accessor, does not check the
    // target type. An unknown identifier is not a control.
    const auto mapping = AreaItemClassMappings().GetMapping(classIdentifier);
    return mapping && mapping->IsControl();
}
