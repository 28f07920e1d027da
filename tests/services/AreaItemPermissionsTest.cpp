/*
 * Checks how a program's two JSON documents decide which item classes and properties are allowed
 * and which validator applies. SetPermissionsForProgram reads both and replaces what an earlier
 * program left, so it has to run before the queries. The class identifiers decide on the classes;
 * the property entries of the module permissions then narrow a class, but only one that has
 * entries of its own. Class and property names are compared ignoring case throughout.
 */
#include "services/AreaItemPermissions.h"
#include "FakeApplicationContext.h"
#include "TextPrinters.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal_dto/ProposalDTOs.h"

#include <gtest/gtest.h>

namespace {

QString L(const char* text) { return QString::fromUtf8(text); }

// A program with the two permission documents.
std::unique_ptr<TIBF_Program> MakeProgram(const char* classIdentifiers, const char* modulePermissions)
{
    auto program = std::make_unique<TIBF_Program>();
    program->SetClassIdentifiers(L(classIdentifiers));
    program->SetModulePermissions(L(modulePermissions));
    return program;
}

// The two entries spell the class "Lamp" and "LAMP", so both properties must be gathered under one
// class. Their validators are null, which restricts the properties without checking values.
const char* const kTwoProperties = R"({"moduleNames":["inventory"],"areaItemTypes":["Lamp"],
  "areaItemProperties":[
    {"typeName":"Lamp","propertyName":"Wattage","validator":null},
    {"typeName":"LAMP","propertyName":"Lumens","validator":null}]})";

} // namespace

TEST(AreaItemPermissions, ClassesAndPropertiesByProgram)
{
    struct Query {
        const char* className;
        const char* propertyName;
        bool classAllowed;
        bool propertyAllowed;
    };
    struct Case {
        const char* name;
        const char* classIdentifiers;
        const char* modulePermissions;
        bool allowAll;
        std::vector<Query> queries;
    };
    // Two empty documents, or two that read "null", mean no restriction. Once "Lamp" is listed,
    // Motor is refused, while the two default mapping classes still pass although no document
    // names them. With property entries for Lamp, its Color is refused, but Motor has none and so
    // keeps all its properties.
    const Case cases[] = {
        {"documents empty", "", "", true, {{"Anything", "Whatever", true, true}}},
        {"documents null", "null", "null", true, {{"Anything", "Whatever", true, true}}},
        {"class identifiers only",
         R"({"items":["Lamp"]})",
         "",
         false,
         {{"lamp", "Wattage", true, true},
          {"LaMp", "Anything", true, true},
          {"DefaultClientInfoMapping", "Zip", true, true},
          {"defaultbuildinginfomapping", "BuildingType", true, true},
          {"Motor", "Wattage", false, false}}},
        {"module permissions with two properties",
         R"({"items":["Lamp","Motor"]})",
         kTwoProperties,
         false,
         {{"Lamp", "WATTAGE", true, true},
          {"lamp", "lumens", true, true},
          {"Lamp", "Color", true, false},
          {"Motor", "Color", true, true}}},
        {"module permissions but no class identifiers", "", kTwoProperties, false, {{"Lamp", "Wattage", false, false}}},
    };
    for (const Case& c : cases) {
        FakeApplicationContext app;
        auto program = MakeProgram(c.classIdentifiers, c.modulePermissions);
        TAreaItemPermissions permissions;
        permissions.SetPermissionsForProgram(program.get());
        // Both documents must be empty or null for this. Module permissions without class
        // identifiers leave it false, and Lamp is then refused even though "areaItemTypes" names
        // it.
        EXPECT_EQ(permissions.allowAllItems, c.allowAll) << c.name;
        for (const Query& q : c.queries) {
            EXPECT_EQ(permissions.IsAllowedAreaItemClass(L(q.className)), q.classAllowed)
                << c.name << " " << q.className;
            // A refused class refuses its properties too, whatever their names.
            EXPECT_EQ(permissions.IsAllowedAreaItemProperty(L(q.className), L(q.propertyName)), q.propertyAllowed)
                << c.name << " " << q.className << "." << q.propertyName;
            // The documents of these cases hold no validator or a null one, so no query may return
            // one. The last two arguments say whether the item is an existing or a recommended
            // one.
            EXPECT_EQ(permissions.GetAreaItemPropertyValidator(L(q.className), L(q.propertyName), true, false), nullptr)
                << c.name;
        }
        // "Lamp" and "LAMP" with different property names are no duplicates, so no message may be
        // shown.
        EXPECT_TRUE(app.messages.isEmpty()) << c.name;
    }
}

TEST(AreaItemPermissions, NoProgramAllowsEverythingAndClearsEarlierProgram)
{
    auto program = MakeProgram(R"({"items":["Lamp"]})", kTwoProperties);
    TAreaItemPermissions permissions;
    permissions.SetPermissionsForProgram(program.get());
    // Makes sure the restriction was in force; otherwise the checks after the reset would prove
    // nothing.
    ASSERT_FALSE(permissions.IsAllowedAreaItemClass(L("Motor")));
    permissions.SetPermissionsForProgram(nullptr);
    EXPECT_TRUE(permissions.allowAllItems);
    EXPECT_TRUE(permissions.IsAllowedAreaItemClass(L("Motor")));
    // kTwoProperties refuses Color for Lamp, so this shows that the property entries are cleared
    // along with the class list.
    EXPECT_TRUE(permissions.IsAllowedAreaItemProperty(L("Lamp"), L("Color")));
    EXPECT_TRUE(permissions.GetProgramPermissionProperties(L("Lamp")).isEmpty());
}

TEST(AreaItemPermissions, PropertyListsAndRestrictions)
{
    // Lamp has property entries, Pump appears only in "areaItemTypes", and Motor only in the class
    // list.
    auto program = MakeProgram(R"({"items":["Lamp","Motor","Pump"]})", R"({"areaItemTypes":["pump"],
      "areaItemProperties":[
        {"typeName":"Lamp","propertyName":"Wattage"},
        {"typeName":"Lamp","propertyName":"Lumens"}]})");
    TAreaItemPermissions permissions;
    permissions.SetPermissionsForProgram(program.get());

    // Names come back in lower case and in the order of the document.
    EXPECT_EQ(permissions.GetProgramPermissionProperties(L("LAMP")), (QStringList{L("wattage"), L("lumens")}));
    EXPECT_TRUE(permissions.HasProgramPropertyPermissions(L("Lamp")));
    // Named only in "areaItemTypes": every property stays allowed.
    EXPECT_TRUE(permissions.GetProgramPermissionProperties(L("Pump")).isEmpty());
    // False means that there is no limit per property, not that the class is refused. Motor and
    // Boiler both give false below although only Motor is allowed, so a caller must ask
    // IsAllowedAreaItemClass to tell them apart.
    EXPECT_FALSE(permissions.HasProgramPropertyPermissions(L("Pump")));
    EXPECT_TRUE(permissions.IsAllowedAreaItemProperty(L("Pump"), L("Anything")));
    // Allowed, but without an entry of its own.
    EXPECT_FALSE(permissions.HasProgramPropertyPermissions(L("Motor")));
    // Not allowed at all.
    EXPECT_FALSE(permissions.HasProgramPropertyPermissions(L("Boiler")));
    EXPECT_TRUE(permissions.GetProgramPermissionProperties(L("Boiler")).isEmpty());
}

TEST(AreaItemPermissions, DuplicatePropertyShowsOneMessageAndKeepsFirstValidator)
{
    FakeApplicationContext app;
    // "Wattage" and "wattage" are the same property once lowered, as are the two class names, so
    // the second entry is a duplicate.
    auto program = MakeProgram(R"({"items":["Lamp"]})", R"({"areaItemProperties":[
        {"typeName":"Lamp","propertyName":"Wattage","validator":{"validateOnExisting":true,
          "validator":{"_operator":"first"}}},
        {"typeName":"LAMP","propertyName":"wattage","validator":{"validateOnExisting":true,
          "validator":{"_operator":"second"}}}]})");
    TAreaItemPermissions permissions;
    permissions.SetPermissionsForProgram(program.get());

    // The message uses the lowered names, and the comparison is exact, down to the two spaces
    // after "allowed".
    EXPECT_EQ(app.messages,
              QStringList{L("Skipped Program ModulePermissions - duplicates not allowed  for classidentifier lamp and "
                            "property wattage")});
    const Expression* validator = permissions.GetAreaItemPropertyValidator(L("Lamp"), L("Wattage"), true, false);
    // Stops the test here if there is no validator, because the next line reads through the
    // pointer.
    ASSERT_NE(validator, nullptr);
    EXPECT_EQ(validator->_operator, L("first"));
    // The name is listed once more, as read.
    EXPECT_EQ(permissions.GetProgramPermissionProperties(L("Lamp")), (QStringList{L("wattage"), L("wattage")}));
}

TEST(AreaItemPermissions, ValidatorFlagsDecideWhichItemKindsAreChecked)
{
    struct Case {
        bool onExisting, onRecommended;
        bool forExisting, forRecommended;
    };
    // A flag that is set limits the validator to that kind of item. With neither set there is no
    // limit, so the last row expects it for both kinds.
    const Case cases[] = {
        {true, true, true, true},
        {true, false, true, false},
        {false, true, false, true},
        {false, false, true, true},
    };
    for (const Case& c : cases) {
        const QString doc = QStringLiteral(R"({"areaItemProperties":[{"typeName":"Lamp","propertyName":"Wattage",
            "validator":{"validateOnExisting":%1,"validateOnRecommended":%2,"validator":{"_operator":"gt"}}}]})")
                                .arg(c.onExisting ? "true" : "false", c.onRecommended ? "true" : "false");
        // MakeProgram takes plain C strings, while this document is built as a QString, so it is
        // set afterwards.
        auto program = MakeProgram(R"({"items":["Lamp"]})", "");
        program->SetModulePermissions(doc);
        TAreaItemPermissions permissions;
        permissions.SetPermissionsForProgram(program.get());
        const auto label = testing::Message() << "existing " << c.onExisting << " recommended " << c.onRecommended;
        EXPECT_EQ(permissions.GetAreaItemPropertyValidator(L("LAMP"), L("wattage"), true, false) != nullptr,
                  c.forExisting)
            << label;
        EXPECT_EQ(permissions.GetAreaItemPropertyValidator(L("Lamp"), L("Wattage"), false, true) != nullptr,
                  c.forRecommended)
            << label;
        // Lumens has no entry, so it has no validator, whatever the flags say.
        EXPECT_EQ(permissions.GetAreaItemPropertyValidator(L("Lamp"), L("Lumens"), true, false), nullptr) << label;
    }
}

TEST(AreaItemPermissions, UnreadableDocumentRaisesAndDoesNotAllowEverything)
{
    struct Case {
        const char* name;
        const char* classIdentifiers;
        const char* modulePermissions;
        bool lampAllowed;
    };
    // The class identifiers are read first. In the last row they are good and only the module
    // permissions fail, so Lamp stays allowed after the exception; in the first two rows nothing
    // is.
    const Case cases[] = {
        {"class identifiers malformed", "{\"items\":[", "", false},
        {"class identifiers not an object", "[\"Lamp\"]", "", false},
        {"module permissions malformed", R"({"items":["Lamp"]})", "{oops", true},
    };
    for (const Case& c : cases) {
        auto program = MakeProgram(c.classIdentifiers, c.modulePermissions);
        TAreaItemPermissions permissions;
        EXPECT_ANY_THROW(permissions.SetPermissionsForProgram(program.get())) << c.name;
        // The exception must not leave the object open: if this were true, a damaged document
        // would allow each class, as an empty one does.
        EXPECT_FALSE(permissions.allowAllItems) << c.name;
        EXPECT_FALSE(permissions.IsAllowedAreaItemClass(L("Motor"))) << c.name;
        EXPECT_EQ(permissions.IsAllowedAreaItemClass(L("Lamp")), c.lampAllowed) << c.name;
    }
}
