// The add-items page's rows as plain data on hand-made area rows and a
// stand-in for the engine: texts, check box and Replace by file kind, the
// area list's tints, and the search list's limits and tints.

#include "screens/inventory/lists/AddItemsRows.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/ItemsAndOptions.h"
#include "screens/inventory/models/InventoryViewModels.h"
#include "services/UniqueAreas.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Feeds the functions that build the page's rows with data held in memory and compares the texts,
// glyphs and colours they return, with no widget involved. AreaRows supplies four area rows in a
// fixed order, which the tests address by index, and the fake answers state queries from two maps
// that a test fills before it builds the rows. The builders return plain values, so a test can
// change the source rows and build again. The source rows hold raw pointers into the fixture,
// which therefore has to outlive them.
class TFakeRowStates : public IAreaItemRowStates {
public:
    int ItemState(const TIBF_AreaItem* item) override { return itemStates.count(item) ? itemStates.at(item) : 0; }
    // The key is measure, slash, transformation, such as "m/t1", and a test must fill the map in
    // that form. A pair that was not entered gives 0, so a misspelt key looks like a target
    // without a result.
    int TargetState(const QString& measureID, const QString& transformationID) override
    {
        const auto found = targetStates.find(measureID + QLatin1Char('/') + transformationID);
        return found == targetStates.end() ? 0 : found->second;
    }
    std::map<const TIBF_AreaItem*, int> itemStates;
    std::map<QString, int> targetStates;
};

// An existing item with two options, the first with an accompanying item, and one addition.
struct AreaRows {
    // The links store the addresses of these items and the rows store the addresses of the links,
    // so a filled fixture must stay where it is.
    TIBF_AreaItem lamp;
    TIBF_AreaItem pump;
    // addLink gets options but no areaItem, because an added row has no existing item behind it.
    TAreaItemWithOptions lampLink, pumpLink, addLink;
    std::vector<std::unique_ptr<TFlattenedAreaItemsAndOptions>> flattened;

    AreaRows()
    {
        lampLink.areaItem = &lamp;
        // Both options share measure "m" and differ in the transformation, so their states can be
        // set apart as "m/t1" and "m/t2".
        for (const QString& id : {QStringLiteral("t1"), QStringLiteral("t2")}) {
            auto option = std::make_unique<TOptionalReplacement>();
            option->title = QStringLiteral("LED ") + id;
            option->responsibleMeasureID = QStringLiteral("m");
            option->transformationID = id;
            lampLink.optionalReplacements.push_back(std::move(option));
        }
        auto sensor = std::make_unique<TAssociatedItem>();
        sensor->responsibleMeasureID = QStringLiteral("m");
        sensor->transformationID = QStringLiteral("a1");
        lampLink.optionalReplacements[0]->associatedItems.push_back(std::move(sensor));
        pumpLink.areaItem = &pump;
        auto added = std::make_unique<TOptionalReplacement>();
        added->responsibleMeasureID = QStringLiteral("m");
        added->transformationID = QStringLiteral("d1");
        addLink.optionalReplacements.push_back(std::move(added));

        // The order of the Add calls fixes the indexes used by the tests: 0 lamp, 1 sensor, 2
        // pump, 3 fan. The lines after an Add fill the row just appended, through back().
        Add(TFlattenedAreaItemsAndOptionsType::isExistingWithRecommendation, QStringLiteral("Lamp"), &lampLink);
        flattened.back()->recommendationName = QStringLiteral("LED t1");
        // Set by hand and not counted from lampLink, so it has to be kept in step with the two
        // options. The text shows the count less one: 2 gives "(+1 more options)", and 1 gives no
        // such part.
        flattened.back()->recommendationCount = 2;
        flattened.back()->itemCount = 3;
        Add(TFlattenedAreaItemsAndOptionsType::isAssociated, QStringLiteral("Sensor"), &lampLink);
        Add(TFlattenedAreaItemsAndOptionsType::isExisting, QStringLiteral("Pump"), &pumpLink);
        flattened.back()->operatingSchedule = 2500;
        flattened.back()->detail = QStringLiteral("5 hp");
        Add(TFlattenedAreaItemsAndOptionsType::isAdded, QStringLiteral("Fan"), &addLink);
    }
    void Add(TFlattenedAreaItemsAndOptionsType kind, const QString& name, TAreaItemWithOptions* link)
    {
        auto row = std::make_unique<TFlattenedAreaItemsAndOptions>();
        row->kind = kind;
        row->name = name;
        row->itemLink = link;
        flattened.push_back(std::move(row));
    }
};

// "-" stands for no button at all, which keeps it apart from a button whose glyph is empty.
QString Glyph(const std::optional<TAllItemsButton>& button)
{
    return button ? button->foregroundGlyph : QStringLiteral("-");
}

} // namespace

TEST(AddItemsRows, AreaRowTextsAndButtons)
{
    AreaRows f;
    TFakeRowStates states;
    const std::vector<TAddItemsRow> rows = AreaItemRows(f.flattened, {}, states);
    ASSERT_EQ(rows.size(), 4u);
    // One row for both options: the first option's title and how many more there are.
    EXPECT_EQ(rows[0].text, QStringLiteral("Lamp"));
    EXPECT_EQ(rows[0].det1, QStringLiteral(" (+1 more options) -> LED t1"));
    EXPECT_EQ(rows[0].buttonMiddleLeft->text, QStringLiteral("This Area"));
    EXPECT_EQ(rows[0].buttonMiddleLeft->foregroundGlyph, QStringLiteral("3"));
    EXPECT_TRUE(rows[0].buttonMiddleRight->visible);
    EXPECT_EQ(rows[0].buttonMiddleRight->foregroundGlyph, QStringLiteral("Z"));
    EXPECT_EQ(rows[0].buttonRight->foregroundGlyph, QStringLiteral("#"));
    EXPECT_EQ(rows[1].text, QStringLiteral("      --Associated Measure--"));
    EXPECT_EQ(rows[1].det1, QStringLiteral("      Sensor"));
    EXPECT_EQ(rows[1].buttonMiddleLeft->foregroundGlyph, QStringLiteral("1")); // at least one
    // The schedule and the detail share one line with "  /  " between them. 2500 prints without
    // decimals, while 2500.5 further down keeps its fraction.
    EXPECT_EQ(rows[2].det2, QStringLiteral("Operating schedule: 2500 [hours/year]  /  5 hp"));
    EXPECT_FALSE(rows[2].det1.has_value());
    EXPECT_EQ(rows[3].text, QStringLiteral("--Additional Measure--"));
    EXPECT_EQ(rows[3].det1, QStringLiteral("-> Fan"));

    // The rows already built are values of their own, so these changes show only in the second
    // call's result.
    f.flattened[0]->recommendationCount = 1;
    f.flattened[2]->hasOriginalName = true;
    f.flattened[2]->originalName = QStringLiteral("Old pump");
    f.flattened[2]->operatingSchedule = 2500.5;
    const std::vector<TAddItemsRow> again = AreaItemRows(f.flattened, {}, states);
    EXPECT_EQ(again[0].det1, QStringLiteral("-> LED t1"));
    EXPECT_EQ(again[2].det1, QStringLiteral("Replaces: Old pump"));
    EXPECT_EQ(again[2].det2, QStringLiteral("Operating schedule: 2500.5 [hours/year]  /  5 hp"));
}

TEST(AddItemsRows, CheckBoxAndReplaceFollowTheFileKind)
{
    AreaRows f;
    TFakeRowStates states;
    // State 1 is drawn as "U" and 2 as "%". Lamp and pump get different values so that a mix-up of
    // rows would show.
    states.itemStates[&f.lamp] = 2;
    states.itemStates[&f.pump] = 1;
    states.targetStates[QStringLiteral("m/t1")] = 1; // the first option's target in this area
    states.targetStates[QStringLiteral("m/t2")] = 2;
    states.targetStates[QStringLiteral("m/a1")] = 2;
    struct Case {
        const char* name;
        // The cases fill this struct by position, so reordering its four flags would change what
        // each case tests without a compile error.
        TAreaItemRowModes modes;
        QStringList glyphs; // the check box per row, "-" none
        bool replaceOnPump;
    };
    // By own result, lamp 2 gives "%" and pump 1 gives "U", while the sensor row has no box
    // although its link leads to the lamp. By target, the lamp's row takes the first option, t1 =
    // 1, hence "U" and not the "%" of t2; the sensor's a1 = 2 gives "%". The fan's d1 was never
    // entered, so 0 gives a box with an empty glyph.
    const Case cases[] = {
        // A no-transformation installation file: existing rows checked by their own result.
        {"item progress", {false, true, false, true}, {"%", "-", "U", "-"}, false},
        {"item progress with recommendations", {false, true, true, true}, {"%", "-", "U", "-"}, true},
        // A transformation installation file: recommendations by their targets, none on a plain item.
        {"recommendation progress", {true, false, true, true}, {"U", "%", "-", ""}, true},
        {"assessment", {false, false, true, false}, {"-", "-", "-", "-"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<TAddItemsRow> rows = AreaItemRows(f.flattened, c.modes, states);
        QStringList glyphs;
        for (const TAddItemsRow& row : rows)
            glyphs << Glyph(row.checkbox);
        EXPECT_EQ(glyphs, c.glyphs);
        EXPECT_EQ(rows[2].buttonMiddleRight->visible, c.replaceOnPump);
        // The assessment case has no check box on the first row, so the optional must be tested
        // before it is read.
        if (rows[0].checkbox)
            EXPECT_EQ(rows[0].checkbox->backgroundGlyph, QStringLiteral("h"));
    }
}

TEST(AddItemsRows, AreaRowColours)
{
    struct Case {
        bool installer, option, done;
        TAlphaColor onTrue, onFalse;
    };
    // An option's row is green except when it is in an installer's file and not done, which makes
    // it yellow; other rows alternate white and light grey whatever the remaining flags say. For
    // options the flag changes only the alpha: 9B, or 155 of 255, on true and FF on false.
    const Case cases[] = {
        {true, true, true, 0x9B6CD468, 0xFF6CD468},   {true, true, false, 0x9BFFD777, 0xFFFFD777},
        {false, true, false, 0x9B6CD468, 0xFF6CD468}, {false, true, true, 0x9B6CD468, 0xFF6CD468},
        {true, false, true, 0xFFFFFFFF, 0xFFF5F5F5},  {false, false, false, 0xFFFFFFFF, 0xFFF5F5F5},
    };
    for (const Case& c : cases) {
        // The function takes the flag by reference and flips it on each call, which is what makes
        // neighbouring rows alternate. Two calls bring it back to true.
        bool flag = true;
        EXPECT_EQ(NextAreaItemRowColor(flag, c.option, c.installer, c.done), c.onTrue);
        EXPECT_FALSE(flag);
        EXPECT_EQ(NextAreaItemRowColor(flag, c.option, c.installer, c.done), c.onFalse);
        EXPECT_TRUE(flag);
    }

    // In an installer's file a failed recommendation has a result too: green, not yellow.
    AreaRows f;
    TFakeRowStates states;
    states.targetStates[QStringLiteral("m/a1")] = 2;
    const std::vector<TAddItemsRow> rows = AreaItemRows(f.flattened, {true, false, true, true}, states);
    EXPECT_EQ(rows[0].background.color, 0x9BFFD777u); // not done, flag true
    EXPECT_EQ(rows[1].background.color, 0xFF6CD468u); // failed counts as done, flag false
    // Two rows have flipped the flag twice, so the plain pump row is on true again and gets white.
    EXPECT_EQ(rows[2].background.color, 0xFFFFFFFFu);
    EXPECT_EQ(rows[0].background.selectedColor, 0xFFFFFABDu);
    EXPECT_EQ(rows[0].background.borderColor, 0xFFB3B3B3u);
}

TEST(AddItemsRows, SearchRowsListTheScreensRowsThenAtMost200Or201CatalogEntries)
{
    QStringList captions;
    // 250 captions are more than either list takes, so both limits take effect.
    for (int i = 0; i < 250; ++i)
        captions << QStringLiteral("Catalog %1").arg(i);

    TIBF_AreaItem item;
    item.SetName(QStringLiteral("Lamp"));
    TUniqueAreaItem group(QStringLiteral("h"), 0, 0);
    group.areaItems << &item;
    // The group holds a single item, so the "7" expected below can only come from this total and
    // not from counting the items.
    group.totalItemCount = 7;
    const std::vector<TAddItemsRow> adding = AddExistingSearchRows({&group}, captions);
    // One row for the group plus 200 catalog entries.
    ASSERT_EQ(adding.size(), 201u);
    EXPECT_EQ(adding[0].text, QStringLiteral("Lamp"));
    EXPECT_EQ(adding[0].buttonMiddleLeft->text, QStringLiteral("Used"));
    EXPECT_EQ(adding[0].buttonMiddleLeft->foregroundGlyph, QStringLiteral("7"));
    EXPECT_EQ(adding[0].buttonMiddleRight->text, QStringLiteral("This Area"));
    EXPECT_EQ(adding[0].buttonMiddleRight->foregroundGlyph, QStringLiteral("c"));
    EXPECT_FALSE(adding[0].buttonRight->visible);
    EXPECT_EQ(adding[1].text, QStringLiteral("Catalog 0"));
    EXPECT_EQ(adding[1].buttonMiddleLeft->foregroundGlyph, QStringLiteral("0"));
    EXPECT_EQ(adding[0].background.color, 0xFFFFFFFFu);
    EXPECT_EQ(adding[1].background.color, 0xFFF5F5F5u);

    TViewModelReplacementTableData match, used;
    match.title = QStringLiteral("Automatic");
    match.isMatch = true;
    used.title = QStringLiteral("LED");
    used.useCount = 12;
    const std::vector<TAddItemsRow> recommending = RecommendSearchRows({&used, &match}, captions);
    // Two replacement rows plus 201 catalog entries, one more than when adding: the last caption
    // is number 200, at index 2 + 200 = 202.
    ASSERT_EQ(recommending.size(), 203u);
    // The rows keep the order they were passed in; the match is second and is not moved to the
    // top.
    EXPECT_EQ(recommending[0].buttonMiddleLeft->foregroundGlyph, QStringLiteral("12"));
    EXPECT_EQ(recommending[0].buttonMiddleRight->text, QStringLiteral("Replace"));
    EXPECT_EQ(recommending[0].buttonMiddleRight->backgroundGlyphColor, 0xFF287D25u);
    EXPECT_EQ(recommending[0].background.color, 0xFFFFFFFFu);
    EXPECT_EQ(recommending[1].background.color, 0xFF6CD468u); // a match, on the second row's flag
    // The green row used up a turn of the flag as well, so the first catalog row is back on white.
    EXPECT_EQ(recommending[2].background.color, 0xFFFFFFFFu);
    EXPECT_EQ(recommending.back().text, QStringLiteral("Catalog 200"));
}
