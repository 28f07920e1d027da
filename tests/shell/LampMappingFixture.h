#pragma once

// A database installed for the test with one catalog class "LAMP" whose
// mapping has two properties, Watts (F1, double) and Label (S100_1, string),
// the class mappings built from it, a fake application and an item of the
// class.

#include "FakeApplicationContext.h"
#include "TempDocuments.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "services/ClassMappingHelpers.h"

#include <gtest/gtest.h>
#include <tuple>

class LampMappingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLocalDatabase(&db);
        auto* module = new TIBF_AreaItemClassMappingModule;
        module->SetMappingModule(QStringLiteral("m"));
        auto* row = new TIBF_AreaItemClassMapping;
        row->SetClassIdentifier(QStringLiteral("LAMP"));
        for (const auto& [name, column, type] : {std::tuple{"Watts", "F1", "double"}, {"Label", "S100_1", "string"}}) {
            auto* property = new TIBF_MappingProperty;
            property->SetName(QString::fromUtf8(name));
            property->SetColumnName(QString::fromUtf8(column));
            property->SetDataType(QString::fromUtf8(type));
            row->Properties().Add(property);
        }
        module->ClassMappings().Add(row);
        db.ObjectManager()->Save(module);
        db.ClearObjectManager();
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
        item.SetClassIdentifier(QStringLiteral("LAMP"));
    }
    void TearDown() override
    {
        // Leave the registries as an empty database gives them.
        SetLocalDatabase(nullptr);
        TempDocuments emptyDocs;
        TLocalDatabase empty;
        SetLocalDatabase(&empty);
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
        SetLocalDatabase(nullptr);
    }

    TempDocuments docs;
    TLocalDatabase db;
    FakeApplicationContext app;
    TIBF_AreaItem item;
};
