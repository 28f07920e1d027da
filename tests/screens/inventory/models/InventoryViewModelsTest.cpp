/*
 * Checks how replacement options are merged, searched and copied, and how existing items are
 * searched beside them. Options enter a TReplacementOptionList through AddOption, which keeps one
 * row per title; TakeRows then hands the rows to TViewModelAddItems. The model's lookup filters on
 * a text made of the title and the words for the row's flags, while a group of existing items is
 * found by the name of its first item. The remaining tests pin down which fields Clone carries
 * over and the numeric values of three enumerations. Each test builds its own objects, so their
 * order does not matter.
 */
#include "screens/inventory/models/InventoryViewModels.h"
#include "model/entities/BuildingFoundation.h"
#include "screens/inventory/models/ReplacementOptionList.h"
#include "screens/inventory/models/ViewModelAddItems.h"
#include "services/UniqueAreas.h"

#include <gtest/gtest.h>

namespace {

using Origin = TViewModelReplacementTableDataType;

// One option as a builder meets it: the merge fields, then the origin and
// costs it writes into a new row only.
struct Option {
    // The order of the members matters, since the tables below fill them by position; three
    // neighbouring flags and two neighbouring costs would swap without a compile error.
    const char* title;
    bool isUsed, isSame, isMatch;
    int count;
    Origin origin;
    const char* measureID;
    double unitCost, installationCost;
};

// Writes origin, measure and costs only when AddOption returns a row. A null result means the
// title was already listed and the option was merged into that row, whose first values must stand:
// with "LED 9W" at 20 from M1, a later option at 30 from M2 raises the count and leaves 20 and M1
// alone.
void AddLikeABuilder(TReplacementOptionList& list, const Option& option)
{
    TViewModelReplacementTableData* row
        = list.AddOption(QString::fromUtf8(option.title), option.isUsed, option.isSame, option.isMatch, option.count);
    if (!row)
        return;
    row->itemType = option.origin;
    row->measureID = QString::fromUtf8(option.measureID);
    row->UnitCost = option.unitCost;
    row->InstallationCost = option.installationCost;
}

// What a merged row must hold. The installation cost is not part of it, so the merge cases do not
// check that value.
struct Expected {
    const char* title;
    int useCount;
    bool isUsed, isSame, isMatch;
    Origin origin;
    const char* measureID;
    double unitCost;
};

} // namespace

TEST(InventoryViewModels, OptionsMergeByTitle)
{
    struct Case {
        const char* name;
        std::vector<Option> options;
        std::vector<Expected> rows;
    };
    // Merging adds up the counts and keeps everything else from the first option of a title. In
    // the first case 3 + 2 gives 5, and isSame stays true although the second option has it false.
    // In the last case the fourth option joins the first row, although other rows lie between: the
    // count becomes 0 + 2 = 2, while isUsed stays false even though the merged option is used.
    const Case cases[] = {
        {"an exchange of 3 then an installation elsewhere of 2",
         {{"LED 9W", true, true, false, 3, Origin::fromExistingMeasureWithSameHash, "M1", 20, 8},
          {"LED 9W", true, false, false, 2, Origin::fromUsedInOtherMeasure, "M2", 30, 9}},
         {{"LED 9W", 5, true, true, false, Origin::fromExistingMeasureWithSameHash, "M1", 20}}},
        {"an automatic item after an exchange of its title adds nothing",
         {{"LED 9W", true, true, false, 3, Origin::fromExistingMeasureWithSameHash, "M1", 20, 8},
          {"LED 9W", false, false, true, 0, Origin::fromExistingMeasureAutoItem, "M3", 11, 4}},
         {{"LED 9W", 3, true, true, false, Origin::fromExistingMeasureWithSameHash, "M1", 20}}},
        {"titles compare exactly: case and blanks make new rows, in the order met",
         {{"LED 9W", false, false, true, 0, Origin::fromProgramMeasureAutoItem, "T1", 11, 4},
          {"led 9w", true, false, false, 4, Origin::fromUsedInOtherMeasure, "M2", 30, 9},
          {"LED 9W ", true, false, false, 1, Origin::fromUsedInOtherMeasure, "M4", 31, 9},
          {"LED 9W", true, false, false, 2, Origin::fromUsedInOtherMeasure, "M5", 32, 9}},
         {{"LED 9W", 2, false, false, true, Origin::fromProgramMeasureAutoItem, "T1", 11},
          {"led 9w", 4, true, false, false, Origin::fromUsedInOtherMeasure, "M2", 30},
          {"LED 9W ", 1, true, false, false, Origin::fromUsedInOtherMeasure, "M4", 31}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TReplacementOptionList list;
        for (const Option& option : c.options)
            AddLikeABuilder(list, option);
        // Must stop the test on a wrong count, because the loop reads the list at every expected
        // index.
        ASSERT_EQ(list.Count(), int(c.rows.size()));
        for (size_t i = 0; i < c.rows.size(); ++i) {
            const TViewModelReplacementTableData& row = *list.Items()[i];
            const Expected& expected = c.rows[i];
            EXPECT_EQ(row.title, QString::fromUtf8(expected.title));
            EXPECT_EQ(row.useCount, expected.useCount);
            EXPECT_EQ(row.isUsed, expected.isUsed);
            EXPECT_EQ(row.isSame, expected.isSame);
            EXPECT_EQ(row.isMatch, expected.isMatch);
            EXPECT_EQ(row.itemType, expected.origin);
            EXPECT_EQ(row.measureID, QString::fromUtf8(expected.measureID));
            EXPECT_EQ(row.UnitCost, expected.unitCost);
        }
    }

    TReplacementOptionList list;
    AddLikeABuilder(list, {"A", false, false, false, 1, Origin::fromCatalog, "", 1, 1});
    // Taking the rows has to clear the remembered titles along with the rows. If "A" were still
    // known, the AddOption below would merge and return null instead of a new row.
    TReplacementOptionList::Rows taken = list.TakeRows();
    EXPECT_EQ(taken.size(), 1u);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_NE(list.AddOption(QStringLiteral("A"), false, false, false, 1), nullptr); // a fresh list after TakeRows
}

TEST(InventoryViewModels, SearchTextsOfOptionsAndExistingItems)
{
    struct Case {
        bool isUsed, isSame, isMatch;
        const char* text;
    };
    // The flag words follow the title in the fixed order used, same, match, each after one blank,
    // and a false flag leaves no gap: used and match without same give "LED Troffer used match".
    const Case cases[] = {
        {true, true, true, "LED Troffer used same match"}, {false, false, false, "LED Troffer"},
        {true, true, false, "LED Troffer used same"},      {false, false, true, "LED Troffer match"},
        {true, false, true, "LED Troffer used match"},     {false, true, false, "LED Troffer same"},
    };
    for (const Case& c : cases) {
        TViewModelReplacementTableData option;
        option.title = QStringLiteral("LED Troffer");
        option.isUsed = c.isUsed;
        option.isSame = c.isSame;
        option.isMatch = c.isMatch;
        EXPECT_EQ(TViewModelAddItems::ReplacementOptionSearchText(option), QString::fromUtf8(c.text));
    }

    // The group stores pointers to these items, so they are declared before it and outlive it.
    TIBF_AreaItem first, second;
    first.SetName(QStringLiteral("T8 Fixture"));
    second.SetName(QStringLiteral("Other name"));
    TUniqueAreaItem group(QStringLiteral("H"), 0, 0);
    group.areaItems << &first << &second;
    // Only the first item's name counts; "Other name" does not appear in the text.
    EXPECT_EQ(TViewModelAddItems::ExistingItemSearchText(group), QStringLiteral("T8 Fixture"));
    // A group without items must give empty text, as there is no first item to take a name from.
    TUniqueAreaItem empty(QStringLiteral("H"), 0, 0);
    EXPECT_EQ(TViewModelAddItems::ExistingItemSearchText(empty), QString());

    // Each event reads its own kind of row only.
    auto optionRow = TAddItemSearchRow::ForOption(std::make_unique<TViewModelReplacementTableData>());
    optionRow->option->title = QStringLiteral("X");
    // This row refers to the group by pointer, whereas the option row above takes over the object
    // it is given.
    auto existingRow = TAddItemSearchRow::ForExistingItem(&group);
    EXPECT_EQ(TViewModelAddItems::DoItemLookupObjectToStringAddItemSearchRecommendation(optionRow.get()), "X");
    // Asked about the other kind of row, an event answers with empty text. Both directions are
    // checked, since each row has just one of the two pointers to read.
    EXPECT_EQ(TViewModelAddItems::DoItemLookupObjectToStringAddItemSearchExisting(optionRow.get()), QString());
    EXPECT_EQ(TViewModelAddItems::DoItemLookupObjectToStringAddItemSearchExisting(existingRow.get()), "T8 Fixture");
    EXPECT_EQ(TViewModelAddItems::DoItemLookupObjectToStringAddItemSearchRecommendation(existingRow.get()), QString());
}

TEST(InventoryViewModels, LookupKeepsRowsByTheirFlagWords)
{
    TViewModelAddItems model;
    TReplacementOptionList list;
    // The use count is 0 in every row, which shows that the word "used" in the search text comes
    // from the flag and not from the count.
    const auto add = [&](const char* title, bool used, bool same, bool match) {
        list.AddOption(QString::fromUtf8(title), used, same, match, 0);
    };
    add("LED Tube", true, true, false);
    add("LED Panel", false, false, true);
    add("Matching Lamp", false, false, false);
    add("Sensor", true, false, true);
    add("Occupancy Kit", false, false, false);
    // TakeRows leaves the list empty, so the rows belong to the model from here on.
    model.SetReplacementOptions(list.TakeRows());

    // Runs a search and collects the titles in the order the lookup returns them. It reads the
    // option of each row, so it works only while the model shows replacement options and not
    // existing items.
    const auto titles = [&](const char* search) {
        model.addItemSearchLookup->Filter(QString::fromUtf8(search));
        QStringList result;
        const auto rows = model.addItemSearchLookup->FilteredList();
        for (qsizetype i = 0; i < rows.count(); ++i)
            result << rows[i].object->option->title;
        return result;
    };
    // "match" is also part of a title: "Matching Lamp" stays, as the search compares texts.
    EXPECT_EQ(titles("match"), (QStringList{"LED Panel", "Matching Lamp", "Sensor"}));
    // Neither title contains the word, so both rows are found through their flag alone.
    EXPECT_EQ(titles("used"), (QStringList{"LED Tube", "Sensor"}));
    // Every word of the search has to occur. "Sensor used match" has the first word but not the
    // second, so it drops out.
    EXPECT_EQ(titles("used same"), (QStringList{"LED Tube"}));
    // Case and word order play no part: the text "LED Panel match" contains both words. "Matching
    // Lamp" contains "match" but not "led".
    EXPECT_EQ(titles("MATCH led"), (QStringList{"LED Panel"}));
    // An empty search keeps all rows, in the order they were added.
    EXPECT_EQ(titles(""), (QStringList{"LED Tube", "LED Panel", "Matching Lamp", "Sensor", "Occupancy Kit"}));

    // Back to existing items: the lookup lists groups by their first item's name.
    TIBF_AreaItem lamp, fan;
    lamp.SetName(QStringLiteral("Lamp used in hall"));
    fan.SetName(QStringLiteral("Fan"));
    TUniqueAreaItem lamps(QStringLiteral("H1"), 0, 0), fans(QStringLiteral("H2"), 0, 0);
    lamps.areaItems << &lamp;
    fans.areaItems << &fan;
    // Replaces the option rows. "LED Tube" and "Sensor" matched "used" before, so a count of 1
    // below also proves that they are gone.
    model.SetExistingItems({&lamps, &fans});
    model.addItemSearchLookup->Filter(QStringLiteral("used"));
    ASSERT_EQ(model.addItemSearchLookup->FilterCount(), 1);
    // Compared by address: the row leads back to the caller's own group, not to a copy.
    EXPECT_EQ(model.addItemSearchLookup->FilteredList()[0].object->existingItem, &lamps);
}

TEST(InventoryViewModels, CloneLeavesOutTaxesReferenceAndHash)
{
    // Gives the original a reference that is not null, so that the null in the clone shows the
    // field was left out.
    TIBF_AreaItem referenced;
    TViewModelReplacementTableData original;
    original.title = QStringLiteral("LED");
    original.isUsed = original.isSame = original.isMatch = true;
    // The eight amounts get the different values 1 to 8, so two fields swapped in Clone would show
    // up.
    original.UnitCost = 1;
    original.InstallationCost = 2;
    original.UnitPrice = 3;
    original.InstallationPrice = 4;
    original.MaintananceItemCost = 5;
    original.MaintananceInstalationCost = 6;
    original.MaintananceOtherCost = 7;
    original.LifetimeYears = 8;
    // Taxes and, further down, the hash get values unlike their defaults; otherwise a clone that
    // copied them would look the same as one that did not.
    original.taxMaterial = 9;
    original.taxInstallation = 10;
    original.itemType = Origin::fromProgramMeasureAutoItem;
    original.measureID = QStringLiteral("M");
    original.transformationID = QStringLiteral("T");
    original.catalogID = QUuid(QStringLiteral("{00000000-0000-0000-0000-000000000007}"));
    original.catalogClassName = QStringLiteral("Lighting");
    original.autoItemIndex = 3;
    original.needsManualDelete = true;
    original.reference = &referenced;
    original.hash = QStringLiteral("ABC");
    original.useCount = 4;

    const auto clone = TViewModelReplacementTableData::Clone(original);
    EXPECT_EQ(clone->title, original.title);
    EXPECT_TRUE(clone->isUsed && clone->isSame && clone->isMatch);
    // Listed in the order the values were assigned above, so element i must be i + 1;
    // InstallationPrice at index 3, for example, must be 4.
    const double costs[] = {clone->UnitCost,
                            clone->InstallationCost,
                            clone->UnitPrice,
                            clone->InstallationPrice,
                            clone->MaintananceItemCost,
                            clone->MaintananceInstalationCost,
                            clone->MaintananceOtherCost,
                            clone->LifetimeYears};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(costs[i], i + 1.0) << i;
    EXPECT_EQ(clone->itemType, Origin::fromProgramMeasureAutoItem);
    EXPECT_EQ(clone->measureID, original.measureID);
    EXPECT_EQ(clone->transformationID, original.transformationID);
    EXPECT_EQ(clone->catalogID, original.catalogID);
    EXPECT_EQ(clone->catalogClassName, original.catalogClassName);
    EXPECT_EQ(clone->autoItemIndex, 3);
    EXPECT_TRUE(clone->needsManualDelete);
    // The use count is copied, unlike the taxes, the reference and the hash checked next.
    EXPECT_EQ(clone->useCount, 4);
    EXPECT_EQ(clone->taxMaterial, 0);
    EXPECT_EQ(clone->taxInstallation, 0);
    EXPECT_EQ(clone->reference, nullptr);
    EXPECT_TRUE(clone->hash.isEmpty());

    // A new row starts with no use, no reference and no manual deletion. Code that fills in only
    // some fields, as AddLikeABuilder does, depends on these starting values.
    const TViewModelReplacementTableData created;
    EXPECT_FALSE(created.needsManualDelete);
    EXPECT_EQ(created.useCount, 0);
    EXPECT_EQ(created.reference, nullptr);
    EXPECT_FALSE(TViewModelNewItemOriginal().needsManualDelete);
}

// Pins three enumerations to their numbers. A constant inserted before the end, or two that change
// places, fails here even though code using the names would still compile.
TEST(InventoryViewModels, EnumerationOrdinals)
{
    struct Case {
        int ordinal, expected;
    };
    const Case cases[] = {
        {int(Origin::fromCatalog), 0},
        {int(Origin::fromExistingMeasureWithSameHash), 1},
        {int(Origin::fromExistingMeasureAutoItem), 2},
        {int(Origin::fromProgramMeasureAutoItem), 3},
        {int(Origin::fromUsedInOtherMeasure), 4},
        {int(Origin::fromFile), 5},
        {int(TViewModelNewItemOriginalType::newItemOriginalFromCatalog), 0},
        {int(TViewModelNewItemOriginalType::newItemOriginalFromFile), 1},
        {int(TViewModelNewItemOriginalType::newItemOriginalFromRecentlyUsed), 2},
        {int(TSCRecommendedItemType::ritExisting), 0},
        {int(TSCRecommendedItemType::ritAdded), 1},
        {int(TSCRecommendedItemType::ritRemoved), 2},
    };
    // The index is printed on failure, since the two numbers alone would not tell which constant
    // moved.
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].ordinal, cases[i].expected) << i;
}
