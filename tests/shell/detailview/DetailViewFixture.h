#pragma once

// A database installed for the test with one catalog class "LAMP" whose
// mapping the test describes (properties, display groups, value lists), the
// class mappings built from it, a fake application, and an item of the
// class in an area of a file with two operating schedules.

#include "ClassMappingBuilder.h"
#include "FakeApplicationContext.h"
#include "TempDocuments.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "services/AreaItemPermissions.h"
#include "services/ClassMappingHelpers.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

struct TMappedPropertyRow {
    const char* name;
    const char* column;
    const char* group = "";
    const char* valueList = ""; // a value-list class: "Colors" (three values) or "Empty"
    bool manualEntries = false;
    bool readOnly = false;
    const char* dataType = ""; // a type the mapping cannot give keeps the property's qualified name
};

class DetailViewFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetLocalDatabase(&db);
        item.SetClassIdentifier(QStringLiteral("LAMP"));
        for (const auto& [name, hours] : {std::pair{"Office", 2500.0}, {"Warehouse", 4000.0}}) {
            schedules.push_back(std::make_unique<TIBF_OperatingSchedule>());
            schedules.back()->SetName(QString::fromUtf8(name));
            schedules.back()->SetHoursPerYear(hours);
            file.Operating_Schedules().Add(schedules.back().get());
        }
        area.SetFile(&file);
        item.SetArea(&area);
    }
    void TearDown() override
    {
        item.SetAdapter(nullptr);
        ResetClassMappingRegistries();
    }

    // The mapping of the item's class (LAMP unless another is given): these
    // properties in this order, and the mapping's DisplayGroups text.
    void Map(const std::vector<TMappedPropertyRow>& rows, const char* displayGroups = "",
             const QString& classIdentifier = QStringLiteral("LAMP"))
    {
        lampClass = classIdentifier;
        item.SetClassIdentifier(classIdentifier);
        for (const char* list : {"Colors", "Empty"})
            SaveValueListMapping(db, QString::fromUtf8(list), QStringLiteral("StringValue"), QStringLiteral("string"));
        std::vector<TMappingPropertyRow> properties;
        for (const TMappedPropertyRow& r : rows)
            properties.push_back({QString::fromUtf8(r.name), QString::fromUtf8(r.column), QString::fromUtf8(r.dataType),
                                  QString::fromUtf8(r.group), QString::fromUtf8(r.valueList), r.manualEntries,
                                  r.readOnly});
        auto* module = NewMappingModule(QStringLiteral("m"));
        AddClassMapping(module, classIdentifier, properties)->SetDisplayGroups(QString::fromUtf8(displayGroups));
        db.ObjectManager()->Save(module);
        RebuildClassMappingRegistries(db);
    }

    // A program that allows LAMP; listing properties restricts it to them in
    // this order. rules: (property, rule expression JSON) pairs.
    void Allow(const QStringList& listed, const std::vector<std::pair<QString, QString>>& rules = {},
               bool allowLamp = true, bool rulesForRecommended = false)
    {
        program = std::make_unique<TIBF_Program>();
        program->SetClassIdentifiers(
            QStringLiteral(R"({"items":["%1"]})").arg(allowLamp ? lampClass : QStringLiteral("OTHER")));
        QStringList entries;
        for (const QString& name : listed)
            entries << QStringLiteral(R"({"typeName":"%1","propertyName":"%2"})").arg(lampClass, name);
        for (const auto& [name, rule] : rules)
            entries << QStringLiteral(R"({"typeName":"%1","propertyName":"%2","validator":)"
                                      R"({"validateOnExisting":%3,"validateOnRecommended":%4,"validator":%5}})")
                           .arg(lampClass, name, rulesForRecommended ? "false" : "true",
                                rulesForRecommended ? "true" : "false", rule);
        program->SetModulePermissions(QStringLiteral(R"({"areaItemProperties":[%1]})").arg(entries.join(',')));
        program->SetValueListValues(QStringLiteral(R"({"items":[{"ValueListTypeName":"Colors",)"
                                                   R"("Values":["red","Blue","green"]}]})"));
        permissions.SetPermissionsForProgram(program.get());
        app.permissions = &permissions;
        file.SetProgram(program.get());
        app.currentFile = &file;
    }

    QString lampClass = QStringLiteral("LAMP");
    TempDocuments docs;
    TLocalDatabase db;
    FakeApplicationContext app;
    TAreaItemPermissions permissions;
    std::unique_ptr<TIBF_Program> program;
    std::vector<std::unique_ptr<TIBF_OperatingSchedule>> schedules;
    TIBF_File file;
    TIBF_Area area;
    TIBF_AreaItem item;
};

// Rules over two literals, so the answer does not depend on the item.
inline const QString kFailingRule = QStringLiteral(R"({"_operator":">","_operand1":{"_type":"literal","_literal":"1"},)"
                                                   R"("_operand2":{"_type":"literal","_literal":"2"}})");
inline const QString kPassingRule = QStringLiteral(R"({"_operator":"<","_operand1":{"_type":"literal","_literal":"1"},)"
                                                   R"("_operand2":{"_type":"literal","_literal":"2"}})");
