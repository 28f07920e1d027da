/*
 * Checks how mapping rows stored in the local database turn into the two registries, one for value
 * lists and one for class mappings, and how objects are read and written through them. A test of
 * the MappingDatabase fixture first saves rows with AddValueLists() and AddModule(), then calls
 * Initialize(), and after that asks the global registries for a mapping by its identifier. A
 * mapping offers property accessors, which TAreaItemClassMappingAccessor picks for a single object
 * by its class identifier. Rows added after Initialize() would not be seen until the next rebuild.
 * The last test rebuilds the class mappings while another thread reads them.
 */
#include "services/ClassMappingHelpers.h"

#include "ClassMappingBuilder.h"
#include "FakeApplicationContext.h"
#include "LogCapture.h"
#include "TempDocuments.h"
#include "model/LocalDatabase.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/Exception.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>

namespace {

using PropertyRow = TMappingPropertyRow;

// Describes one class mapping to be saved, together with its property rows.
struct ClassRow {
    // Left empty, the mapping is for area items: LIGHT has no target and is expected to report
    // IBF_AreaItem.
    Nullable<QString> target;
    const char* identifier;
    const char* displayGroups;
    std::vector<PropertyRow> properties;
    bool isControl = false;
};

// Describes one value-list mapping. The column names a property of TIBF_ValueList, and an empty
// data type leaves the type to be taken from that column.
struct ValueListRow {
    QString identifier;
    QString column;
    QString dataType;
};

// A database with mapping modules and value-list mappings, installed for the
// test, and both global registries rebuilt from it.
class MappingDatabase : public ::testing::Test {
protected:
    void SetUp() override { SetLocalDatabase(&db); }
    // The registries are global, so they are reset to keep these rows out of the tests that
    // follow.
    void TearDown() override { ResetClassMappingRegistries(); }

    void AddModule(const char* name, const std::vector<ClassRow>& classes)
    {
        auto* module = NewMappingModule(QString::fromUtf8(name));
        for (const ClassRow& c : classes) {
            auto* row = AddClassMapping(module, QString::fromUtf8(c.identifier), c.properties);
            row->SetTargetType(c.target);
            row->SetDisplayGroups(QString::fromUtf8(c.displayGroups));
            row->SetIsControl(c.isControl);
        }
        // One Save on the module is enough, as the class and property rows were attached to it
        // above.
        db.ObjectManager()->Save(module);
    }

    void AddValueLists(const std::vector<ValueListRow>& rows)
    {
        for (const ValueListRow& r : rows)
            SaveValueListMapping(db, r.identifier, r.column, r.dataType);
    }

    // Reads the rows back from the file and rebuilds both registries.
    void Initialize() { RebuildClassMappingRegistries(db); }

    // Members are built in this order and destroyed in reverse, so the temporary documents are
    // there before the database and outlast it.
    TempDocuments docs;
    TLocalDatabase db;
};

// A property row gives name, column, data type, display group, value list, manual entry and
// read-only flag. LIGHT's six rows become four accessors: Ghost names no existing column, and
// First and Shade share a column that differs only in case. LOWER and FILE carry targets that are
// not accepted and must yield no mapping.
const std::vector<ClassRow> kCatalog = {
    {{},
     "LIGHT",
     "Lighting,HVAC",
     {
         {"Watts", "f1", "double", "Power"},
         {"Cost", "F2", "decimal"},
         {"Ghost", "NoSuchColumn", "string"},
         {"First", "S100_1", "string", "G1", "Colors", false},
         {"Shade", "s100_1", "STRING", "G2", "Sizes", true, true},
         {"Plain", "S100_2", "string", "", "Unknown", true},
     }},
    {QStringLiteral("IBF_AreaItem"), "SWITCH", "\"Interior Lighting\",HVAC", {}, true},
    {QStringLiteral("ibf_areaitem"), "LOWER", "", {}},
    {QStringLiteral("IBF_File"), "FILE", "", {}},
    {QStringLiteral("IBF_ClientInfo"), "RESIDENT", "Interior Lighting,HVAC,", {{"Household", "S100_1", "string"}}},
};

} // namespace

TEST(ClassMappings, DefaultsExistOnlyAfterInitialize)
{
    TempDocuments docs;
    TLocalDatabase db;
    SetLocalDatabase(&db);
    // Own instances rather than the global registries, so the state before Initialize() can be
    // observed.
    TValueListClassMappings valueLists;
    TAreaItemClassMappings mappings;
    EXPECT_EQ(mappings.GetMapping(QStringLiteral("DefaultClientInfoMapping")), nullptr);
    valueLists.Initialize();
    mappings.Initialize();
    // The mappings are in memory by now. Uninstalling here, ahead of the ASSERT in the loop, means
    // that an early return cannot leave the global pointer aimed at a destroyed local.
    SetLocalDatabase(nullptr);
    for (const auto& [identifier, target] : {std::pair{"DefaultClientInfoMapping", "IBF_ClientInfo"},
                                             {"DefaultBuildingInfoMapping", "IBF_BuildingInfo"}}) {
        const auto mapping = mappings.GetMapping(QString::fromUtf8(identifier));
        ASSERT_NE(mapping, nullptr) << identifier;
        EXPECT_EQ(mapping->TargetType(), QString::fromUtf8(target));
        EXPECT_EQ(mapping->MappingModul(), QStringLiteral("Default"));
        EXPECT_TRUE(mapping->Properties().empty());
        EXPECT_FALSE(mapping->IsControl());
        EXPECT_TRUE(mapping->DisplayGroups().isEmpty());
    }
    EXPECT_FALSE(valueLists.GetHasMapping(QString()));
    // An empty client info finds its default mapping, which shows nothing.
    TIBF_ClientInfo client;
    EXPECT_EQ(client.GetClassIdentifier(), QStringLiteral("DefaultClientInfoMapping"));
}

TEST_F(MappingDatabase, RowsBecomeMappingsAndAccessors)
{
    // The four rows cover a supported type, a missing one, an unsupported one and an unknown
    // column. Sizes and Weird both fall back to the column's own type, but only Weird is logged,
    // and Bad gets no mapping. The spelling "integervalue" still finds its column.
    AddValueLists({{"Colors", "StringValue", "string"},
                   {"Sizes", "integervalue", ""},
                   {"Weird", "FloatValue", "decimal"},
                   {"Bad", "Nope", "string"}});
    AddModule("Lighting", kCatalog);
    // Must exist before Initialize(), since the messages checked further down are written during
    // the rebuild.
    LogCapture log;
    Initialize();

    // Value lists.
    const TValueListClassMappings& valueLists = ValueListClassMappings();
    ASSERT_TRUE(valueLists.GetHasMapping(QStringLiteral("Colors")));
    EXPECT_EQ(valueLists.GetMapping(QStringLiteral("Colors"))->DataType(), QStringLiteral("string"));
    EXPECT_EQ(valueLists.GetMapping(QStringLiteral("Sizes"))->DataType(),
              QStringLiteral("System.Nullable<System.Integer>"));
    EXPECT_EQ(valueLists.GetMapping(QStringLiteral("Weird"))->DataType(),
              QStringLiteral("System.Nullable<System.Double>"));
    EXPECT_FALSE(valueLists.GetHasMapping(QStringLiteral("Bad")));
    EXPECT_FALSE(valueLists.GetHasMapping(QStringLiteral("colors")));
    // A fresh entry shows that the accessor writes to the column named in the row, here
    // StringValue, and reads it back from there.
    TIBF_ValueList entry;
    valueLists.GetMapping(QStringLiteral("Colors"))->SetValue(&entry, QStringLiteral("red"));
    EXPECT_EQ(entry.StringValue(), QStringLiteral("red"));
    EXPECT_EQ(valueLists.GetMapping(QStringLiteral("Colors"))->GetValue(&entry).ToString(), QStringLiteral("red"));

    // Class mappings: unknown targets and other-case targets are skipped.
    const TAreaItemClassMappings& mappings = AreaItemClassMappings();
    EXPECT_EQ(mappings.GetMapping(QStringLiteral("LOWER")), nullptr);
    EXPECT_EQ(mappings.GetMapping(QStringLiteral("FILE")), nullptr);
    EXPECT_EQ(mappings.GetMapping(QStringLiteral("light")), nullptr);
    const auto light = mappings.GetMapping(QStringLiteral("LIGHT"));
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->TargetType(), QStringLiteral("IBF_AreaItem"));
    EXPECT_EQ(light->MappingModul(), QStringLiteral("Lighting"));

    struct Expected {
        const char* name;
        const char* property;
        const char* dataType;
        const char* group;
        bool hasValueList;
        bool manual;
        bool readOnly;
    };
    // The data type tells which way it was found. A supported row type gives
    // "Nullable<System...>", as "double" does for Watts, while the unsupported "decimal" of Cost
    // falls back to the column's "System.Nullable<...>". The property has the declared spelling,
    // so the row's "f1" appears as F1. Plain names a list without a mapping, so it has no value
    // list but keeps its manual-entry flag.
    const Expected expected[] = {
        {"Watts", "F1", "Nullable<System.Double>", "Power", false, false, false},
        {"Cost", "F2", "System.Nullable<System.Double>", "", false, false, false},
        // Two rows for one column: one accessor with the later row's values.
        {"Shade", "S100_1", "Nullable<System.string>", "G2", true, true, true},
        {"Plain", "S100_2", "Nullable<System.string>", "", false, true, false},
    };
    // Has to stop the test on a mismatch, because the loop indexes the accessors by the size of
    // the expected table.
    ASSERT_EQ(light->Properties().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& a = *light->Properties()[i];
        const Expected& e = expected[i];
        EXPECT_EQ(a.Name(), QString::fromUtf8(e.name));
        EXPECT_EQ(a.RTTIProperty()->name, QString::fromUtf8(e.property));
        EXPECT_EQ(a.DataType(), QString::fromUtf8(e.dataType)) << e.name;
        EXPECT_EQ(a.DisplayGroup(), QString::fromUtf8(e.group)) << e.name;
        EXPECT_EQ(a.HasValueList(), e.hasValueList) << e.name;
        EXPECT_EQ(a.IsValueListManualEntry(), e.manual) << e.name;
        EXPECT_EQ(a.IsReadOnly(), e.readOnly) << e.name;
    }
    EXPECT_EQ(light->Properties()[3]->ValueListClassIdentifier(), QStringLiteral("Unknown"));

    // Exactly these two lines in this order: the value lists are built before the class mappings,
    // so Weird is reported ahead of Cost.
    EXPECT_EQ(
        log.Lines().filter(QStringLiteral("not supported")),
        (QStringList{"Datatype decimal not supported in Weird", "Datatype decimal not supported in LIGHT for Cost"}));

    // A supported type is cleared in the row (in memory), an unsupported one kept.
    for (TIBF_MappingProperty* row : db.ObjectManager()->FindAll<TIBF_MappingProperty>()) {
        if (row->Name() == QStringLiteral("Cost"))
            EXPECT_EQ(row->DataType(), QStringLiteral("decimal"));
        else if (row->Name() != QStringLiteral("Ghost"))
            EXPECT_TRUE(row->DataType().isEmpty()) << row->Name().toStdString();
    }

    // The flag comes from the mapping named by the identifier, so an unknown identifier, like a
    // null item, is simply not a control.
    EXPECT_TRUE(TAreaItemClassMappingHelper::IsControl(QStringLiteral("SWITCH")));
    EXPECT_FALSE(TAreaItemClassMappingHelper::IsControl(QStringLiteral("LIGHT")));
    EXPECT_FALSE(TAreaItemClassMappingHelper::IsControl(QStringLiteral("NOPE")));
    TIBF_AreaItem item;
    item.SetClassIdentifier(QStringLiteral("SWITCH"));
    EXPECT_TRUE(TAreaItemClassMappingHelper::IsControl(&item));
    EXPECT_FALSE(TAreaItemClassMappingHelper::IsControl(nullptr));
}

TEST_F(MappingDatabase, DisplayGroupsAreCommaText)
{
    AddModule("m", kCatalog);
    Initialize();
    // Outside quotes a blank separates just as a comma does, so RESIDENT's Interior Lighting
    // becomes two groups, while SWITCH's quoted one stays whole. RESIDENT's trailing comma adds an
    // empty last group.
    const std::pair<const char*, QStringList> cases[] = {
        {"LIGHT", {"Lighting", "HVAC"}},
        {"SWITCH", {"Interior Lighting", "HVAC"}},
        {"RESIDENT", {"Interior", "Lighting", "HVAC", ""}},
    };
    for (const auto& [identifier, groups] : cases)
        EXPECT_EQ(AreaItemClassMappings().GetMapping(QString::fromUtf8(identifier))->DisplayGroups(), groups)
            << identifier;
}

TEST_F(MappingDatabase, DuplicateIdentifiersKeepTheFirstAndTheRebuildGoesOn)
{
    // The second Colors row is the duplicate. After follows it to show that the rebuild does not
    // stop there.
    AddValueLists(
        {{"Colors", "StringValue", "string"}, {"Colors", "IntegerValue", "int32"}, {"After", "FloatValue", ""}});
    AddModule("first", {{{}, "LIGHT", "", {{"Watts", "F1", "double"}}}});
    // Three of these four classes collide: LIGHT with the first module, and the two Default names
    // with the built-in mappings. AFTER comes last, so finding it shows that the remaining rows
    // were still handled.
    AddModule("second",
              {{{}, "LIGHT", "", {{"Other", "F2", "double"}}},
               {QStringLiteral("IBF_ClientInfo"), "DefaultClientInfoMapping", "", {{"Household", "S100_1", "string"}}},
               {QStringLiteral("IBF_BuildingInfo"), "DefaultBuildingInfoMapping", "", {}},
               {{}, "AFTER", "", {}}});
    LogCapture log;
    Initialize();

    EXPECT_EQ(ValueListClassMappings().GetMapping(QStringLiteral("Colors"))->RTTIProperty()->name,
              QStringLiteral("StringValue"));
    EXPECT_TRUE(ValueListClassMappings().GetHasMapping(QStringLiteral("After")));
    EXPECT_EQ(AreaItemClassMappings().GetMapping(QStringLiteral("LIGHT"))->Properties().at(0)->Name(),
              QStringLiteral("Watts"));
    // The built-in mapping is registered before the stored rows, so it counts as the first one and
    // the row with Household is dropped.
    EXPECT_EQ(AreaItemClassMappings().GetMapping(QStringLiteral("DefaultClientInfoMapping"))->MappingModul(),
              QStringLiteral("Default"));
    EXPECT_NE(AreaItemClassMappings().GetMapping(QStringLiteral("AFTER")), nullptr);
    // One message per duplicate: Colors, LIGHT and the two Default identifiers.
    EXPECT_EQ(log.Lines().filter(QStringLiteral("more than once")).size(), 4);
    EXPECT_TRUE(log.Lines().contains(
        QStringLiteral("Class mapping DefaultBuildingInfoMapping is defined more than once; the first one is kept")));
    EXPECT_TRUE(log.Lines().contains(
        QStringLiteral("Value list mapping Colors is defined more than once; the first one is kept")));
}

TEST_F(MappingDatabase, PerObjectAccessor)
{
    // Sizes alone is mapped here, which is what gives Shade its value list.
    AddValueLists({{"Sizes", "StringValue", "string"}});
    AddModule("m", kCatalog);
    Initialize();

    TIBF_AreaItem item;
    item.SetClassIdentifier(QStringLiteral("LIGHT"));
    // The mapping is found through the item's class identifier, so that has to be set before the
    // accessor is built.
    TAreaItemClassMappingAccessor accessor(&item);
    ASSERT_TRUE(accessor.IsValidMapping());
    EXPECT_EQ(accessor.PropertyCount(), 4);
    // Names are matched without regard to case, and the lookup returns the very accessor found at
    // index 0, not a copy.
    EXPECT_EQ(accessor.GetPropertyAccessorByString(QStringLiteral("wATTS")), accessor.GetPropertyAccessor(0));
    EXPECT_EQ(accessor.GetPropertyAccessorByString(QStringLiteral("Nope")), nullptr);
    // Columns are matched without regard to case too. The name is Shade and not First, because the
    // later row for a column replaces the earlier one.
    EXPECT_EQ(accessor.GetPropertyNameByColumnName(QStringLiteral("s100_1")), QStringLiteral("Shade"));
    EXPECT_EQ(accessor.GetPropertyNameByColumnName(QStringLiteral("F9")), QString());
    // With four properties the valid indexes are 0 to 3, so 4 and -1 are the nearest values
    // outside on either side.
    EXPECT_THROW(accessor.GetPropertyAccessor(4), qern::EArgumentOutOfRangeException);
    EXPECT_THROW(accessor.GetPropertyAccessor(-1), qern::EArgumentOutOfRangeException);

    // A client info whose class identifier names an item mapping: found, but invalid.
    TIBF_ClientInfo client;
    client.SetClassIdentifier(QStringLiteral("LIGHT"));
    TAreaItemClassMappingAccessor wrongClass(&client);
    // LIGHT is meant for area items, so the mapping is there but does not fit a client info. In
    // that state the accessor reports no properties, and asking for index 0 gives null instead of
    // the exception a valid mapping raises for a bad index.
    EXPECT_NE(wrongClass.Mapping(), nullptr);
    EXPECT_FALSE(wrongClass.IsValidMapping());
    EXPECT_EQ(wrongClass.PropertyCount(), 0);
    EXPECT_EQ(wrongClass.GetPropertyAccessor(0), nullptr);
    EXPECT_FALSE(TAreaItemClassMappingAccessor(nullptr).IsValidMapping());

    // Value lists: none gives an empty list and still reports the flag.
    bool manual = false;
    // Index 3 is Plain, whose row allows manual entry. The flag is reported from the row even
    // though there is no program to supply values.
    EXPECT_TRUE(accessor.GetPropertyAccessor(3)->GetValueListStrings(nullptr, manual).isEmpty());
    EXPECT_TRUE(manual);
    TIBF_Program program;
    program.SetValueListValues(QStringLiteral(R"({"items":[{"ValueListTypeName":"Sizes","Values":["S","M"]}]})"));
    // Index 2 is Shade. Its row names the list Sizes, and that name selects the program's values S
    // and M.
    EXPECT_EQ(accessor.GetPropertyAccessor(2)->GetValueListStrings(&program, manual), (QStringList{"S", "M"}));

    // Values go through the notifying setters.
    FakeApplicationContext context;
    const auto* watts = accessor.GetPropertyAccessor(0);
    watts->SetValue(&item, 42.5);
    EXPECT_EQ(item.F(1), 42.5);
    EXPECT_EQ(watts->GetValue(&item).ToDouble(), 42.5);
    // One write marks one change. The GetValue() call in between must not add another.
    EXPECT_EQ(context.markedChanged, 1);
}

TEST_F(MappingDatabase, HeldMappingsSurviveRebuildsAndReadersSeeWholeRegistries)
{
    AddModule("m", kCatalog);
    Initialize();
    // Holding the mapping keeps the old one alive across the rebuild. The next lookup must return
    // a different object, while the held one still answers with its properties.
    const auto held = AreaItemClassMappings().GetMapping(QStringLiteral("LIGHT"));
    TIBF_AreaItem item;
    item.SetClassIdentifier(QStringLiteral("LIGHT"));
    // Built before the second rebuild and used after it, to show that an accessor goes on working
    // with the mapping it took at the start.
    TAreaItemClassMappingAccessor accessor(&item);
    Initialize();
    EXPECT_NE(AreaItemClassMappings().GetMapping(QStringLiteral("LIGHT")), held);
    EXPECT_EQ(held->Properties().at(0)->Name(), QStringLiteral("Watts"));
    EXPECT_EQ(accessor.GetPropertyAccessor(1)->Name(), QStringLiteral("Cost"));

    // Both variables are shared with the reader thread, so they are atomic. The reader counts bad
    // observations, and the main thread checks the total once it has finished.
    std::atomic<bool> stop{false};
    std::atomic<int> incomplete{0};
    std::thread reader([&] {
        while (!stop) {
            const auto mapping = AreaItemClassMappings().GetMapping(QStringLiteral("LIGHT"));
            // LIGHT must always have its four accessors, and the built-in mapping must be there as
            // well. A registry visible while being cleared or filled would fail one of these
            // tests. The two lookups may fall on either side of a rebuild, which is fine as long
            // as both registries are whole.
            if (!mapping || mapping->Properties().size() != 4
                || !AreaItemClassMappings().GetMapping(QStringLiteral("DefaultClientInfoMapping")))
                ++incomplete;
        }
    });
    // Twenty rebuilds on this thread give the reader repeated chances to catch a change in
    // progress.
    for (int i = 0; i < 20; ++i)
        AreaItemClassMappings().Initialize();
    stop = true;
    // The lambda holds references to stop and incomplete, so the thread must end before they go
    // out of scope. Destroying a std::thread that is still joinable would also terminate the
    // program. Stop is set first, or the join would wait forever.
    reader.join();
    EXPECT_EQ(incomplete, 0);
}
