// The proposed-item rows without widgets, on a hand-built view of the file:
// one item with three options in two areas (multiplicities 2 and 1) whose
// first option brings an associated item, and one item with a single
// option. Order, names, quantities, fills and use flags; the class filter;
// the radio choice within an item; money and number texts.

#include "screens/proposals/items/ProposedItemRows.h"
#include "proposal/ItemsAndOptions.h"
#include "screens/proposals/items/ProposedItemsModel.h"
#include "screens/proposals/page/ProposalDTOs.h"
#include "screens/proposals/page/ProposalNumbers.h"

#include <QBrush>
#include <QLocale>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// Builds a small proposal file in memory, turns it into row groups and checks the rows, cell texts
// and number helpers against worked figures. HandBuiltItems puts the file together from Option,
// Entry and AssociatedEntry; Rows runs it through BuildProposedItemGroups and hands the rows to
// the tests by number. The tests read a row either directly or as the table model or
// ProposedItemCellText shows it. Tests that compare money texts hold a PinnedLocale, which
// switches the process-wide default locale and puts the old one back when it goes out of scope, so
// no test leaves its locale to the next.
struct PinnedLocale {
    // A default-constructed QLocale is the current default, and members are initialised before the
    // constructor body runs, so this holds the locale from before the switch.
    QLocale previous;
    PinnedLocale() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~PinnedLocale() { QLocale::setDefault(previous); }
};

// Only the title, class and material cost differ between options. Labor cost, prices and taxes are
// the same for all, so the expected money of a row follows from one number: a material cost of 20
// gives a cost total of 20 + 4 = 24.
std::unique_ptr<TOptionalFileReplacementSimilarityItem> Option(const QString& title, const QString& classIdentifier,
                                                               double costMaterial)
{
    auto option = std::make_unique<TOptionalFileReplacementSimilarityItem>();
    option->title = title;
    option->classIdentifier = classIdentifier;
    option->costMaterial = costMaterial;
    option->costLabor = 4;
    option->priceMaterial = 10;
    option->priceLabor = 5;
    option->taxMaterial = 1;
    option->taxInstallation = 0.5;
    option->fundingSourceName = QStringLiteral("Source 1");
    return option;
}

// The option's entry in one area.
std::unique_ptr<TOptionalFileReplacementSimilarityInstanceItem> Entry(const QString& areaID, int multiplicity,
                                                                      int count, bool used, const QString& measureID)
{
    auto entry = std::make_unique<TOptionalFileReplacementSimilarityInstanceItem>();
    entry->areaID = areaID;
    entry->areaMultiplicity = multiplicity;
    entry->count = count;
    entry->usedInProposal = used;
    entry->responsibleMeasureID = measureID;
    // Derived from the measure, so entries of different options differ in both IDs: "M1" gives
    // "T-M1".
    entry->transformationID = QStringLiteral("T-") + measureID;
    return entry;
}

// Carries the fixed IDs "M0" and "A0", the same pair the sensor items below are given. Change them
// together, or the entries and the item would describe different associations.
std::unique_ptr<TAssociationSimilarityInstance> AssociatedEntry(const QString& areaID, int multiplicity, int count,
                                                                bool used)
{
    auto entry = std::make_unique<TAssociationSimilarityInstance>();
    entry->areaID = areaID;
    entry->areaMultiplicity = multiplicity;
    entry->count = count;
    entry->usedInProposal = used;
    entry->responsibleMeasureID = QStringLiteral("M0");
    entry->transformationID = QStringLiteral("A0");
    return entry;
}

// "T8" with the options "LED A" (class "Lamp"), "LED B" ("lamp") and
// "LED C" ("Fixture"), in "Area 1" (x2, 3 each) and "Area 2" (x1, 4 each);
// option A is used in Area 1 only and brings "Sensor" ("Sensor"), once in
// Area 1 (used) and twice in Area 2. "Exit sign" has one option ("Sign").
std::unique_ptr<TFileItemsAndOptionsForProposal> HandBuiltItems()
{
    auto items = std::make_unique<TFileItemsAndOptionsForProposal>();
    auto t8 = std::make_unique<TFileItemWithOptions>();
    t8->areaItemTitle = QStringLiteral("T8");
    t8->similarityGroup->items.push_back(Option(QStringLiteral("LED A"), QStringLiteral("Lamp"), 20));
    t8->similarityGroup->items.push_back(Option(QStringLiteral("LED B"), QStringLiteral("lamp"), 21));
    t8->similarityGroup->items.push_back(Option(QStringLiteral("LED C"), QStringLiteral("Fixture"), 22));
    auto sensor = std::make_unique<TAssociationSimilarityItem>();
    sensor->title = QStringLiteral("Sensor");
    sensor->classIdentifier = QStringLiteral("Sensor");
    sensor->costMaterial = 30;
    sensor->taxMaterial = 2;
    sensor->measureID = QStringLiteral("M0");
    sensor->transformationID = QStringLiteral("A0");
    // Hung on the first option, LED A. The sensor's fields are set before this, because the local
    // pointer is null after the move.
    t8->similarityGroup->items[0]->associatedItems.push_back(std::move(sensor));
    // The three numbers are all int and filled by position, so swapping two of them still compiles
    // and only shows up as wrong quantities.
    const struct {
        QString id;
        int multiplicity, count, sensors;
        bool used;
    } areas[] = {{QStringLiteral("Area 1"), 2, 3, 1, true}, {QStringLiteral("Area 2"), 1, 4, 2, false}};
    for (const auto& area : areas) {
        auto instance = std::make_unique<TOptionalFileReplacementSimilarityInstance>();
        instance->areaID = area.id;
        // q follows the order of the options in the similarity group: entry 0 with "M0" belongs to
        // LED A, 1 with "M1" to LED B, 2 with "M2" to LED C. The test on instances relies on this
        // order.
        for (int q = 0; q < 3; ++q)
            instance->items.push_back(
                Entry(area.id, area.multiplicity, area.count, q == 0 && area.used, QStringLiteral("M%1").arg(q)));
        // Entry 0 is LED A's, so the sensor sits under the same option here as in the group, and
        // it takes over the area's use flag.
        instance->items[0]->associatedItems.push_back(
            AssociatedEntry(area.id, area.multiplicity, area.sensors, area.used));
        t8->similarityInstances.push_back(std::move(instance));
    }
    items->itemsAndOptions.push_back(std::move(t8));

    auto sign = std::make_unique<TFileItemWithOptions>();
    sign->similarityGroup->items.push_back(Option(QStringLiteral("Exit sign"), QStringLiteral("Sign"), 50));
    auto instance = std::make_unique<TOptionalFileReplacementSimilarityInstance>();
    instance->areaID = QStringLiteral("Area 2");
    // Present in one area only, once and used, so its expected quantity is 1 x 1 = 1.
    instance->items.push_back(Entry(QStringLiteral("Area 2"), 1, 1, true, QStringLiteral("M9")));
    sign->similarityInstances.push_back(std::move(instance));
    items->itemsAndOptions.push_back(std::move(sign));
    return items;
}

// The items are declared first, so they are ready when the constructor body builds the groups, and
// they are destroyed after the groups. Keep this order: rows that refer to the items must not
// outlive them.
struct Rows {
    std::unique_ptr<TFileItemsAndOptionsForProposal> items = HandBuiltItems();
    TProposalDTOs dtos;
    Rows() { dtos.SetProposedItemGroups(BuildProposedItemGroups(*items)); }
    // Passes on null when no row has that number under the filter. Tests that dereference the
    // result therefore use only numbers that exist in the built file.
    TProposalItemCostDTO* Row(int row, const QStringList& filter = {}) const
    {
        return dtos.GetProposalItemCostDTOByRow(row, filter);
    }
};

TEST(ProposedItemRows, ListEachItemsOptionsThenItsAssociatedItems)
{
    PinnedLocale locale;
    Rows rows;
    ASSERT_EQ(rows.dtos.ProposedItemGroups().size(), 3u); // T8, its sensor, the sign
    // An assertion that stops the test, because the loop below dereferences rows 0 to 4.
    ASSERT_EQ(rows.dtos.GetTotalItemCostOptionsCount({}), 5);
    TProposedItemsModel model(QIcon(), nullptr);
    // The model fetches rows through this callback and is told their number separately. The lambda
    // holds rows by reference, so rows has to be declared before the model.
    model.SetRowSource([&rows](int row) { return rows.Row(row); });
    model.SetRowCount(5);

    // The values have alpha first, and fromRgba keeps it where the plain QColor constructor would
    // drop it. Strong and pale are one colour at different alpha: FF is 1.0, 4F is 79 / 255, about
    // 0.31.
    const QColor strong = QColor::fromRgba(0xFFFFD777);
    const QColor pale = QColor::fromRgba(0x4FFFD777);
    const QColor associated = QColor::fromRgba(0xFFFFFABD);
    // Quantity is count times multiplicity, summed over the areas whether or not the option is
    // used there: 3 x 2 + 4 x 1 = 10. One area in use is enough to check a row, as LED A shows. An
    // empty fill means the cell must have no background at all.
    const struct {
        QString name;
        int quantity;
        bool use;
        std::optional<QColor> fill;
    } expected[] = {
        {"LED A", 3 * 2 + 4 * 1, true, strong}, {"(optional) LED B", 10, false, pale},
        {"(optional) LED C", 10, false, pale},  {"   (associated) Sensor", 1 * 2 + 2 * 1, true, associated},
        {"Exit sign", 1, true, std::nullopt},
    };
    for (int r = 0; r < 5; ++r) {
        SCOPED_TRACE(r);
        const TProposalItemCostDTO& row = *rows.Row(r);
        // The "(optional)" and "(associated)" prefixes belong to the cell text; proposedItemName
        // holds the plain name, as the filter test reads it.
        EXPECT_EQ(model.index(r, colProposedItemName).data().toString(), expected[r].name);
        EXPECT_EQ(model.index(r, colProposedItemQuantity).data().toString(), QString::number(expected[r].quantity));
        EXPECT_EQ(row.use, expected[r].use);
        EXPECT_EQ(row.wasUsed, expected[r].use);
        const QVariant background = model.index(r, colCostTotal).data(Qt::BackgroundRole);
        ASSERT_EQ(background.isValid(), expected[r].fill.has_value());
        if (const std::optional<QColor>& fill = expected[r].fill) {
            // Colour and alpha are compared apart, since rgb() ignores alpha. The cell shows 0.3
            // of the fill's alpha: 0.3 for strong and about 0.09 for pale, far enough apart for
            // the 0.01 tolerance to tell them.
            const QColor shown = background.value<QBrush>().color();
            EXPECT_EQ(shown.rgb(), fill->rgb());
            EXPECT_NEAR(shown.alphaF(), fill->alphaF() * 0.3, 0.01);
        }
    }
    // Each option row holds its entries of both areas; the associated row the
    // sensor's entries.
    EXPECT_EQ(rows.Row(1)->instances.size(), 2u);
    EXPECT_EQ(rows.Row(1)->instances[1]->areaID, "Area 2");
    EXPECT_EQ(rows.Row(1)->instances[0]->responsibleMeasureID, "M1");
    ASSERT_EQ(rows.Row(3)->associatedInstances.size(), 2u);
    EXPECT_TRUE(rows.Row(3)->isAssociatedItem);
    EXPECT_EQ(rows.Row(3)->associatedInstances[1]->count, 2);

    // Money: price 10 + 5, taxes 1 + 0.5; cost 20 + 4.
    const QStringList money = {"$10.00", "$5.00", "$1.50", "$16.50", "$20.00", "$4.00", "$24.00"};
    // Needs the columns from the material price to the total cost to be seven consecutive values
    // in the list's order. A column added between them would read past the end of the list.
    for (int column = colPriceMaterial; column <= colCostTotal; ++column)
        EXPECT_EQ(model.index(0, column).data().toString(), money[column - colPriceMaterial]) << column;
    EXPECT_EQ(model.headerData(colPriceMaterial, Qt::Horizontal).toString(), "Material");
    EXPECT_EQ(model.headerData(colCostTotal, Qt::Horizontal).toString(), "Total");
    EXPECT_FALSE(model.flags(model.index(0, 3)) & Qt::ItemIsEditable);
}

TEST(ProposedItemRows, FilterCountsOnlyMatchingRowsIgnoringCase)
{
    Rows rows;
    // Options of one item in two classes: only the matching ones show.
    const QStringList lamps = {"LAMP"};
    // An associated row is matched by its own class: the sensor is left out although LED A, which
    // brings it, matches.
    EXPECT_EQ(rows.dtos.GetTotalItemCostOptionsCount(lamps), 2);
    EXPECT_EQ(rows.Row(0, lamps)->proposedItemName, "LED A");
    EXPECT_EQ(rows.Row(1, lamps)->proposedItemName, "LED B");
    // A number past the last matching row, or below zero, gives null and is not moved to the
    // nearest row.
    EXPECT_EQ(rows.Row(2, lamps), nullptr);
    EXPECT_EQ(rows.Row(-1, lamps), nullptr);

    // Row numbers count matching rows only. Here the unfiltered rows 2, 3 and 4 become 0, 1 and 2,
    // so row 1 is the sensor.
    const QStringList others = {"fixture", "SENSOR", "Sign"};
    EXPECT_EQ(rows.dtos.GetTotalItemCostOptionsCount(others), 3);
    EXPECT_EQ(rows.Row(1, others)->proposedItemName, "Sensor");
    // Back to no filter: every row again.
    EXPECT_EQ(rows.dtos.GetTotalItemCostOptionsCount({}), 5);
    EXPECT_EQ(rows.Row(4)->proposedItemName, "Exit sign");
    EXPECT_EQ(rows.Row(5), nullptr);
}

TEST(ProposedItemRows, OptionsCheckLikeARadioChoiceAndAssociatedRowsAlone)
{
    Rows rows;
    // T8's three options share group 0, while its sensor has group 1 to itself. That is why
    // checking an option below clears its siblings and leaves the sensor as it was.
    EXPECT_EQ(rows.dtos.GetOptionsGroupByOption(rows.Row(2)), rows.dtos.ProposedItemGroups()[0].get());
    EXPECT_EQ(rows.dtos.GetOptionsGroupByOption(rows.Row(3)), rows.dtos.ProposedItemGroups()[1].get());
    TProposalItemCostDTO unknown;
    EXPECT_EQ(rows.dtos.GetOptionsGroupByOption(&unknown), nullptr);

    rows.dtos.UseOption(*rows.Row(2));
    EXPECT_FALSE(rows.Row(0)->use);
    EXPECT_FALSE(rows.Row(1)->use);
    EXPECT_TRUE(rows.Row(2)->use);
    EXPECT_TRUE(rows.Row(3)->use); // the associated row keeps its own
    // Unchecking puts no other option in its place, so the item may end up with none in use; row 0
    // is checked for that further down.
    TProposalDTOs::UnuseOption(*rows.Row(2));
    EXPECT_FALSE(rows.Row(2)->use);
    TProposalDTOs::UnuseOption(*rows.Row(3));
    EXPECT_FALSE(rows.Row(3)->use);
    EXPECT_FALSE(rows.Row(0)->use);
    EXPECT_TRUE(rows.Row(0)->wasUsed); // as built, for the write-back
}

// Quantities of the largest counts a count box takes (2147483647) in an area
// count and a target's count, summed over the areas: whole, never wrapped.
TEST(ProposedItemRows, QuantitiesOfTheLargestCountsAreWhole)
{
    // The + 3 and + 2 come from the hall, 1 x 3 and 1 x 2. The expected values are computed in 64
    // bits, as int would overflow. The first case's sensor fits an int until the hall is added,
    // 2147483647 + 2, so it tests the sum; the others already pass the limit in the product, such
    // as 12 x 2147483647.
    constexpr int kLargest = 2147483647;
    const struct {
        int multiplicity, count, sensors;
        qint64 quantity, sensorQuantity;
    } cases[] = {
        {kLargest, 8, 1, 8LL * kLargest + 3, qint64(kLargest) + 2},
        {12, kLargest, kLargest, 12LL * kLargest + 3, 12LL * kLargest + 2},
    };
    for (const auto& c : cases) {
        auto items = std::make_unique<TFileItemsAndOptionsForProposal>();
        auto troffer = std::make_unique<TFileItemWithOptions>();
        troffer->similarityGroup->items.push_back(Option(QStringLiteral("LED troffer"), QStringLiteral("Lamp"), 20));
        auto sensor = std::make_unique<TAssociationSimilarityItem>();
        sensor->title = QStringLiteral("Sensor");
        sensor->measureID = QStringLiteral("M0");
        sensor->transformationID = QStringLiteral("A0");
        troffer->similarityGroup->items[0]->associatedItems.push_back(std::move(sensor));
        // The classroom, and a plain area with 3 troffers and 2 sensors.
        for (const auto& [area, multiplicity, count, sensors] :
             {std::tuple{QStringLiteral("Classroom"), c.multiplicity, c.count, c.sensors},
              std::tuple{QStringLiteral("Hall"), 1, 3, 2}}) {
            auto instance = std::make_unique<TOptionalFileReplacementSimilarityInstance>();
            instance->areaID = area;
            instance->items.push_back(Entry(area, multiplicity, count, true, QStringLiteral("M0")));
            instance->items[0]->associatedItems.push_back(AssociatedEntry(area, multiplicity, sensors, true));
            troffer->similarityInstances.push_back(std::move(instance));
        }
        items->itemsAndOptions.push_back(std::move(troffer));
        TProposalDTOs dtos;
        dtos.SetProposedItemGroups(BuildProposedItemGroups(*items));
        ASSERT_EQ(dtos.GetTotalItemCostOptionsCount({}), 2);
        // QString::number writes plain digits, so the cell is expected without group separators.
        EXPECT_EQ(ProposedItemCellText(*dtos.GetProposalItemCostDTOByRow(0, {}), colProposedItemQuantity),
                  QString::number(c.quantity));
        EXPECT_EQ(ProposedItemCellText(*dtos.GetProposalItemCostDTOByRow(1, {}), colProposedItemQuantity),
                  QString::number(c.sensorQuantity));
    }
}

TEST(ProposalNumbers, TextsThatAreNoFiniteNumberCountAsZero)
{
    // Spaces around a number are accepted, but a comma is not a decimal sign: "1,5" gives neither
    // 1.5 nor 15. "1e999" and the 400 nines are well-formed but too large for a double, and they
    // count as zero just as the words for infinity do.
    const struct {
        QString text;
        double value;
    } cases[] = {
        {"12.5", 12.5},         {" 7 ", 7}, {"abc", 0}, {"", 0},     {"1,5", 0}, {"1e999", 0},
        {QString(400, '9'), 0}, {"NAN", 0}, {"INF", 0}, {"-INF", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NumberOrZero(c.text), c.value) << c.text.left(20).toStdString();
}

TEST(ProposalNumbers, MoneyTakesTheLocalesCurrencyForm)
{
    PinnedLocale locale;
    EXPECT_EQ(FormatMoney(1234.5), "$1,234.50");
    EXPECT_EQ(FormatMoney(0), "$0.00");
    // Changed in the middle of the test to show that the default locale is read on each call. The
    // German form swaps the separators and puts the sign last, after a no-break space.
    // PinnedLocale still restores the locale from before the test.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(FormatMoney(1234.5), QStringLiteral("1.234,50\u00A0€"));
}

} // namespace
