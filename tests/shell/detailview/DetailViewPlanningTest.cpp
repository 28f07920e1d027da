/*
 * Covers the decisions behind the detail view without making a widget: which groups and properties
 * are shown and in what order, how high a line is, which editor a property gets, and what an
 * edited text or number writes. Group planning and schedule lookup use the fixture, since they
 * need a mapping, a program or schedules. The other tests call plain functions with literal input
 * and need no database. Most are tables of cases, with a trace that names the failing row.
 */
#include "shell/detailview/DetailViewPlanning.h"

#include "DetailViewFixture.h"
#include "ThrownMessage.h"
#include "model/entities/BuildingFoundation.h"
#include "model/entities/QuendraFramework.h"
#include "platform/rtti/Value.h"
#include "shell/detailview/DetailViewValueParsers.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <optional>

namespace {

using qern::rtti::Value;

// The shown groups as "Group[Property,...]" joined by blanks.
QString Describe(const TDisplayGroupPlan& plan)
{
    QStringList groups;
    // Groups and their properties are read in stored order, so one string comparison covers
    // membership and order at once. A plan without groups gives an empty string.
    for (const TNodeHolder* holder : plan.ordered) {
        QStringList names;
        for (const TAreaItemPropertyMappingAccessor* property : holder->simpleEditors)
            names << property->Name();
        groups << QStringLiteral("%1[%2]").arg(holder->groupName, names.join(','));
    }
    return groups.join(' ');
}

using DetailViewPlanningTest = DetailViewFixture;

} // namespace

TEST_F(DetailViewPlanningTest, GroupPlanning)
{
    struct Case {
        const char* name;
        std::vector<TMappedPropertyRow> rows;
        const char* displayGroups;
        std::optional<QStringList> listed; // nullopt: no program
        // Has an effect only together with a program; without one the value is not read.
        bool allowLamp;
        const char* expected;
    };
    // In the second case Count, which names no group, and Flag in "C" drop out because
    // DisplayGroups names just B and A. In the fourth, "label" and "WATTS" match ignoring case,
    // come out under the mapping's spelling, and put Label before Watts. An empty list is not the
    // same as no program: it leaves the mapping's order, unless the class itself is not allowed,
    // and then no group is left.
    const Case cases[] = {
        {"an empty group and \"General\" share the first group",
         {{"Watts", "F1"}, {"Label", "S100_1", "General"}, {"Count", "I1", "Extra"}},
         "",
         std::nullopt,
         true,
         "General[Watts,Label] Extra[Count]"},
        {"DisplayGroups B, A: B then A, the rest hidden",
         {{"Watts", "F1", "A"}, {"Label", "S100_1", "B"}, {"Count", "I1"}, {"Flag", "B1", "C"}},
         "B,A",
         std::nullopt,
         true,
         "B[Label] A[Watts]"},
        {"a listed group without allowed properties is hidden",
         {{"Watts", "F1", "A"}, {"Label", "S100_1", "B"}},
         "A,B",
         QStringList{"Watts"},
         true,
         "A[Watts]"},
        {"program order, unknown names skipped",
         {{"Watts", "F1"}, {"Label", "S100_1"}, {"Count", "I1"}},
         "",
         QStringList{"label", "Nope", "WATTS"},
         true,
         "General[Label,Watts]"},
        {"mapping order when the program lists none",
         {{"Watts", "F1"}, {"Label", "S100_1"}},
         "",
         QStringList{},
         true,
         "General[Watts,Label]"},
        {"mapping order through the permissions: a class the program does not allow",
         {{"Watts", "F1"}, {"Label", "S100_1"}},
         "",
         QStringList{},
         false,
         ""},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Map(c.rows, c.displayGroups, QStringLiteral("LAMP%1").arg(++n)); // a class of its own per case
        // Allow has to follow Map, because it writes the class name that Map has just stored into
        // the program's permissions.
        if (c.listed)
            Allow(*c.listed, {}, c.allowLamp);
        else
            app.permissions = nullptr;
        // Made anew in each turn and after Map, which rebuilds the mapping registries and changes
        // the item's class.
        const TAreaItemClassMappingAccessor mapping(&item);
        const TDisplayGroupPlan plan = PlanDisplayGroups(&item, mapping, app.permissions);
        EXPECT_EQ(Describe(plan), QString::fromUtf8(c.expected));
    }
}

TEST_F(DetailViewPlanningTest, GroupPlanningEdges)
{
    Map({{"Watts", "F1"}});
    // The first group is "General", captioned but flagged as not needing a caption.
    const TAreaItemClassMappingAccessor mapping(&item);
    // Null permissions stand for no program, so the mapping alone decides what is shown.
    const TDisplayGroupPlan plan = PlanDisplayGroups(&item, mapping, nullptr);
    ASSERT_EQ(plan.ordered.size(), 1u);
    EXPECT_EQ(plan.ordered[0]->groupIndex, 0);
    EXPECT_FALSE(plan.ordered[0]->showCaption);

    // No valid mapping: no groups.
    TIBF_AreaItem unmapped;
    unmapped.SetClassIdentifier(QStringLiteral("NOPE"));
    const TAreaItemClassMappingAccessor none(&unmapped);
    EXPECT_TRUE(PlanDisplayGroups(&unmapped, none, nullptr).ordered.empty());

    // The mapping passed here is valid, so the null item alone causes the error. The layout
    // generator reports the same text for a null object.
    EXPECT_EQ(ThrownMessage([&] { PlanDisplayGroups(nullptr, mapping, nullptr); }),
              QStringLiteral("Error in collect groups"));
}

TEST(DetailViewPlanning, LineHeight)
{
    // The four results equal the larger argument times 1.1 plus 11: 28 gives 30.8 + 11 = 41.8, 45
    // gives 60.5 and 66 gives 83.6. The first two lines agree because 28 is the larger value, or
    // equal, in both.
    EXPECT_DOUBLE_EQ(DetailLineHeight(14, 28), 41.8);
    EXPECT_DOUBLE_EQ(DetailLineHeight(28, 28), 41.8);
    EXPECT_DOUBLE_EQ(DetailLineHeight(45, 28), 60.5);
    EXPECT_DOUBLE_EQ(DetailLineHeight(14, 66), 83.6);
}

TEST(DetailViewPlanning, EditorKindsAndTheirErrors)
{
    using K = TDetailEditorKind;
    struct Case {
        const char* name;
        const char* type;
        bool valueList;
        std::optional<K> kind; // nullopt: the error below
        const char* error;
    };
    // The schedule names win over everything else: Default_Operating_Schedule is a string with a
    // value list and still gets the schedule editor. Hours gets it through its type instead. Type
    // names match in any case. With a value list, numbers and strings get a list kind of their
    // own, while a Boolean is refused.
    const Case cases[] = {
        {"Operating_Schedule", "nullable<system.double>", false, K::OperatingSchedule, ""},
        {"Default_Operating_Schedule", "string", true, K::OperatingSchedule, ""},
        {"Hours", "OperatingSchedule", false, K::OperatingSchedule, ""},
        {"Flag", "Nullable<System.Boolean>", false, K::NullableBoolean, ""},
        {"Flag", "NULLABLE<SYSTEM.BOOLEAN>", false, K::NullableBoolean, ""},
        {"Done", "Boolean", false, K::Boolean, ""},
        {"When", "TDateTime", false, K::Date, ""},
        {"Count", "Integer", true, K::IntegerValueList, ""},
        {"Watts", "Nullable<System.Double>", true, K::NullableDoubleValueList, ""},
        {"Label", "string", true, K::StringValueList, ""},
        {"Flag", "boolean", true, std::nullopt, "Unsupported value list property type: Flag"},
        {"Price", "decimal", false, std::nullopt, "Unkown property type: Price"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        const QString type = QString::fromUtf8(c.type);
        if (c.kind)
            EXPECT_EQ(ChooseEditorKind(name, type, c.valueList), *c.kind);
        else
            EXPECT_EQ(ThrownMessage([&] { ChooseEditorKind(name, type, c.valueList); }), QString::fromUtf8(c.error));
    }
    // Reloading: the schedule type only without value list; a schedule editor is left as it is.
    EXPECT_EQ(ChooseRefreshKind(QStringLiteral("Operating_Schedule"), QStringLiteral("Nullable<System.Double>"), false),
              K::OperatingSchedule);
    // Hours with the schedule type gets a schedule editor when it has no value list; with one,
    // reloading treats the type like any other that a list cannot hold.
    EXPECT_EQ(
        ThrownMessage([] { ChooseRefreshKind(QStringLiteral("Hours"), QStringLiteral("OperatingSchedule"), true); }),
        QStringLiteral("Unsupported value list property type: Hours"));
}

TEST(DetailViewPlanning, ValueParsers)
{
    struct Case {
        const char* name;
        // Filled while the table is built, so each row already holds the outcome and the loop just
        // compares it.
        TEditWrite write;
        bool written;
        Value value;
        const char* message;
    };
    // Dates are numbers of days, so one second is 1/86400 of a day.
    constexpr double kSecond = 1.0 / 86400.0;
    // "Writes nothing" and "writes no value" differ: a lone minus leaves the property alone, an
    // empty text clears it. A refusal also writes nothing but carries a message. Halves round to
    // the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The limit is that of a 32-bit integer,
    // which 3e9 exceeds. A date counts as changed when its day differs: 45000.5 plus a second is
    // the same day, 45001.5 is a new one and is stored one second later.
    const Case cases[] = {
        {"\"-\" writes nothing", NullableDoubleTextWrite(QStringLiteral("-")), false, {}, ""},
        {"clearing writes no value", NullableDoubleTextWrite(QString()), true, Value(), ""},
        {"1.5 writes 1.5", NullableDoubleTextWrite(QStringLiteral("1.5")), true, Value(1.5), ""},
        {"1.2.3 is refused",
         NullableDoubleTextWrite(QStringLiteral("1.2.3")),
         false,
         {},
         "1.2.3 is not a valid floating point number"},
        {"integer text", NullableIntegerTextWrite(QStringLiteral("-12")), true, Value(qint64(-12)), ""},
        {"\"-\" in an integer edit", NullableIntegerTextWrite(QStringLiteral("-")), false, {}, ""},
        {"an integer beyond the property's range",
         NullableIntegerTextWrite(QStringLiteral("99999999999")),
         false,
         {},
         "99999999999 is not a valid integer number"},
        {"box 2.5 writes 2", IntegerBoxWrite(2.5), true, Value(qint64(2)), ""},
        {"box 3.5 writes 4", IntegerBoxWrite(3.5), true, Value(qint64(4)), ""},
        {"box -2.5 writes -2", IntegerBoxWrite(-2.5), true, Value(qint64(-2)), ""},
        {"box beyond the range writes nothing", IntegerBoxWrite(3e9), false, {}, ""},
        {"the double box keeps the double", DoubleBoxWrite(0.1), true, Value(0.1), ""},
        {"a date on the same day", DateWrite(45000.5, 45000.5 + kSecond), false, {}, ""},
        {"a new day: that day + 1 second", DateWrite(45000.5, 45001.5), true, Value(45001.5 + kSecond), ""},
        {"no stored date", DateWrite(std::nullopt, 45001.5), false, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.write.write, c.written);
        // The value means something only when it is to be written, so rows that write nothing do
        // not compare it.
        if (c.written)
            EXPECT_EQ(c.write.value, c.value);
        EXPECT_EQ(c.write.message, QString::fromUtf8(c.message));
    }
    // Value lists: text that is no number.
    EXPECT_EQ(IntegerValueListValue(QStringLiteral("x")), Value(qint64(0)));
    EXPECT_EQ(DoubleValueListValue(QStringLiteral("2.25")), Value(2.25));
    // A nullable property can hold "no value", so text that is no number becomes null here, where
    // the plain integer falls back to 0.
    EXPECT_TRUE(NullableIntegerValueListValue(QStringLiteral("+")).IsNull());
    EXPECT_TRUE(NullableDoubleValueListValue(QStringLiteral("x")).IsNull());
}

TEST_F(DetailViewPlanningTest, ScheduleEntries)
{
    std::vector<TIBF_OperatingSchedule*> list;
    // The fixture keeps ownership; the list holds bare pointers, valid for the length of the test.
    for (const auto& schedule : schedules)
        list.push_back(schedule.get());
    // The hours must match exactly: 2500 finds "Office", while 2500.5 and no value both lead to
    // manual entry.
    EXPECT_EQ(ScheduleEntryForHours(list, Value(2500.0)), QStringLiteral("Office"));
    EXPECT_EQ(ScheduleEntryForHours(list, Value(2500.5)), kManualEntry);
    EXPECT_EQ(ScheduleEntryForHours(list, Value()), kManualEntry);
    EXPECT_EQ(FindScheduleHoursByName(list, QStringLiteral("Warehouse")), 4000.0);
    // The manual entry is no schedule and has no hours to look up. Names are compared with case,
    // so "office" finds nothing either.
    EXPECT_EQ(FindScheduleHoursByName(list, kManualEntry), std::nullopt);
    EXPECT_EQ(FindScheduleHoursByName(list, QStringLiteral("office")), std::nullopt);
    // The whole text must be a number: the leading 12 is not taken on its own.
    EXPECT_TRUE(ScheduleHoursValue(QStringLiteral("12a")).IsNull());
}
