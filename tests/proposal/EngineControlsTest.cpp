/*
 * Checks how control items lower the energy use of the rows they act on, how they are flagged when
 * appended, and how they count at the largest int quantity. The ControlCatalog fixture first makes
 * the class "Sensor" a control through a local database, since the class registry is filled from
 * there. Each test then puts measures into a file, binds an engine to it with SetFile and reads
 * back rows, transformations or results. Rows and result projections are read only after the
 * calculation calls have run.
 */
#include "EngineCalculationFixture.h"
#include "TempDocuments.h"
#include "model/LocalDatabase.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal_dto/DocumentText.h"
#include "services/ClassMappingHelpers.h"

#include <gtest/gtest.h>

namespace {

// A database whose catalog marks the class "Sensor" as a control, with the
// class registry rebuilt from it; the registry is emptied again afterwards.
class ControlCatalog : public ::testing::Test {
protected:
    // The mapping has to be saved, and the database set as the local one, before Initialize, or
    // the registry would not learn about "Sensor".
    void SetUp() override
    {
        SetLocalDatabase(&db);
        auto* module = new TIBF_AreaItemClassMappingModule;
        module->SetMappingModule(QStringLiteral("Controls"));
        auto* row = new TIBF_AreaItemClassMapping;
        row->SetClassIdentifier(QStringLiteral("Sensor"));
        row->SetIsControl(true);
        module->ClassMappings().Add(row);
        db.ObjectManager()->Save(module);
        db.ClearObjectManager(); // the registry reads the rows back from the file
        AreaItemClassMappings().Initialize();
    }
    void TearDown() override
    {
        // The database is detached before the registry is rebuilt, so the rebuild finds no
        // "Sensor" row to carry into later tests.
        SetLocalDatabase(nullptr);
        AreaItemClassMappings().Initialize();
    }

    TempDocuments documents;
    TLocalDatabase db;
    FakeApplicationContext app;
};

// Builds an added Sensor item, one unit in kAreaA, with a single control target. The filter picks
// the row to reduce: by item hash for "hash", and for any other mode by the id of a
// transformation.
std::unique_ptr<TransformationV1> AddControl(const QString& id, double percentage, const QString& filterMode,
                                             const QString& filterValue)
{
    auto t = Add(id, ItemText("Sensor " + id, 1, 0, 0, 0, "Sensor"), {{kAreaA, 1}});
    auto controlTarget = std::make_unique<ControlTarget>();
    controlTarget->controlSavingsPercentage = percentage;
    // Differs from the area the target sits in, which lets the first test see the calculation
    // replace it.
    controlTarget->areaCompareID = "elsewhere";
    controlTarget->filter = std::make_unique<Filter>();
    controlTarget->filter->filterMode = filterMode;
    if (filterMode == "hash")
        controlTarget->filter->filterHash = filterValue;
    else
        controlTarget->filter->transformationID = filterValue;
    t->actionV1->targets[0]->controlTargets.push_back(std::move(controlTarget));
    return t;
}

} // namespace

TEST_F(ControlCatalog, ControlsReduceTheControlledRowOneAfterAnother)
{
    ASSERT_TRUE(TAreaItemClassMappingHelper::IsControl(QStringLiteral("Sensor")));
    EngineFile f;
    // The fan's expected 200 per year rests on this default schedule: 0.2 kW x 1000 h.
    f.file.SetDefault_Operating_Schedule(1000);
    // 0.1 kW x 4000 h: 400 per year in the area.
    f.AddItem(f.AddArea("Hall", kAreaA), "Lamp", "H1", 100, 1, 4000, 0);
    std::vector<std::unique_ptr<Measure>> measures;
    measures.push_back(
        NewMeasure("m",
                   Transformations(AddControl("s1", 25, "hash", "H1"), AddControl("s2", 50, "hash", "H1"),
                                   Add("fan", ItemText("Fan", 200), {{kAreaA, 1}}),
                                   AddControl("s3", 10, "transformation", "fan"))));
    StoreMeasures(f, std::move(measures));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    engine.CalculateViewItemDataForProposal("P");

    const TProposalViewItemDataList& rows = *engine.GetAreaViewItemData(kAreaA);
    // The original lamp comes first, then one row for each of the four transformations, in the
    // order they were listed.
    ASSERT_EQ(rows.size(), 5u);
    const TProposalViewItemData& lamp = *rows[0];
    const TProposalViewItemData& first = *rows[1];
    const TProposalViewItemData& second = *rows[2];
    const TProposalViewItemData& fan = *rows[3];
    const TProposalViewItemData& third = *rows[4];
    EXPECT_TRUE(first.isControl);
    EXPECT_FALSE(fan.isControl);
    // The 25 given to AddControl belongs to the control target; the row's own proposal figure is
    // expected to be infinite.
    EXPECT_TRUE(std::isinf(first.controlSavingsPercentageProposal));
    ASSERT_EQ(first.controlTargets.size(), 1u);
    EXPECT_EQ(first.controlTargets[0]->areaCompareID, kAreaA); // rewritten to the target's area

    // The second control works on what the first one left: 25 % of 400 is 100, then 50 % of the
    // remaining 300 is 150, not 200.
    EXPECT_DOUBLE_EQ(Electricity(*first.measureCostAndSavings.back()->energySavingsTotalForControlNonPeak), 100);
    EXPECT_DOUBLE_EQ(Electricity(*second.measureCostAndSavings.back()->energySavingsTotalForControlNonPeak), 150);
    // The lamp's entry for the measure shares its after-control figures with its totals.
    ASSERT_EQ(lamp.measureCostAndSavings.size(), 2u);
    const TCostAndSavingsValueAfterMeasure& reduced = *lamp.measureCostAndSavings[1];
    EXPECT_EQ(reduced.responsibleMeasureID, "m");
    // 400 less 100 and 150 leaves 150.
    EXPECT_DOUBLE_EQ(Electricity(*reduced.energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak), 150);
    EXPECT_DOUBLE_EQ(Electricity(*reduced.energyConsumptionTotalPerSingleAreaNonPeak), 150);
    EXPECT_EQ(lamp.itemType, TProposalViewItemType::original);

    // A control naming a transformation finds the added row: 0.2 kW x 1000 h, 10 %.
    EXPECT_DOUBLE_EQ(Electricity(*third.measureCostAndSavings.back()->energySavingsTotalForControlNonPeak), 20);
    EXPECT_DOUBLE_EQ(
        Electricity(*fan.measureCostAndSavings[0]->energyConsumptionTotalPerSingleAreaAfterControlSavingsNonPeak), 180);
    // Unlike the lamp, the added fan keeps its uncontrolled 200 as the total; only the
    // after-control figure drops by 20 to 180.
    EXPECT_DOUBLE_EQ(Electricity(*fan.measureCostAndSavings[0]->energyConsumptionTotalPerSingleAreaNonPeak), 200);
}

TEST_F(ControlCatalog, AppendedControlItemsMarkTheirAction)
{
    EngineFile f;
    f.file.SetFileMeasures(QStringLiteral(R"({"items":[{"id":"m"}]})"));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    const QString sensor = engine.AppendAddItem(ItemText("Sensor", 1, 0, 0, 0, "Sensor"), "m");
    const QString lamp = engine.AppendAddItem(ItemText("Lamp", 1), "m");
    EXPECT_TRUE(engine.GetTransformation("m", sensor)->actionV1->isControl);
    // The catalog row sets only the control flag, yet the network flag is expected along with it.
    EXPECT_TRUE(engine.GetTransformation("m", sensor)->actionV1->isNetworkControl);
    EXPECT_FALSE(engine.GetTransformation("m", lamp)->actionV1->isControl);
}

// A control counted the most (2147483647) in an area of 12 over lamps
// counted the most: its Qty and its result are whole (32-bit products went
// negative).
TEST_F(ControlCatalog, ControlCountedTheMostGivesWholeFigures)
{
    constexpr int kLargest = 2147483647;
    EngineFile f;
    // 0.1 kW x 4000 h per lamp.
    f.AddItem(f.AddArea("Hall", kAreaA, 12), "Lamp", "H1", 100, kLargest, 4000, 0);
    auto control = AddControl("s", 50, "hash", "H1");
    // AddControl fixes the count at 1, so it is raised here, before the measure takes ownership.
    control->actionV1->targets[0]->count = kLargest;
    std::vector<std::unique_ptr<Measure>> measures;
    measures.push_back(NewMeasure("m", Transformations(std::move(control))));
    StoreMeasures(f, std::move(measures));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);

    // The lamps (without options) and the sensor added beside them.
    const auto view = engine.CollectItemsAndReplacementOptionsForFile(true, "P", false);
    ASSERT_EQ(view->itemsAndOptions.size(), 2u);
    // 12 x 2147483647 is 25769803764, beyond 32 bits; the LL literal makes the expected product
    // 64-bit too.
    EXPECT_EQ(view->itemsAndOptions[1]->GetTotalInstanceCount(0), 12LL * kLargest);

    engine.CalculateViewItemDataForProposal("P");
    engine.CalculateSavingsAndCost("P");
    const ProposalResultProjections& result = engine.ResultProjection();
    const ProposalResultProjectionToUniqueItem* sensor = nullptr;
    for (const auto& item : result.uniqueItemProjections)
        if (item->name == "Sensor s")
            sensor = item.get();
    ASSERT_NE(sensor, nullptr);
    EXPECT_EQ(sensor->count, 12LL * kLargest);
    // The written document must carry all the digits as well. The comma in the searched text rules
    // out a longer number that merely starts the same way.
    EXPECT_TRUE(qern::dto::WriteDocument(result).contains(QStringLiteral("\"count\":25769803764,")));
}
