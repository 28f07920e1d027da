// The building info screen's rules without a screen: the rate checks and
// their messages, the check of one fuel's section, and the program's flags.

#include "screens/files/fileinfo/UtilityBillInfo.h"

#include <gtest/gtest.h>

namespace {

// This text and the next begin with a colon because the fuel's name is put in front, as in "Gas:
// Usage and Cost must not be empty."
const QString kEmptyText = QStringLiteral(
    ": Usage and Cost must not be empty.\r\nPlease enter valid numbers or delete all data for this utility.");
const QString kZeroText = QStringLiteral(": Usage must not be zero.\r\nPlease correct the usage.");

// Builds the whole expected message: "Oil" and "0.1 to 5" give a text that starts with "Oil:" and
// names that range in its second line.
QString RangeText(const char* fuel, const char* range)
{
    return QString::fromUtf8(fuel) + QStringLiteral(": The usage rate is not within acceptable range.\r\nRange is ")
        + QString::fromUtf8(range) + QStringLiteral("\r\nPlease correct the usage.");
}

} // namespace

// The rate is cost divided by usage: 1500 / 10000 is 0.15, which lies within 0.01 to 1 and gives
// no warning.
TEST(UtilityBillInfoTest, UsageWarningChecksTheRateOfEachFuel)
{
    struct Case {
        TFuel fuel;
        std::optional<double> cost;
        std::optional<double> usage;
        QString expected;
    };
    // The rates just outside are 99 / 10000 = 0.0099 and 15000 / 10000 = 1.5 for electricity, 600
    // / 100 = 6 for oil and 60 / 10000 = 0.006 for water. A usage of 0 has no rate and gets its
    // own message, and a missing number on either side gets the empty text.
    const Case cases[] = {
        {TFuel::Electricity, 1500, 10000, {}},
        {TFuel::Electricity, 15000, 10000, RangeText("Electricity", "0.01 to 1")},
        {TFuel::Electricity, 100, 10000, {}}, // 0.01: the lowest rate counts as inside
        {TFuel::Electricity, 10000, 10000, {}}, // 1: so does the highest
        {TFuel::Electricity, 99, 10000, RangeText("Electricity", "0.01 to 1")},
        {TFuel::Oil, 600, 100, RangeText("Oil", "0.1 to 5")},
        {TFuel::Water, 1, 10000, {}}, // 0.0001
        {TFuel::Water, 60, 10000, RangeText("Water", "0.0001 to 0.005")},
        {TFuel::Water, 10, 0, QStringLiteral("Water") + kZeroText},
        {TFuel::Gas, 50, 100, {}},
        {TFuel::Gas, std::nullopt, 100, QStringLiteral("Gas") + kEmptyText},
        {TFuel::Gas, 50, std::nullopt, QStringLiteral("Gas") + kEmptyText},
    };
    for (const Case& c : cases) {
        // The limits come from the function under test while the expected texts spell them out, so
        // a changed range fails here as well.
        const TFuelRateRange range = FuelRateRange(c.fuel);
        // The -1 only stands for a missing number in the failure output; the check itself receives
        // the empty optional.
        EXPECT_EQ(UsageWarning(c.cost, c.usage, FuelName(c.fuel), range.lowest, range.highest), c.expected)
            << FuelName(c.fuel).toStdString() << " " << c.cost.value_or(-1) << "/" << c.usage.value_or(-1);
    }
}

// Works on texts as typed, so it also covers turning them into numbers before the rate is checked.
TEST(UtilityBillInfoTest, FuelSectionWarningAsksForNumbersAndAProvider)
{
    // The three sections differ in whether the fuel is shown and in the provider control, the two
    // things that change the outcome for the same texts.
    const TFuelSection plain{true, TProviderControl::Edit, {}};
    const TFuelSection list{true, TProviderControl::DropDownList, {QStringLiteral("AEP")}};
    const TFuelSection hidden{false, TProviderControl::Edit, {}};
    struct Case {
        const char* name;
        TFuelSection section;
        TUtilityTexts texts;
        QString expected;
    };
    // A provider alone counts as data when it was typed into an edit, but not when it was picked
    // from a list. Text such as "1.2.3" is treated like a missing number. Numbers are checked
    // before the provider: 15000 / 10000 = 1.5 without a provider gives the range message, not the
    // one about the provider. A hidden section gives no warning whatever it holds.
    const Case cases[] = {
        {"nothing typed", plain, {}, {}},
        {"a typed provider alone",
         plain,
         {.provider = QStringLiteral("City Power")},
         QStringLiteral("Electricity") + kEmptyText},
        {"a chosen provider alone", list, {.provider = QStringLiteral("AEP")}, {}},
        {"a missing cost",
         list,
         {.provider = QStringLiteral("AEP"), .usage = QStringLiteral("10000")},
         QStringLiteral("Electricity") + kEmptyText},
        {"typed numbers that are no number",
         plain,
         {.provider = QStringLiteral("City Power"), .usage = QStringLiteral("1.2.3"), .cost = QStringLiteral("100")},
         QStringLiteral("Electricity") + kEmptyText},
        {"numbers without a provider",
         list,
         {.usage = QStringLiteral("10000"), .cost = QStringLiteral("1500")},
         QStringLiteral("Electricity: Please choose a provider or delete all data for this utility.")},
        {"numbers, no provider, plain edit",
         plain,
         {.usage = QStringLiteral("10000"), .cost = QStringLiteral("1500")},
         QStringLiteral("Electricity: Please choose a provider or delete all data for this utility.")},
        {"numbers out of range come first",
         list,
         {.usage = QStringLiteral("10000"), .cost = QStringLiteral("15000")},
         RangeText("Electricity", "0.01 to 1")},
        {"numbers with a provider",
         list,
         {.provider = QStringLiteral("AEP"), .usage = QStringLiteral("10000"), .cost = QStringLiteral("1500")},
         {}},
        // Peak numbers and the account number are not checked.
        {"peak numbers alone", list, {.usagePeak = QStringLiteral("5"), .costPeak = QStringLiteral("x")}, {}},
        {"a hidden section's numbers", hidden, {.usage = QStringLiteral("10000"), .cost = QStringLiteral("1500")}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FuelSectionWarning(TFuel::Electricity, c.section, c.texts), c.expected) << c.name;
}

// Flags are read from JSON text, and text that cannot be used falls back to showing every fuel and
// is reported as malformed.
TEST(UtilityBillInfoTest, FlagsChooseTheFuelsShown)
{
    // A default-constructed value has every fuel switched on.
    const JSONBuildingInfoFlags all;
    JSONBuildingInfoFlags noWater;
    noWater.useFuelTypeWater = false;
    // The values are given by position, and the first is electricity.
    JSONBuildingInfoFlags electricityOnly{true, false, false, false};
    struct Case {
        const char* text;
        JSONBuildingInfoFlags expected;
        bool malformed;
    };
    // Empty text and null mean "no flags given" and are not malformed. Once there is an object, a
    // member left out counts as false, not as the default true. An array, a cut-off object, a
    // string in place of a boolean and plain garbage are malformed, and no part of them is used.
    const Case cases[] = {
        {"", all, false},
        {"null", all, false},
        {R"({"useFuelTypeElectricity":true,"useFuelTypeWater":false,"useFuelTypeOil":true,"useFuelTypeGas":true})",
         noWater, false},
        {R"({"useFuelTypeElectricity":true})", electricityOnly, false}, // an absent member hides its fuel
        {"[true]", all, true},
        {"{\"useFuelTypeGas\":", all, true},
        {R"({"useFuelTypeGas":"yes"})", all, true},
        {"garbage", all, true},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected value, so the check below fails if the function
        // leaves it unwritten.
        bool malformed = !c.malformed;
        EXPECT_EQ(ReadBuildingInfoFlags(QString::fromUtf8(c.text), &malformed), c.expected) << c.text;
        EXPECT_EQ(malformed, c.malformed) << c.text;
    }
    // Uses() must look at the flag of the fuel asked for: only water was switched off in this
    // value.
    EXPECT_TRUE(noWater.Uses(TFuel::Gas));
    EXPECT_FALSE(noWater.Uses(TFuel::Water));
}

// The second argument matters only when the first is true: it then decides between a drop-down
// that also takes typed text and a plain list. Without a value list the control is an edit either
// way.
TEST(UtilityBillInfoTest, ProviderControlFollowsTheValueList)
{
    EXPECT_EQ(ProviderControlFor(true, true), TProviderControl::EditableDropDown);
    EXPECT_EQ(ProviderControlFor(true, false), TProviderControl::DropDownList);
    EXPECT_EQ(ProviderControlFor(false, true), TProviderControl::Edit);
    EXPECT_EQ(ProviderControlFor(false, false), TProviderControl::Edit);
}
