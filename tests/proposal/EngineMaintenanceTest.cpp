/*
 * Checks how the engine keeps a proposal's own copies of the file's collector measures in step
 * with the collectors, and how it carries prices between proposals, picks first options and adds
 * rows for transformations that have no area target. The tests up to the last follow one path:
 * collectors are stored on an in-memory file as text, the engine is given the file, AddProposal
 * makes the copies, one side is changed, and a single maintenance call is judged by its effect on
 * both. A copy is tied to its collector by collectorMeasureID, and its transformations keep the
 * collector's ids, so "T1" means something only together with a measure id. The last test starts
 * from a plain measure and compares view rows instead.
 */
#include "EngineCalculationFixture.h"

#include <gtest/gtest.h>

namespace {

// A third area beside the fixture's two. Targets name an area by this text, and several tests
// target one without adding such an area to the file.
const QString kAreaC = QStringLiteral("{C3333333-3333-3333-3333-3333333333CC}");

// Text of an item known by its hash, with no wattage or costs, for tests where it matters which
// item a transformation brings and not what it consumes. The item lives on the stack; just its
// text leaves the function.
QString HashedItem(const QString& name, const QString& hash)
{
    TIBF_AreaItem item;
    item.SetName(name);
    item.SetClassIdentifier(QStringLiteral("Lighting"));
    item.SetAreaItemHashID(hash);
    return SerializeAreaItemToString(&item);
}

// The incentive's id is built from the measure's, so "C1" carries "C1-I". That gives a test a
// known id to compare with the one in the proposal's copy.
std::unique_ptr<Measure> Collector(const QString& id, std::vector<std::unique_ptr<TransformationV1>> list)
{
    auto measure = NewMeasure(id, std::move(list));
    measure->usage = QStringLiteral("Collection");
    auto incentive = std::make_unique<ManualIncentive>();
    incentive->id = id + "-I";
    measure->manualIncentives.push_back(std::move(incentive));
    return measure;
}

// A file with the collector measures and no proposal yet.
void StoreCollectors(EngineFile& f, std::vector<std::unique_ptr<Measure>> measures)
{
    // The temporary document takes over the measures and is gone on return, leaving just their
    // text in the file. Pointers into the measures passed in are dead after this call, so tests
    // look everything up again through the engine.
    TMeasures doc;
    for (auto& m : measures)
        doc.items.push_back(std::move(m));
    f.file.SetFileMeasures(TMeasuresEngine::MeasuresToJSON(&doc));
}

// Builds the list by pushing, because a braced vector would have to copy its elements and a
// unique_ptr can't be copied. The fold runs left to right, so the collectors keep the order they
// are written in.
template <typename... T>
std::vector<std::unique_ptr<Measure>> Measures(T... m)
{
    std::vector<std::unique_ptr<Measure>> list;
    (list.push_back(std::move(m)), ...);
    return list;
}

// The proposal's copy of the collector measure.
Measure* CopyOf(TMeasuresEngine& engine, const QString& proposalID, const QString& collectorID)
{
    // Ids in the proposal that name no measure are skipped, which matters once a test puts such an
    // id in the list. The proposal itself must exist. The result belongs to the engine, and is
    // null when the proposal lists no copy of that collector.
    for (const QString& id : engine.GetProposal(proposalID)->measureIDs)
        if (Measure* m = engine.GetMeasure(id); m && m->collectorMeasureID == collectorID)
            return m;
    return nullptr;
}

// Keeps the stored order, so comparing the list checks the order of the targets as well as which
// areas they name. The transformation must have an action.
QStringList TargetAreas(const TransformationV1& t)
{
    QStringList areas;
    for (const auto& target : t.actionV1->targets)
        areas << target->areaCompareID;
    return areas;
}

} // namespace

TEST(EngineMaintenance, CollectorAddedLaterIsCopiedIn)
{
    FakeApplicationContext app;
    EngineFile f;
    StoreCollectors(f, Measures(Collector("C1", Transformations(Add("T1", HashedItem("LED", "N1"), {{kAreaA, 1}})))));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    const QString proposalID = engine.AddProposal("Offer", "");
    // Added after the proposal, so the proposal has a copy of C1 alone until it is equalized. T2
    // and T3 add the same item in two areas and must arrive as two transformations, not merged
    // into one. The test goes by the id AddMeasure returns.
    const QString later
        = engine.AddMeasure(*Collector("C2",
                                       Transformations(Add("T2", HashedItem("Fan", "N2"), {{kAreaA, 1}}),
                                                       Add("T3", HashedItem("Fan", "N2"), {{kAreaB, 1}}))),
                            false);

    engine.EqualizeProposalMeasures(proposalID);

    // One copy made by AddProposal for C1 and one made by the equalization for the later
    // collector.
    ASSERT_EQ(engine.GetProposal(proposalID)->measureIDs.size(), 2);
    Measure* copy = CopyOf(engine, proposalID, later);
    ASSERT_NE(copy, nullptr);
    Measure* collector = engine.GetMeasure(later);
    // The measure and its incentive get new ids in the copy, while the transformations below keep
    // T2 and T3, the link by which later changes are matched.
    EXPECT_NE(copy->id, later);
    EXPECT_TRUE(IsBracedUpperGuid(copy->id));
    EXPECT_EQ(copy->usage, "Proposal");
    ASSERT_EQ(copy->manualIncentives.size(), 1u);
    EXPECT_NE(copy->manualIncentives[0]->id, collector->manualIncentives[0]->id);
    ASSERT_EQ(copy->transformations.size(), 2u);
    EXPECT_EQ(copy->transformations[0]->id, "T2");
    EXPECT_EQ(copy->transformations[1]->id, "T3");

    // A second equalization changes nothing.
    const QString before = TMeasuresEngine::MeasuresToJSON(engine.GetMeasures());
    // Comparing the text of all measures catches a second copy, a renewed id or a changed order
    // alike. The same text then shows that an unknown proposal id changes nothing.
    engine.EqualizeProposalMeasures(proposalID);
    EXPECT_EQ(TMeasuresEngine::MeasuresToJSON(engine.GetMeasures()), before);
    engine.EqualizeProposalMeasures("no such proposal");
    EXPECT_EQ(TMeasuresEngine::MeasuresToJSON(engine.GetMeasures()), before);
}

TEST(EngineMaintenance, DeletedCollectorsCopyLeavesTheProposal)
{
    FakeApplicationContext app;
    EngineFile f;
    StoreCollectors(f,
                    Measures(Collector("C1", Transformations(Add("T1", HashedItem("LED", "N1"), {{kAreaA, 1}}))),
                             Collector("C2", Transformations(Add("T2", HashedItem("Fan", "N2"), {{kAreaA, 1}})))));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    const QString proposalID = engine.AddProposal("Offer", "");
    // Taken before the equalization, because CopyOf searches the proposal's list and the copy will
    // no longer be in it.
    const QString orphanID = CopyOf(engine, proposalID, "C2")->id;
    // An id without a measure, to be dropped together with the orphaned copy: the list goes from
    // three ids to one.
    engine.GetProposal(proposalID)->measureIDs << "{no such measure}";
    engine.DeleteMeasure("C2");

    engine.EqualizeProposalMeasures(proposalID);

    const QStringList ids = engine.GetProposal(proposalID)->measureIDs;
    ASSERT_EQ(ids.size(), 1);
    EXPECT_EQ(engine.GetMeasure(ids[0])->collectorMeasureID, "C1");
    ASSERT_NE(engine.GetMeasure(orphanID), nullptr); // the copy stays among the file's measures
}

TEST(EngineMaintenance, CopiesFollowTheCollectorAndKeepTheProposalsChoices)
{
    FakeApplicationContext app;
    EngineFile f;
    // The three values of a target are its area, its count and whether the proposal uses it. All
    // start unused, so a used target later on comes from the proposal's own choice.
    auto moved = Exchange("T1", "H1", HashedItem("LED", "N1"), {{kAreaA, 2, false}});
    auto spread = Exchange("T2", "H2", HashedItem("Fan", "N2"), {{kAreaA, 1, false}});
    auto dropped = Exchange("T3", "H3", HashedItem("Pump", "N3"), {{kAreaA, 1, false}});
    StoreCollectors(
        f, Measures(Collector("C1", Transformations(std::move(moved), std::move(spread), std::move(dropped)))));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    const QString proposalID = engine.AddProposal("Offer", "");
    // This pointer is read again after the equalization, so the test also relies on the copy being
    // updated in place and not replaced by a new measure.
    Measure* copy = CopyOf(engine, proposalID, "C1");
    // The figures run: item and installation cost (3, 4), maintenance item, labor and other cost
    // (5, 6, 7), item and installation price (8, 9), then material and installation tax. They go
    // to the copy, so the collector's action keeps its own.
    engine.UpdateItemCosts("T1", 3, 4, 5, 6, 7, 8, 9, 0.1, 0.2, copy->id, "Own fund");
    engine.UpdateItemLifetime("T1", 12, copy->id);
    // T2 is chosen in area A while T1 is left unchosen, which gives the two cases for targets that
    // arrive later.
    engine.GetOccurence("T2", copy->id, kAreaA)->usedInProposal = true;

    // The inventory moves T1 from A to B with new details, adds area C to T2,
    // drops T3 and adds T4.
    Measure* collector = engine.GetMeasure("C1");
    // Stays valid through the edits below, since the measure holds its transformations by pointer
    // and adding or deleting others doesn't move this one.
    TransformationActionV1& action = *engine.GetTransformation("C1", "T1")->actionV1;
    action.jsonObject = HashedItem("LED 2", "N4");
    action.note = "moved";
    // A price that must not reach the copy, which has to keep its 8.
    action.unitItemPrice = 99;
    // Without the clear, area A would remain beside B and the change would be an extra area, not a
    // move.
    action.targets.clear();
    engine.AppendAreaTargetCount("T1", "C1", kAreaB, 5);
    engine.UpdateOperatingScheduleInOccurence("T1", "C1", kAreaB, true, 2500, 400);
    AreaTarget& target = *engine.GetOccurence("T1", "C1", kAreaB);
    target.availableIndicator = 1;
    target.installationDateTime = "2026-03-01T10:00:00.000Z";
    // An object owned by the target, so following it takes a copy of its own; the test compares
    // both the value and the addresses.
    target.controlTargets.push_back(std::make_unique<ControlTarget>());
    target.controlTargets.back()->controlSavingsPercentage = 30;
    engine.AppendAreaTargetCount("T2", "C1", kAreaC, 4);
    engine.DeleteTransformation("T3", "C1");
    collector->transformations.push_back(Add("T4", HashedItem("Clip", "N5"), {{kAreaC, 1, true}}));

    engine.EqualizeProposalMeasures(proposalID);

    // Three at the start, less T3, plus T4, in the collector's order.
    ASSERT_EQ(copy->transformations.size(), 3u);
    EXPECT_EQ(copy->transformations[0]->id, "T1");
    EXPECT_EQ(copy->transformations[1]->id, "T2");
    EXPECT_EQ(copy->transformations[2]->id, "T4");

    const TransformationV1& t1 = *copy->transformations[0];
    EXPECT_EQ(TargetAreas(t1), QStringList{kAreaB});
    const AreaTarget& followed = *t1.actionV1->targets[0];
    // The collector's new count, not the 2 the proposal was made with.
    EXPECT_EQ(followed.count, 5);
    EXPECT_TRUE(followed.isOperatingScheduleChanged);
    EXPECT_DOUBLE_EQ(followed.newOperatingSchedule, 2500);
    EXPECT_DOUBLE_EQ(followed.newOperatingScheduleInPeak, 400);
    EXPECT_EQ(followed.availableIndicator, 1);
    EXPECT_EQ(followed.installationDateTime, "2026-03-01T10:00:00.000Z");
    ASSERT_EQ(followed.controlTargets.size(), 1u);
    EXPECT_DOUBLE_EQ(followed.controlTargets[0]->controlSavingsPercentage, 30);
    EXPECT_NE(followed.controlTargets[0].get(), target.controlTargets[0].get());
    EXPECT_EQ(t1.actionV1->jsonObject, action.jsonObject);
    EXPECT_EQ(t1.actionV1->note, "moved");
    // What the proposal set stays.
    EXPECT_DOUBLE_EQ(t1.actionV1->unitItemCost, 3);
    EXPECT_DOUBLE_EQ(t1.actionV1->unitInstallationCost, 4);
    EXPECT_DOUBLE_EQ(t1.actionV1->unitItemPrice, 8);
    EXPECT_DOUBLE_EQ(t1.actionV1->unitInstallationPrice, 9);
    EXPECT_DOUBLE_EQ(t1.actionV1->unitMaterialTax, 0.1);
    EXPECT_EQ(t1.actionV1->selectedFundingSourceName, "Own fund");
    EXPECT_DOUBLE_EQ(t1.actionV1->estimatedUnitLifetimeYears, 12);
    // T1 was used in no area before the move, so its new target in B starts unused too.
    EXPECT_FALSE(followed.usedInProposal);

    // Used in one area, used in all, the new area C included.
    const TransformationV1& t2 = *copy->transformations[1];
    EXPECT_EQ(TargetAreas(t2), (QStringList{kAreaA, kAreaC}));
    for (const auto& t : t2.actionV1->targets)
        EXPECT_TRUE(t->usedInProposal);
    // The collector's own targets are untouched.
    EXPECT_FALSE(engine.GetOccurence("T2", "C1", kAreaC)->usedInProposal);
}

TEST(EngineMaintenance, CopyProposalCostAndPricingCopiesFourUnitValues)
{
    FakeApplicationContext app;
    EngineFile f;
    StoreCollectors(f,
                    Measures(Collector("C1",
                                       Transformations(Add("T1", HashedItem("LED", "N1"), {{kAreaA, 1}}),
                                                       Add("T2", HashedItem("Fan", "N2"), {{kAreaA, 1}})))));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    const QString from = engine.AddProposal("From", "");
    const QString to = engine.AddProposal("To", "");
    const QString fromCopy = CopyOf(engine, from, "C1")->id;
    const QString toCopy = CopyOf(engine, to, "C1")->id;
    // The target proposal gets ten times these figures, so each value checked below tells which
    // side it came from: a price of 6 was copied, a maintenance cost of 30 was kept.
    engine.UpdateItemCosts("T1", 1, 2, 3, 4, 5, 6, 7, 0.1, 0.2, fromCopy, "From fund");
    engine.UpdateItemCosts("T1", 10, 20, 30, 40, 50, 60, 70, 0.3, 0.4, toCopy, "To fund");
    engine.GetTransformation(fromCopy, "T2")->actionV1.reset(); // nothing to copy from

    engine.CopyProposalCostAndPricing(from, to);

    // The two copies are different measures with different ids; T1 is found in both by its
    // transformation id.
    const TransformationActionV1& copied = *engine.GetTransformation(toCopy, "T1")->actionV1;
    EXPECT_DOUBLE_EQ(copied.unitItemCost, 1);
    EXPECT_DOUBLE_EQ(copied.unitInstallationCost, 2);
    EXPECT_DOUBLE_EQ(copied.unitItemPrice, 6);
    EXPECT_DOUBLE_EQ(copied.unitInstallationPrice, 7);
    EXPECT_DOUBLE_EQ(copied.unitMaintenanceItemCost, 30);
    EXPECT_DOUBLE_EQ(copied.unitMaintenanceLaborCost, 40);
    EXPECT_DOUBLE_EQ(copied.unitMaintenanceOtherCost, 50);
    EXPECT_DOUBLE_EQ(copied.unitMaterialTax, 0.3);
    EXPECT_DOUBLE_EQ(copied.unitInstallationTax, 0.4);
    EXPECT_EQ(copied.selectedFundingSourceName, "To fund");
    // A source without an action leaves the target's action in place instead of clearing it.
    EXPECT_NE(engine.GetTransformation(toCopy, "T2")->actionV1, nullptr);
}

TEST(EngineMaintenance, UseAllFirstOptionsMarksEveryOccurrence)
{
    FakeApplicationContext app;
    EngineFile f;
    // Hall and Office hold the same lamp by hash, so T1 is an option in both, while T2 competes
    // with it in the Hall alone. The fan has no exchange; T3 is an addition in its area.
    f.AddItem(f.AddArea("Hall", kAreaA), "Lamp", "H1", 60, 2, 4000, 0);
    f.AddItem(f.AddArea("Office", kAreaB), "Lamp", "H1", 60, 2, 4000, 0);
    f.AddItem(f.AddArea("Store", kAreaC), "Fan", "H2", 90, 1, 1000, 0);
    StoreCollectors(
        f,
        Measures(Collector(
            "C1",
            Transformations(Exchange("T1", "H1", HashedItem("LED", "N1"), {{kAreaA, 2, false}, {kAreaB, 2, false}}),
                            Exchange("T2", "H1", HashedItem("LED 2", "N2"), {{kAreaA, 2, false}}),
                            Add("T3", HashedItem("Clip", "N3"), {{kAreaC, 1, false}})))));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    const QString proposalID = engine.AddProposal("Offer", "");
    const QString copyID = CopyOf(engine, proposalID, "C1")->id;

    engine.UseAllFirstOptionsInProposal(proposalID);

    // A's lamp offers T1 then T2, B's lamp T1 only: T1 is used everywhere, T2 nowhere.
    EXPECT_TRUE(engine.GetOccurence("T1", copyID, kAreaA)->usedInProposal);
    EXPECT_TRUE(engine.GetOccurence("T1", copyID, kAreaB)->usedInProposal);
    EXPECT_FALSE(engine.GetOccurence("T2", copyID, kAreaA)->usedInProposal);
    // An addition replaces nothing and has no rival here, so it is used as well.
    EXPECT_TRUE(engine.GetOccurence("T3", copyID, kAreaC)->usedInProposal);
    // The choice belongs to the proposal's copy; the collector's target with the same ids stays
    // unused.
    EXPECT_FALSE(engine.GetOccurence("T1", "C1", kAreaA)->usedInProposal);
}

TEST(EngineMaintenance, UnresolvedTransformationsBecomeMergedRows)
{
    FakeApplicationContext app;
    EngineFile f;
    // These differ from the lamp's 4000 and 1000, so the schedule found in the added row shows its
    // source: with no target area to take one from, the file's defaults apply.
    f.file.SetDefault_Operating_Schedule(3000);
    f.file.SetDefault_Operating_ScheduleInPeak(500);
    f.AddItem(f.AddArea("Hall", kAreaA), "Lamp", "H1", 60, 2, 4000, 1000);
    TIBF_AreaItem led;
    led.SetName("LED");
    led.SetClassIdentifier("Lighting");
    // Stored in W, while the row's consumption is read in kW: 9 becomes 0.009.
    led.SetEnergyConsumptionRateElectricity(9);
    const QString ledText = SerializeAreaItemToString(&led);
    // An empty target list is what leaves a transformation without an area, and so with a count of
    // zero in its row.
    auto exchange = Exchange("T2", "H1", ledText, {});
    exchange->actionV1->unitItemPrice = 15;
    exchange->actionV1->unitMaintenanceOtherCost = 2;
    exchange->actionV1->estimatedUnitLifetimeYears = 8;
    exchange->actionV1->isNetworkControl = true;
    StoreMeasures(f,
                  Measures(NewMeasure(
                      "M",
                      Transformations(Exchange("T1", "H1", ledText, {}), std::move(exchange), Add("T3", ledText, {}),
                                      NewTransformation("T4", "remove", "hash", "H1", "", {}),
                                      NewTransformation("T5", "associated", "transformation", "T1", ledText, {}),
                                      Exchange("T6", "H9", ledText, {})))));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    engine.InitializeViewItemData();
    // The file's single lamp gives the one row here, with hash H1, which T2 and T4 refer to.
    auto shown = engine.GetUniqueViewItemData(false);
    shown->items[0]->item->transformationID = "T1"; // the row already stands for T1

    engine.CalculateUnresolvedMeasureItems(*shown, "M");

    // The lamp's row plus three new ones. T1 gets none, because the first row already carries its
    // id.
    ASSERT_EQ(shown->items.size(), 4u); // T2, T3, T4; nothing for T5 and for T6 (no row with H9)
    const TProposalViewItemData& exchanged = *shown->items[1]->item;
    EXPECT_EQ(exchanged.transformationID, "T2");
    EXPECT_EQ(exchanged.itemType, TProposalViewItemType::exchanged);
    EXPECT_EQ(exchanged.title, "LED");
    EXPECT_EQ(exchanged.originalItemHash, "H1");
    EXPECT_DOUBLE_EQ(Electricity(exchanged.modifiedEnergyConsumption), 0.009); // kW
    EXPECT_DOUBLE_EQ(exchanged.modifiedMaterialPrice, 15);
    EXPECT_DOUBLE_EQ(exchanged.modifiedMaintenanceOtherCost, 2);
    EXPECT_DOUBLE_EQ(exchanged.estimatedLifetimeYears, 8);
    EXPECT_TRUE(exchanged.isNetworkControl);
    EXPECT_EQ(exchanged.multiplier, 0);
    EXPECT_EQ(exchanged.responsibleMeasureID, "M");

    const TProposalViewItemData& added = *shown->items[2]->item;
    EXPECT_EQ(added.itemType, TProposalViewItemType::added);
    EXPECT_EQ(added.itemCount, 0);
    EXPECT_EQ(added.transformationID, "T3");
    ASSERT_EQ(added.osAndCountPairs.size(), 1u);
    EXPECT_DOUBLE_EQ(added.osAndCountPairs[0].operatingSchedule, 3000);
    EXPECT_DOUBLE_EQ(added.osAndCountPairs[0].operatingScheduleInPeak, 500);
    EXPECT_EQ(added.osAndCountPairs[0].count, 0);

    const TProposalViewItemData& removed = *shown->items[3]->item;
    EXPECT_EQ(removed.itemType, TProposalViewItemType::removed);
    EXPECT_EQ(removed.transformationID, "T4");
    EXPECT_EQ(removed.responsibleMeasureID, "M");
    // One for each row made by the call. The lamp's row was there before, so this is one less than
    // the number of items.
    EXPECT_EQ(shown->ownedRows.size(), 3u);
}
