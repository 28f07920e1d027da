/*
 * Checks the rows the engine builds for each area, first from the existing items alone, then after
 * the transformations of a proposal, and finally merged across areas. A test fills a file, stores
 * measures under proposal P where it needs them, attaches the file and calculates. Initializing
 * gives only the existing rows; calculating a proposal applies its transformations to them in
 * order. The merged lists are built from the current rows, and the post-processing calls then edit
 * such a list in place, so their order matters.
 */
#include "EngineCalculationFixture.h"
#include "proposal/ProposalEngineErrors.h"

#include <gtest/gtest.h>

namespace {

// The area has to have at least one row, since the result refers to the front of the engine's own
// list. It is not a copy, so it should be fetched again once the rows are rebuilt.
TProposalViewItemData& OnlyRow(TMeasuresEngine& engine, const QString& areaID)
{
    TProposalViewItemDataList* rows = engine.GetAreaViewItemData(areaID);
    EXPECT_TRUE(rows && rows->size() == 1);
    return *rows->front();
}

} // namespace

TEST(EngineViewItems, ExistingRowsAndAreaMultiplicity)
{
    struct Case {
        std::optional<int> areaCount;
        int multiplicity;
    };
    // A missing, zero or negative area count is treated as one area; only a positive count
    // multiplies.
    for (const Case& c : {Case{std::nullopt, 1}, Case{0, 1}, Case{-2, 1}, Case{3, 3}}) {
        // A missing count is traced as -99, a label that none of the real counts uses.
        SCOPED_TRACE(c.areaCount.value_or(-99));
        FakeApplicationContext app;
        EngineFile f;
        TIBF_Area* area = f.AddArea("Hall", kAreaA, c.areaCount);
        f.AddItem(area, "Lamp", "H1", 60, 2, 4000, 1000);
        TMeasuresEngine engine;
        engine.SetFile(&f.file);
        engine.InitializeViewItemData();

        ASSERT_EQ(engine.AreaViewItemDataCollections().size(), 1u);
        EXPECT_EQ(engine.AreaViewItemDataCollections()[0]->areaMultiplicity, c.multiplicity);
        const TProposalViewItemData& row = OnlyRow(engine, kAreaA);
        // The item count covers all areas, 2 x 3 = 6 in the last case, while the energy values
        // below stay at the level of one area whatever the multiplicity.
        EXPECT_EQ(row.itemCount, 2 * c.multiplicity);
        EXPECT_EQ(row.areaMultiplicty, c.multiplicity);
        EXPECT_EQ(row.itemType, TProposalViewItemType::original);
        const TCostAndSavingsValueAfterMeasure& entry = *row.measureCostAndSavings.at(0);
        // Per single area: 0.06 kW x 3000 h x 2 and 0.06 x 1000 x 2.
        EXPECT_DOUBLE_EQ(Electricity(*entry.energyConsumptionTotalPerSingleAreaNonPeak), 360);
        EXPECT_DOUBLE_EQ(Electricity(*entry.energyConsumptionTotalPerSingleAreaInPeak), 120);
        // The two members are compared without being dereferenced. Before a measure applies they
        // are equal; after the exchange in TransformationCases they are expected to differ.
        EXPECT_EQ(entry.energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak,
                  entry.energyConsumptionTotalPerSingleAreaNonPeak);
    }
}

TEST(EngineViewItems, AreasSharingACompareIDGiveOneCollectionFromTheFirst)
{
    FakeApplicationContext app;
    EngineFile f;
    f.AddItem(f.AddArea("One", kAreaA), "Lamp", "H1", 60, 1, 1000, 0);
    // Has the same compare ID as the area before it, so its fan does not show up in any row.
    f.AddItem(f.AddArea("Two", kAreaA), "Fan", "H2", 90, 1, 1000, 0);
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    engine.InitializeViewItemData();
    ASSERT_EQ(engine.AreaViewItemDataCollections().size(), 1u);
    EXPECT_EQ(OnlyRow(engine, kAreaA).title, "Lamp");
    // Area IDs are matched case-sensitively, and an ID that is not found gives a null pointer, not
    // an empty list.
    EXPECT_EQ(engine.GetAreaViewItemData(kAreaA.toLower()), nullptr);
}

TEST(EngineViewItems, TransformationCases)
{
    FakeApplicationContext app;
    EngineFile f;
    // These defaults matter only for the added item, since the four existing ones bring their own
    // hours.
    f.file.SetDefault_Operating_Schedule(2000);
    f.file.SetDefault_Operating_ScheduleInPeak(500);
    TIBF_Area* area = f.AddArea("Hall", kAreaA);
    f.AddItem(area, "Lamp", "H1", 60, 10, 4000, 1000);
    f.AddItem(area, "Fan", "H2", 100, 4, 1000, 0);
    f.AddItem(area, "Pump", "H3", 200, 5, 1000, 0);
    f.AddItem(area, "Heater", "H4", 500, 3, 1000, 0);

    TIBF_AreaItem deemed;
    deemed.SetName("Smart strip");
    deemed.SetClassIdentifier("Plug");
    // With deemed savings the item's energy figure is the fixed amount times the count, not
    // wattage times hours.
    deemed.SetUseDeemedSavings(true);
    deemed.SetDeemedSavingElectricity(12);
    const QString deemedText = SerializeAreaItemToString(&deemed);

    auto exchange = Exchange("x1", "H1", ItemText("LED", 25), {{kAreaA, 10}});
    exchange->actionV1->unitItemCost = 20;
    exchange->actionV1->unitInstallationCost = 5;
    // One transformation for each path: counts equal to, above and below the existing 4, 5 and 3,
    // an add that is used and one whose area is switched off by the false flag. The last has the
    // type Exchange with a capital letter, which matches no known type, so the fan stays as it
    // was.
    auto first = Transformations(
        std::move(exchange), NewTransformation("c-equal", "changeCount", "hash", "H2", "", {{kAreaA, 4}}),
        NewTransformation("c-up", "changeCount", "hash", "H3", "", {{kAreaA, 8}}),
        NewTransformation("c-down", "changeCount", "hash", "H4", "", {{kAreaA, 1}}),
        Add("a1", deemedText, {{kAreaA, 3}}), Add("a-unused", deemedText, {{kAreaA, 3, false}}),
        NewTransformation("odd", "Exchange", "hash", "H2", ItemText("X", 1), {{kAreaA, 4}}));
    std::vector<std::unique_ptr<Measure>> measures;
    measures.push_back(NewMeasure("m1", std::move(first)));
    measures.push_back(NewMeasure("m2", Transformations(Exchange("x2", "H1", ItemText("Other", 5), {{kAreaA, 10}}))));
    StoreMeasures(f, std::move(measures));

    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    engine.CalculateViewItemDataForProposal("P");
    const TProposalViewItemDataList& rows = *engine.GetAreaViewItemData(kAreaA);
    ASSERT_EQ(rows.size(), 5u); // four existing rows and one used add
    EXPECT_EQ(engine.AnalyzedMeasures().size(), 2u);

    // The exchange claims the lamp; the second exchange of that hash finds nothing.
    const TProposalViewItemData& lamp = *rows[0];
    EXPECT_EQ(lamp.itemType, TProposalViewItemType::exchanged);
    EXPECT_EQ(lamp.title, "LED");
    EXPECT_EQ(lamp.originalTitle, "Lamp");
    EXPECT_EQ(lamp.transformationID, "x1");
    EXPECT_EQ(lamp.responsibleMeasureID, "m1");
    EXPECT_EQ(lamp.multiplier, 10);
    // Entry 0 is the state before the measures and entry 1 the state after m1. The exchange in m2
    // adds no entry, because the lamp is already taken.
    ASSERT_EQ(lamp.measureCostAndSavings.size(), 2u);
    const TCostAndSavingsValueAfterMeasure& after = *lamp.measureCostAndSavings[1];
    // 0.025 kW x 3000 h x 10 = 750, and 250 for the 1000 peak hours.
    EXPECT_DOUBLE_EQ(Electricity(*after.energyConsumptionTotalPerSingleAreaNonPeak), 750);
    EXPECT_DOUBLE_EQ(Electricity(*after.energyConsumptionTotalPerSingleAreaInPeak), 250);
    EXPECT_NE(after.energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak,
              after.energyConsumptionTotalPerSingleAreaNonPeak);
    EXPECT_EQ(after.itemCost, 20);
    EXPECT_EQ(after.installationCost, 5);

    // changeCount: equal only sets the multiplier; up and down become changeCount rows.
    const TProposalViewItemData& fan = *rows[1];
    EXPECT_EQ(fan.itemType, TProposalViewItemType::original);
    EXPECT_EQ(fan.multiplier, 4);
    // An equal count leaves only the entry for the existing state, so no cost or saving is
    // recorded for the fan.
    EXPECT_EQ(fan.measureCostAndSavings.size(), 1u);
    // Pump from 5 to 8 and heater from 3 to 1; the new count has to agree in the multiplier, the
    // last schedule pair and the entry after the measure.
    for (const auto& [index, count] : {std::pair{2, 8}, std::pair{3, 1}}) {
        const TProposalViewItemData& row = *rows[index];
        EXPECT_EQ(row.itemType, TProposalViewItemType::changeCount);
        EXPECT_EQ(row.multiplier, count);
        EXPECT_EQ(row.osAndCountPairs.back().count, count);
        ASSERT_EQ(row.measureCostAndSavings.size(), 2u);
        EXPECT_EQ(row.measureCostAndSavings[1]->itemCount, count);
    }
    EXPECT_DOUBLE_EQ(Electricity(*rows[2]->measureCostAndSavings[1]->energyConsumptionTotalPerSingleAreaNonPeak),
                     0.2 * 1000 * 8);

    // The deemed add: deemed savings x count, nothing in peak.
    const TProposalViewItemData& added = *rows[4];
    EXPECT_EQ(added.itemType, TProposalViewItemType::added);
    // Nothing existed before, so the count is 0 and the 3 added items appear only as the
    // multiplier. For the same reason the first cost entry already describes the added item.
    EXPECT_EQ(added.itemCount, 0);
    EXPECT_EQ(added.multiplier, 3);
    EXPECT_TRUE(added.useDeemedSavings);
    EXPECT_EQ(added.osAndCountPairs.at(0).operatingSchedule, 2000);
    const TCostAndSavingsValueAfterMeasure& deemedEntry = *added.measureCostAndSavings.at(0);
    EXPECT_DOUBLE_EQ(Electricity(*deemedEntry.energyConsumptionTotalPerSingleAreaNonPeak), 36);
    EXPECT_DOUBLE_EQ(Electricity(*deemedEntry.energyConsumptionTotalPerSingleAreaInPeak), 0);
}

TEST(EngineViewItems, ChangeCountComparesAgainstTheCountOfOneArea)
{
    FakeApplicationContext app;
    EngineFile f;
    f.AddItem(f.AddArea("Hall", kAreaA, 2), "Fan", "H2", 100, 4, 1000, 0);
    // Measures are held by unique_ptr and cannot be copied out of an initializer list, so a small
    // lambda builds the vector and returns it.
    StoreMeasures(f, [] {
        std::vector<std::unique_ptr<Measure>> m;
        m.push_back(
            NewMeasure("m", Transformations(NewTransformation("c", "changeCount", "hash", "H2", "", {{kAreaA, 4}}))));
        return m;
    }());
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    engine.CalculateViewItemDataForProposal("P");
    const TProposalViewItemData& row = OnlyRow(engine, kAreaA);
    // The row counts 4 x 2 = 8 fans, but the transformation's 4 is compared with the 4 of a single
    // area. They are equal, so the row stays original; a comparison with 8 would have made it a
    // changeCount row.
    EXPECT_EQ(row.itemCount, 8);
    EXPECT_EQ(row.itemType, TProposalViewItemType::original);
    EXPECT_EQ(row.multiplier, 4);
}

TEST(EngineViewItems, FilterModeOtherThanHashRaisesAndKeepsEarlierChanges)
{
    FakeApplicationContext app;
    EngineFile f;
    TIBF_Area* area = f.AddArea("Hall", kAreaA);
    f.AddItem(area, "Lamp", "H1", 60, 1, 1000, 0);
    f.AddItem(area, "Fan", "H2", 60, 1, 1000, 0);
    // The exchange selects by hash and is applied first; the remove then selects by
    // transformation, a mode the engine answers with an exception.
    StoreMeasures(f, [] {
        std::vector<std::unique_ptr<Measure>> m;
        m.push_back(
            NewMeasure("m",
                       Transformations(Exchange("x", "H1", ItemText("LED", 10), {{kAreaA, 1}}),
                                       NewTransformation("r", "remove", "transformation", "x", "", {{kAreaA, 1}}))));
        return m;
    }());
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    try {
        engine.CalculateViewItemDataForProposal("P");
        FAIL() << "no exception";
    } catch (const EProposalEngineError& e) {
        EXPECT_TRUE(e.Message().contains("UProposalEngine"));
    }
    // Nothing is rolled back: the exchange made before the exception is still in the rows.
    EXPECT_EQ(engine.GetAreaViewItemData(kAreaA)->at(0)->itemType, TProposalViewItemType::exchanged);
}

TEST(EngineViewItems, EnergyGettersPerItem)
{
    FakeApplicationContext app;
    EngineFile f;
    f.AddItem(f.AddArea("Hall", kAreaA), "Lamp", "H1", 60, 10, 4000, 1000);
    StoreMeasures(f, [] {
        std::vector<std::unique_ptr<Measure>> m;
        m.push_back(NewMeasure("m", Transformations(Exchange("x", "H1", ItemText("LED", 25), {{kAreaA, 10}}))));
        return m;
    }());
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    engine.CalculateViewItemDataForProposal("P");
    const TProposalViewItemData& row = OnlyRow(engine, kAreaA);
    // Values are per item and new minus existing, so the 10 lamps do not enter: 0.025 x 3000 = 75
    // against 0.06 x 3000 = 180.
    EXPECT_DOUBLE_EQ(Electricity(row.GetEnergySavingsKWh()), 75 - 180);
    EXPECT_DOUBLE_EQ(Electricity(row.GetEnergySavingsKWhInPeak()), 25 - 60);

    // Rebuilds the rows without any measure, so there is no later state to compare with and the
    // getter returns an empty result. The row is fetched anew for this check.
    engine.InitializeViewItemData();
    EXPECT_TRUE(OnlyRow(engine, kAreaA).GetEnergySavingsKWh().empty());
}

// ---------------------------------------------------------------- merged rows

TEST(EngineUniqueItems, OneExchangeInAreasOfMultiplicityOneAndThree)
{
    FakeApplicationContext app;
    EngineFile f;
    f.AddItem(f.AddArea("One", kAreaA, 1), "Lamp", "H1", 60, 4, 1000, 0);
    f.AddItem(f.AddArea("Three", kAreaB, 3), "Lamp", "H1", 60, 2, 1000, 0);
    // This lamp has the same hash as the others, but the exchange does not list its area, so it
    // remains untouched.
    f.AddItem(f.AddArea("Other", "{C3333333-3333-3333-3333-3333333333CC}", 1), "Lamp", "H1", 60, 5, 1000, 0);
    StoreMeasures(f, [] {
        std::vector<std::unique_ptr<Measure>> m;
        m.push_back(
            NewMeasure("m", Transformations(Exchange("x", "H1", ItemText("LED", 25), {{kAreaA, 4}, {kAreaB, 2}}))));
        return m;
    }());
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    engine.CalculateViewItemDataForProposal("P");

    // With false the list also holds untouched rows; with true, as used further down, only the
    // changed one is left.
    auto all = engine.GetUniqueViewItemData(false);
    ASSERT_EQ(all->items.size(), 2u);
    const TUniqueVIDItem& changed = *all->items[0];
    ASSERT_EQ(changed.occurences.size(), 2u);
    EXPECT_EQ(changed.occurences[1]->count, 2);
    // Occurrence counts are per single area, so the tripled area shows 2 and not 6. The totals
    // below apply the multiplicity.
    EXPECT_EQ(changed.occurences[1]->replaceCount, 2);
    ASSERT_EQ(changed.totalMeasureCostAndSavings.size(), 2u);
    // 4 lamps in the first area and 2 in each of three areas give 10, both before and after the
    // exchange.
    EXPECT_EQ(changed.totalMeasureCostAndSavings[1]->itemCount, 4 + 3 * 2);
    EXPECT_EQ(changed.totalMeasureCostAndSavings[0]->itemCount, 4 + 3 * 2);
    // 100 kWh for the first area and 3 x 50 for the tripled one, 250 in all.
    EXPECT_DOUBLE_EQ(Electricity(*changed.totalMeasureCostAndSavings[1]->energyConsumptionTotalPerSingleAreaNonPeak),
                     0.025 * 1000 * 4 + 3 * 0.025 * 1000 * 2);
    const TUniqueVIDItem& untouched = *all->items[1];
    EXPECT_EQ(untouched.item->itemType, TProposalViewItemType::original);
    EXPECT_EQ(untouched.occurences.size(), 1u);
    EXPECT_TRUE(untouched.totalMeasureCostAndSavings.empty());

    EXPECT_EQ(engine.GetUniqueViewItemData(true)->items.size(), 1u);

    // The untouched area joins the changed row on request.
    TUniqueVIDItem* found = engine.GetUniqueVIDItemsForTransformationAndHash(*all, "x");
    // The call returns the existing entry and extends it in place, so the reference taken earlier
    // sees the new occurrence. Its replace count is 0 because none of those 5 lamps is exchanged.
    ASSERT_EQ(found, &changed);
    ASSERT_EQ(changed.occurences.size(), 3u);
    EXPECT_EQ(changed.occurences[2]->count, 5);
    EXPECT_EQ(changed.occurences[2]->replaceCount, 0);

    // Cuts the same list down to one area: from three occurrences on the changed row, one is left.
    // It comes last because the other occurrences are gone afterwards.
    engine.PostProcessUniqueViewItemDataForAreaMeasure(*all, kAreaB);
    ASSERT_EQ(all->items.size(), 1u);
    EXPECT_EQ(all->items[0]->occurences.size(), 1u);
}

TEST(EngineUniqueItems, OccurrenceCountsRound)
{
    FakeApplicationContext app;
    EngineFile f;
    TIBF_Area* area = f.AddArea("Hall", kAreaA, 2);
    f.AddItem(area, "A", "H1", 60, 1, 1000, 0);
    f.AddItem(area, "B", "H2", 60, 1, 1000, 0);
    f.AddItem(area, "C", "H3", 60, 1, 1000, 0);
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    engine.InitializeViewItemData();
    TProposalViewItemDataList& rows = *engine.GetAreaViewItemData(kAreaA);
    // Exact halves show the rounding rule: 2.5 becomes 2 and 3.5 becomes 4, so a half goes to the
    // even neighbour.
    const std::vector<std::pair<double, int>> multipliers = {{2.5, 2}, {3.5, 4}};
    // The rows are edited directly to get fractional multipliers. Each gets its own transformation
    // ID, so they stay separate in the merged list.
    for (size_t i = 0; i < multipliers.size(); ++i) {
        rows[i]->itemType = TProposalViewItemType::exchanged;
        rows[i]->transformationID = QString("t%1").arg(i);
        rows[i]->multiplier = multipliers[i].first;
    }
    rows[2]->itemCount = 7; // untouched, multiplicity 2

    auto merged = engine.GetUniqueViewItemData(false);
    ASSERT_EQ(merged->items.size(), 3u);
    EXPECT_EQ(merged->items[0]->occurences[0]->replaceCount, 2);
    EXPECT_EQ(merged->items[1]->occurences[0]->replaceCount, 4);
    // An untouched row divides its count by the multiplicity and drops the fraction: 7 / 2 gives
    // 3, where the rounding above would give 4.
    EXPECT_EQ(merged->items[2]->occurences[0]->count, 3);
    EXPECT_EQ(merged->items[2]->occurences[0]->replaceCount, 3);
}

TEST(EngineUniqueItems, DisplayAddsUntouchedRowsWhereTheExchangeLeavesItems)
{
    FakeApplicationContext app;
    EngineFile f;
    f.AddItem(f.AddArea("One", kAreaA), "Lamp", "H1", 60, 4, 1000, 0);
    f.AddItem(f.AddArea("Two", kAreaB), "Lamp", "H1", 60, 2, 1000, 0);
    StoreMeasures(f, [] {
        std::vector<std::unique_ptr<Measure>> m;
        m.push_back(
            NewMeasure("m", Transformations(Exchange("x", "H1", ItemText("LED", 25), {{kAreaA, 4}, {kAreaB, 0}}))));
        return m;
    }());
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    engine.CalculateViewItemDataForProposal("P");
    auto merged = engine.GetUniqueViewItemData(true);
    // The list was requested with changed rows only, so the untouched row checked below comes from
    // this call.
    engine.PostProcessUniqueViewItemDataForDisplay(*merged);
    ASSERT_EQ(merged->items.size(), 2u);
    const TUniqueVIDItem& added = *merged->items[1];
    EXPECT_EQ(added.item->itemType, TProposalViewItemType::original);
    EXPECT_EQ(added.item->title, "Lamp");
    // Equals the 4 + 2 lamps of both areas, although the row's only occurrence is the second area,
    // where lamps remain.
    EXPECT_EQ(added.item->itemCount, 6);
    ASSERT_EQ(added.occurences.size(), 1u);
    EXPECT_EQ(added.occurences[0]->areaID, kAreaB);
    // The exchanged row keeps its occurrence in the second area as well, so that area now appears
    // under both rows.
    EXPECT_EQ(merged->items[0]->occurences.size(), 2u);
}
