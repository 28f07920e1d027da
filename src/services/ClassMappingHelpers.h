#pragma once

// The catalog's class mappings: for each catalog class identifier, which
// properties of the target entity (area item, client info, building info)
// carry which meaning (display name, group, data type, value list, read-only);
// and for each value-list class, the column of TIBF_ValueList holding its
// values. Both registries are built from the mapping rows of the local
// database by Initialize (the value-list registry first: the class mappings
// ask it whether a value list exists).
//
// Mappings are shared: a holder keeps a mapping readable after a rebuild,
// and a rebuild publishes its new registry in one step, so a reader on
// another thread sees the old one or the new one, never a partial one.

#include "platform/rtti/TypeInfo.h"
#include "platform/rtti/Value.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <vector>

class TObject;
class TBOBaseObject;
class TIBF_AreaItem;
class TIBF_Program;
class TIBF_ValueList;

// One mapped property of a catalog class.
class TAreaItemPropertyMappingAccessor {
public:
    const QString& Name() const { return FName; }
    bool IsValueListManualEntry() const { return FIsValueListManualEntry; }
    // The property's type name ("Nullable<System.Double>", "TDateTime", ...),
    // or its qualified name when the row asked for an unsupported type.
    const QString& DataType() const { return FDataType; }
    bool HasValueList() const { return FHasValueList; }
    const QString& DisplayGroup() const { return FDisplayGroup; }
    const QString& ValueListClassIdentifier() const { return FValueListClassIdentifier; }
    const qern::rtti::PropertyInfo* RTTIProperty() const { return FRTTIProperty; }
    bool IsReadOnly() const { return FIsReadOnly; }

    // The property's value on the item (null for a null item or an empty nullable).
    qern::rtti::Value GetValue(const TObject* item) const;
    // Writes through the entity's setter, so its change notification runs.
    // Raises qern::Exception for a property without a setter.
    void SetValue(TObject* item, const qern::rtti::Value& value) const;
    // The value list's values for the program (see GetValueListValues); empty
    // without a value list. isManualEntries starts as IsValueListManualEntry.
    QStringList GetValueListStrings(TIBF_Program* program, bool& isManualEntries) const;

private:
    friend class TAreaItemClassMappings;
    QString FName;
    bool FIsValueListManualEntry = false;
    QString FDataType;
    bool FHasValueList = false;
    QString FDisplayGroup;
    QString FValueListClassIdentifier;
    const qern::rtti::PropertyInfo* FRTTIProperty = nullptr;
    bool FIsReadOnly = false;
};

// The mapping of one catalog class; immutable once registered.
class TAreaItemClassMapping {
public:
    const std::vector<std::unique_ptr<TAreaItemPropertyMappingAccessor>>& Properties() const { return FProperties; }
    bool IsControl() const { return FIsControl; }
    const QString& MappingModul() const { return FMappingModule; }
    const QStringList& DisplayGroups() const { return FDisplayGroups; }
    const QString& ClassIdentifier() const { return FClassIdentifier; }
    // "IBF_AreaItem", "IBF_ClientInfo" or "IBF_BuildingInfo".
    const QString& TargetType() const { return FTargetType; }
    // As the row gives them (not split).
    const QString& ControllableClassIdentifiers() const { return FControllableClassIdentifiers; }

private:
    friend class TAreaItemClassMappings;
    std::vector<std::unique_ptr<TAreaItemPropertyMappingAccessor>> FProperties;
    bool FIsControl = false;
    QString FMappingModule;
    QStringList FDisplayGroups;
    QString FClassIdentifier;
    QString FTargetType;
    QString FControllableClassIdentifiers;
};

class TAreaItemClassMappings {
public:
    TAreaItemClassMappings();

    // Rebuilds the registry: the two default mappings, then the rows of every
    // mapping module in the local database (only the defaults without one).
    // A property row whose data type is one the program takes by itself
    // (SupportedDataTypes) has it emptied in memory; another type stays.
    void Initialize();
    // The mapping registered under exactly this identifier, or null.
    std::shared_ptr<const TAreaItemClassMapping> GetMapping(const QString& classIdentifier) const;

    const QStringList& SupportedDataTypes() const { return m_supportedDataTypes; }

private:
    using Registry = QHash<QString, std::shared_ptr<const TAreaItemClassMapping>>;
    QStringList m_supportedDataTypes;
    mutable std::mutex m_mutex;
    std::shared_ptr<const Registry> m_registry;
};

class TValueListClassMapping {
public:
    const QString& ClassIdentifier() const { return FClassIdentifier; }
    const qern::rtti::PropertyInfo* RTTIProperty() const { return FRTTIProperty; }
    const QString& DataType() const { return FDataType; }

    qern::rtti::Value GetValue(const TIBF_ValueList* item) const;
    void SetValue(TIBF_ValueList* item, const qern::rtti::Value& value) const;

private:
    friend class TValueListClassMappings;
    QString FClassIdentifier;
    const qern::rtti::PropertyInfo* FRTTIProperty = nullptr;
    QString FDataType;
};

class TValueListClassMappings {
public:
    TValueListClassMappings();

    // Rebuilds the registry from the value-list mapping rows.
    void Initialize();
    std::shared_ptr<const TValueListClassMapping> GetMapping(const QString& classIdentifier) const;
    // False for an empty identifier, else whether it is registered (exact).
    bool GetHasMapping(const QString& classIdentifier) const;

    const QStringList& SupportedDataTypes() const { return m_supportedDataTypes; }

private:
    using Registry = QHash<QString, std::shared_ptr<const TValueListClassMapping>>;
    QStringList m_supportedDataTypes;
    mutable std::mutex m_mutex;
    std::shared_ptr<const Registry> m_registry;
};

// The application's two registries, empty until their first Initialize.
TValueListClassMappings& ValueListClassMappings();
TAreaItemClassMappings& AreaItemClassMappings();

// The mapped properties of one business object: valid when a mapping is
// registered under the object's class identifier and targets the object's
// own class.
class TAreaItemClassMappingAccessor {
public:
    explicit TAreaItemClassMappingAccessor(const TBOBaseObject* item);

    bool IsValidMapping() const { return FIsMappingValid; }
    // The mapping found for the object's class identifier (also when it
    // targets another class), or null.
    const std::shared_ptr<const TAreaItemClassMapping>& Mapping() const { return FMapping; }
    int PropertyCount() const;
    // Null when invalid; raises qern::EArgumentOutOfRangeException outside 0..PropertyCount-1.
    const TAreaItemPropertyMappingAccessor* GetPropertyAccessor(int index) const;
    // First accessor whose Name equals name, ignoring case; null when none or invalid.
    const TAreaItemPropertyMappingAccessor* GetPropertyAccessorByString(const QString& name) const;
    // The Name of the first accessor whose property is named columnName,
    // ignoring case; empty when none or invalid.
    QString GetPropertyNameByColumnName(const QString& columnName) const;

private:
    bool FIsMappingValid = false;
    std::shared_ptr<const TAreaItemClassMapping> FMapping;
};

class TAreaItemClassMappingHelper {
public:
    // Whether the mapping under the item's stored ClassIdentifier is a
    // control; false for a null item.
    static bool IsControl(const TIBF_AreaItem* item);
    static bool IsControl(const QString& classIdentifier);
};
