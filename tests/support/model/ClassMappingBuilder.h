#pragma once

// Catalog class mappings written into a test's database (mapping modules,
// their class rows and properties, value-list mappings), and the class-mapping
// registries rebuilt from it or emptied again. Header only: the registries
// belong to the services, so only tests and benchmarks that link them
// include it.

#include "TempDocuments.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "services/ClassMappingHelpers.h"

#include <QString>
#include <vector>

// One property row of a class mapping, as the catalog gives it.
struct TMappingPropertyRow {
    QString name;
    QString column;
    QString dataType;
    QString group;
    QString valueList; // the value-list class
    bool manualEntries = false;
    Nullable<bool> readOnly;
};

inline TIBF_AreaItemClassMappingModule* NewMappingModule(const QString& name)
{
    auto* module = new TIBF_AreaItemClassMappingModule;
    module->SetMappingModule(name);
    return module;
}

// A class row of the module with these properties in this order; the caller
// sets the rest of the row.
inline TIBF_AreaItemClassMapping* AddClassMapping(TIBF_AreaItemClassMappingModule* module,
                                                  const QString& classIdentifier,
                                                  const std::vector<TMappingPropertyRow>& properties)
{
    auto* mapping = new TIBF_AreaItemClassMapping;
    mapping->SetClassIdentifier(classIdentifier);
    for (const TMappingPropertyRow& row : properties) {
        auto* property = new TIBF_MappingProperty;
        property->SetName(row.name);
        property->SetColumnName(row.column);
        property->SetDataType(row.dataType);
        property->SetDisplayGroup(row.group);
        property->SetValueListClassType(row.valueList);
        property->SetAllowManualVLEntries(row.manualEntries);
        property->SetIsReadOnly(row.readOnly);
        mapping->Properties().Add(property);
    }
    module->ClassMappings().Add(mapping);
    return mapping;
}

inline void SaveValueListMapping(TLocalDatabase& db, const QString& classIdentifier, const QString& column,
                                 const QString& dataType)
{
    auto* mapping = new TIBF_ValueListMapping;
    mapping->SetClassIdentifier(classIdentifier);
    mapping->SetColumnName(column);
    mapping->SetDataType(dataType);
    db.ObjectManager()->Save(mapping);
}

// Reads the rows back from the file and rebuilds both registries.
inline void RebuildClassMappingRegistries(TLocalDatabase& db)
{
    db.ClearObjectManager();
    ValueListClassMappings().Initialize();
    AreaItemClassMappings().Initialize();
}

// Leaves both registries as an empty database gives them, with no database
// installed, so the next test starts clean.
inline void ResetClassMappingRegistries()
{
    SetLocalDatabase(nullptr);
    TempDocuments emptyDocs;
    TLocalDatabase empty;
    SetLocalDatabase(&empty);
    ValueListClassMappings().Initialize();
    AreaItemClassMappings().Initialize();
    SetLocalDatabase(nullptr);
}
