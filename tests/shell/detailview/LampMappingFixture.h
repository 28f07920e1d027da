#pragma once

// A database installed for the test with one catalog class "LAMP" whose
// mapping has two properties, Watts (F1, double) and Label (S100_1, string),
// the class mappings built from it, a fake application and an item of the
// class.

#include "ClassMappingBuilder.h"
#include "FakeApplicationContext.h"
#include "TempDocuments.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "services/ClassMappingHelpers.h"

#include <gtest/gtest.h>

class LampMappingFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLocalDatabase(&db);
        auto* module = NewMappingModule(QStringLiteral("m"));
        AddClassMapping(module, QStringLiteral("LAMP"), {{"Watts", "F1", "double"}, {"Label", "S100_1", "string"}});
        db.ObjectManager()->Save(module);
        RebuildClassMappingRegistries(db);
        item.SetClassIdentifier(QStringLiteral("LAMP"));
    }
    void TearDown() override { ResetClassMappingRegistries(); }

    TempDocuments docs;
    TLocalDatabase db;
    FakeApplicationContext app;
    TIBF_AreaItem item;
};
