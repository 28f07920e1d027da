/*
 * Drives a TMeasuresEngine over small files built in memory and checks which existing items,
 * exchanges, additions and associated items it reports per area, per file and per item hash. The
 * helpers build from the inside out: an item becomes text, the text goes into a transformation,
 * transformations go into a collector measure, and the measures are stored in the EngineFile
 * before an engine is bound with SetFile. From there the tests collect area or file views, flatten
 * area views into rows and query the counting methods. The last test compares the collected views
 * with a plain walk over every target.
 */
#include "EngineCalculationFixture.h"
#include "model/documents/JSONModelHistory.h"
#include "proposal/ProposalEngineErrors.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// In most tests a third real area; in the totals test no area of the file has this id, so a target
// naming it must count 0.
const QString kAreaC = QStringLiteral("{C3333333-3333-3333-3333-3333333333CC}");

// An item text carrying its content hash and costs.
QString HashedItem(const QString& name, const QString& hash, double materialCost = 0, double laborCost = 0)
{
    // The item lives only for this call and leaves as text, the form in which a transformation
    // carries it. The hash is set explicitly, so a test can let a new item share the hash of an
    // existing one.
    TIBF_AreaItem item;
    item.SetName(name);
    item.SetClassIdentifier(QStringLiteral("Lighting"));
    item.SetAreaItemHashID(hash);
    item.SetMaterialCost(materialCost);
    item.SetLaborCost(laborCost);
    return SerializeAreaItemToString(&item);
}

// Takes over the transformations and marks the measure as a collector by its usage. Every measure
// stored in these tests is built here, and the walk in WalkedSignature starts from
// GetCollectorMeasures.
std::unique_ptr<Measure> Collector(const QString& id, std::vector<std::unique_ptr<TransformationV1>> list)
{
    auto measure = NewMeasure(id, std::move(list));
    measure->usage = QStringLiteral("Collection");
    return measure;
}

// The link to the accompanied exchange is the value of a "transformation" filter, so it names a
// transformation id and not an item hash. An id that no exchange has, such as "T9" in the first
// test, leaves the item out of the view.
std::unique_ptr<TransformationV1> Associated(const QString& id, const QString& accompaniedID, const QString& itemText,
                                             const std::vector<TargetValues>& targets)
{
    return NewTransformation(id, "associated", "transformation", accompaniedID, itemText, targets);
}

// Measures are owned by unique_ptr and cannot be copied out of a braced list, so they are moved in
// one by one. The comma fold runs from left to right and keeps the order of the arguments, which
// lookups returning the first match depend on.
template <typename... T>
std::vector<std::unique_ptr<Measure>> Measures(T... m)
{
    std::vector<std::unique_ptr<Measure>> list;
    (list.push_back(std::move(m)), ...);
    return list;
}

using K = TFlattenedAreaItemsAndOptionsType;

// One expected row of a flattened area view. The defaults suit rows without a recommendation, so
// additions, associated items and plain existing items leave the last two fields out.
struct RowWant {
    K kind;
    QString name;
    int itemCount;
    QString recommendationName = {};
    int recommendationCount = 0;
};

// Replaces the item's whole history with a single stage entry plus the object state. The two are
// independent: an item can be assessed at a stage and still be deleted as an object.
void SetStage(TIBF_AreaItem* item, int stageID, JSONModel_AreaItemHistoryItemState state,
              JSONModel_AreaItemObjectState objectState = JSONModel_AreaItemObjectState::iosActive)
{
    JSONModel_AreaItemHistoryItems history;
    history.GetEnsuredStage(stageID)->State = state;
    history.ItemState = objectState;
    item->SetHistory(history.ToString());
}

// Writes a configuration that holds just this stage. Asking for the ensured stage creates it, so a
// call without the flag still gives the file a stage, merely not a flattened one.
void SetFileStage(EngineFile& f, int stageID, bool flattened = false)
{
    JSONModel_FileConfigItems configuration;
    configuration.GetEnsuredStage(stageID)->IsFlattenedFile = flattened;
    f.file.SetConfiguration(configuration.ToString());
}

} // namespace

// Runs a table of cases, each with a fresh file and engine: the setup fills the file, the area
// view of Hall is collected, optionally altered, then flattened and compared row by row.
TEST(EngineOptions, AreaViewsAndTheirRows)
{
    struct Case {
        const char* name;
        // Called when Hall (multiplicity 2) and Office exist but before the engine is bound. The
        // area passed in is Hall; Office is there so that targets can point away from it.
        std::function<void(EngineFile&, TIBF_Area*)> setup;
        // Entries of the collected view that have no existing item behind them, that is the
        // additions. Associated items sit below an option and do not count here.
        int entriesWithoutItem;
        std::vector<RowWant> rows;
        // Applied to the view before flattening.
        std::function<void(TAreaItemsAndOptions&)> tweak = {};
    };
    // The setup lambdas capture these texts by reference, so they have to stay in scope for as
    // long as the cases run.
    const QString led = HashedItem("LED", "N1", 7.5, 9);
    const QString sensor = HashedItem("Sensor", "N2");
    const std::vector<Case> cases = {
        {"only an addition",
         [&](EngineFile& f, TIBF_Area*) {
             // The addition targets both areas, but Hall's view shows Hall's 3 and nothing of
             // Office's 1.
             StoreMeasures(f, Measures(Collector("M", Transformations(Add("T1", led, {{kAreaA, 3}, {kAreaB, 1}})))));
         },
         1,
         {{K::isAdded, "LED", 3}}},
        {"an addition with associated items",
         [&](EngineFile& f, TIBF_Area*) {
             // A target count of 0 is flattened to a row count of 1.
             StoreMeasures(f, Measures(Collector("M", Transformations(Add("T1", led, {{kAreaA, 0}})))));
         },
         1,
         {{K::isAdded, "LED", 1}, {K::isAssociated, "Sensor", 2}, {K::isAssociated, "Clip", 1}},
         [](TAreaItemsAndOptions& aio) {
             // The associated items are hung into the collected view by hand, below the addition's
             // first option. Sensor keeps its 2, while Clip's -1 comes out as 1, just as the
             // addition's own 0 does.
             for (auto [title, count] : {std::pair{"Sensor", 2}, std::pair{"Clip", -1}}) {
                 auto associated = std::make_unique<TAssociatedItem>();
                 associated->title = title;
                 associated->count = count;
                 aio.itemsAndOptions[0]->optionalReplacements[0]->associatedItems.push_back(std::move(associated));
             }
         }},
        {"an existing item without exchange",
         [&](EngineFile& f, TIBF_Area* area) {
             // The lamp's count of 0 is shown as 1. The exchange matches its hash but targets
             // Office alone, so in Hall the lamp stays an existing item without recommendation.
             f.AddItem(area, "Lamp", "H1", 60, 0, 4000, 1000);
             StoreMeasures(f, Measures(Collector("M", Transformations(Exchange("T1", "H1", led, {{kAreaB, 1}})))));
         },
         0,
         {{K::isExisting, "Lamp", 1}}},
        {"an exchange with its associated item",
         [&](EngineFile& f, TIBF_Area* area) {
             // The lamp's row carries the exchange as its recommendation and the associated sensor
             // follows it directly. T3 adds the same sensor text on its own, which yields a
             // separate entry behind the existing items.
             f.AddItem(area, "Lamp", "H1", 60, 4, 4000, 1000);
             StoreMeasures(f,
                           Measures(Collector("M",
                                              Transformations(Exchange("T1", "H1", led, {{kAreaA, 4}}),
                                                              Associated("T2", "T1", sensor, {{kAreaA, 2}}),
                                                              Add("T3", sensor, {{kAreaA, 5}})))));
         },
         1,
         {{K::isExistingWithRecommendation, "Lamp", 4, "LED", 1},
          {K::isAssociated, "Sensor", 2},
          {K::isAdded, "Sensor", 5}}},
        {"associated items with targets in other areas and twice in this one",
         [&](EngineFile& f, TIBF_Area* area) {
             // T2 aims at Office and gives no row. T3 names Hall twice and gives two rows, 2 and
             // 3, without summing them or picking up Office's 7. T4 accompanies T9, which does not
             // exist, and is left out.
             f.AddItem(area, "Lamp", "H1", 60, 4, 4000, 1000);
             StoreMeasures(f,
                           Measures(Collector(
                               "M",
                               Transformations(Exchange("T1", "H1", led, {{kAreaA, 4}}),
                                               Associated("T2", "T1", sensor, {{kAreaB, 7}}),
                                               Associated("T3", "T1", sensor, {{kAreaA, 2}, {kAreaB, 7}, {kAreaA, 3}}),
                                               Associated("T4", "T9", sensor, {{kAreaA, 6}})))));
         },
         0,
         {{K::isExistingWithRecommendation, "Lamp", 4, "LED", 1},
          {K::isAssociated, "Sensor", 2},
          {K::isAssociated, "Sensor", 3}}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeApplicationContext app;
        EngineFile f;
        TIBF_Area* area = f.AddArea("Hall", kAreaA, 2);
        f.AddArea("Office", kAreaB);
        c.setup(f, area);
        TMeasuresEngine engine;
        engine.SetFile(&f.file);

        // The first argument chooses between the file's own measures (false) and those of the
        // proposal named by the last one (true).
        std::unique_ptr<TAreaItemsAndOptions> view = engine.CollectItemsAndReplacementOptionsForArea(kAreaA, false, {});
        EXPECT_EQ(view->areaID, kAreaA);
        int withoutItem = 0;
        for (const auto& entry : view->itemsAndOptions) {
            // Hall's multiplicity travels with the entry and is not multiplied into the rows: an
            // addition with 3 in Hall is expected as 3, not 6.
            EXPECT_EQ(entry->areaMultiplicity, 2);
            withoutItem += entry->areaItem ? 0 : 1;
        }
        EXPECT_EQ(withoutItem, c.entriesWithoutItem);
        if (c.tweak)
            c.tweak(*view);

        const TFlattenedAreaItemsAndOptionsList rows = engine.FlattenItemsAndReplacementOptionsForArea(*view);
        // Stops the whole test on a mismatch, remaining cases included, because the loop below
        // indexes the expected rows by the size of the actual ones.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(rows[i]->kind, c.rows[i].kind);
            EXPECT_EQ(rows[i]->name, c.rows[i].name);
            EXPECT_EQ(rows[i]->itemCount, c.rows[i].itemCount);
            EXPECT_EQ(rows[i]->recommendationName, c.rows[i].recommendationName);
            EXPECT_EQ(rows[i]->recommendationCount, c.rows[i].recommendationCount);
            // No case gives an entry more than one option, so the index stays 0, also for rows
            // that show no option at all.
            EXPECT_EQ(rows[i]->optionIndex, 0);
            // Rows of additions need a link as well, although no existing item of the area stands
            // behind them.
            ASSERT_NE(rows[i]->itemLink, nullptr);
        }
    }
}

TEST(EngineOptions, OptionValuesComeFromTheActionWithTheItemsCostsForZero)
{
    FakeApplicationContext app;
    EngineFile f;
    TIBF_Area* area = f.AddArea("Hall", kAreaA);
    f.AddItem(area, "Lamp", "H1", 60, 4, 4000, 1000);
    // The item text brings 7.5 for material and 9 for labor, to be weighed against the costs set
    // on the action below. The false in the target is what must arrive as usedInProposal.
    auto exchange = Exchange("T1", "H1", HashedItem("LED", "N1", 7.5, 9), {{kAreaA, 4, false}});
    exchange->actionV1->unitItemCost = 0; // falls back to the item's 7.5
    exchange->actionV1->unitInstallationCost = 4; // kept
    exchange->actionV1->unitItemPrice = 11;
    exchange->actionV1->unitInstallationPrice = 6;
    exchange->actionV1->unitMaterialTax = 0.5;
    exchange->actionV1->unitInstallationTax = 0.25;
    exchange->actionV1->selectedFundingSourceName = "Utility";
    StoreMeasures(
        f,
        Measures(Collector(
            "M",
            Transformations(std::move(exchange), Associated("T2", "T1", HashedItem("Clip", "N2", 2), {{kAreaA, 3}})))));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);

    auto view = engine.CollectItemsAndReplacementOptionsForArea(kAreaA, false, {});
    ASSERT_EQ(view->itemsAndOptions.size(), 1u);
    // The references taken here and below point into objects the view owns, so the view has to
    // outlive them.
    const TAreaItemWithOptions& entry = *view->itemsAndOptions[0];
    EXPECT_EQ(entry.itemHash, "H1");
    ASSERT_EQ(entry.optionalReplacements.size(), 1u);
    const TOptionalReplacement& option = *entry.optionalReplacements[0];
    EXPECT_EQ(option.title, "LED");
    EXPECT_EQ(option.itemHash, "N1");
    EXPECT_EQ(option.classIdentifier, "Lighting");
    EXPECT_EQ(option.itemType, TProposalViewItemType::exchanged);
    EXPECT_EQ(option.count, 4);
    EXPECT_FALSE(option.usedInProposal);
    EXPECT_DOUBLE_EQ(option.costMaterial, 7.5);
    // The action's 4 wins over the item's 9, since the item's cost steps in for a zero only.
    EXPECT_DOUBLE_EQ(option.costLabor, 4);
    EXPECT_DOUBLE_EQ(option.priceMaterial, 11);
    EXPECT_DOUBLE_EQ(option.priceLabor, 6);
    EXPECT_DOUBLE_EQ(option.taxMaterial, 0.5);
    EXPECT_DOUBLE_EQ(option.taxInstallation, 0.25);
    EXPECT_EQ(option.fundingSourceName, "Utility");
    EXPECT_EQ(option.responsibleMeasureID, "M");
    EXPECT_EQ(option.transformationID, "T1");
    ASSERT_EQ(option.associatedItems.size(), 1u);
    const TAssociatedItem& clip = *option.associatedItems[0];
    EXPECT_EQ(clip.title, "Clip");
    EXPECT_EQ(clip.itemType, TProposalViewItemType::associated);
    EXPECT_EQ(clip.count, 3);
    // The test puts no cost on T2's action, so the 2 written into the item text comes through.
    EXPECT_DOUBLE_EQ(clip.costMaterial, 2);
    EXPECT_EQ(clip.transformationID, "T2");
    // The clip belongs to its exchange by sitting in the option's list. Its own id is in
    // transformationID, and this field stays empty.
    EXPECT_TRUE(clip.associatedTransformationID.isEmpty());

    // The proposal's measures give the proposal's options; a missing or
    // deleted area gives an empty view.
    EXPECT_TRUE(engine.CollectItemsAndReplacementOptionsForArea(kAreaA, true, "P")
                    ->itemsAndOptions[0]
                    ->optionalReplacements.size()
                == 1);
    // This file was never given an area with the id kAreaB. The result is still a view that can be
    // dereferenced, just one without entries.
    EXPECT_TRUE(engine.CollectItemsAndReplacementOptionsForArea(kAreaB, false, {})->itemsAndOptions.empty());
    JSONModel_AreaHistoryItems deleted;
    deleted.ItemState = JSONModel_AreaItemObjectState::iosDeleted;
    area->SetHistory(deleted.ToString());
    // The area was marked deleted after the engine had been bound, and the same engine's next
    // collect already leaves its lamp out, without another SetFile.
    EXPECT_TRUE(engine.CollectItemsAndReplacementOptionsForArea(kAreaA, false, {})->itemsAndOptions.empty());
}

TEST(EngineOptions, FlattenedFileShowsTheOriginalName)
{
    FakeApplicationContext app;
    EngineFile f;
    SetFileStage(f, 1, true);
    TIBF_Area* area = f.AddArea("Hall", kAreaA);
    // The original name comes from the "name" value in the note's JSON. The fan below has no note,
    // so its row must report that it has no original name even though the file is flattened.
    f.AddItem(area, "Lamp", "H1", 60, 2, 4000, 1000)->SetAdditionalNote(QStringLiteral("{\"name\":\"Old lamp\"}"));
    // Clears the in-peak schedule altogether. The row then reports 0 for it, so a missing value
    // and a zero look the same after flattening.
    f.AddItem(area, "Fan", "H2", 60, 2, 4000, 0)->SetOperating_ScheduleInPeak(std::nullopt);
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    auto view = engine.CollectItemsAndReplacementOptionsForArea(kAreaA, false, {});
    const auto rows = engine.FlattenItemsAndReplacementOptionsForArea(*view);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_TRUE(rows[0]->hasOriginalName);
    EXPECT_EQ(rows[0]->originalName, "Old lamp");
    EXPECT_DOUBLE_EQ(rows[0]->operatingSchedule, 4000);
    EXPECT_DOUBLE_EQ(rows[0]->operatingScheduleInPeak, 1000);
    EXPECT_FALSE(rows[1]->hasOriginalName);
    EXPECT_EQ(rows[1]->operatingScheduleInPeak, 0);
}

// The file's type decides which item states qualify, and the state is looked up at a particular
// stage. A row of the table is one item in one file, checked in the area view and in the file
// view.
TEST(EngineOptions, WhichExistingItemsTakePart)
{
    using S = JSONModel_AreaItemHistoryItemState;
    using O = JSONModel_AreaItemObjectState;
    struct Case {
        TEnumFileType fileType;
        int stageID;
        S state;
        O objectState;
        bool takesPart;
    };
    // The file itself is at stage 3 in each row. Rows one and four differ in the item's stage
    // alone: not installed at stage 3 takes part in an installation file, the same state at stage
    // 2 does not. The site assessment rows with stage 2 do take part, and the last one drops out
    // because the item is deleted.
    const Case cases[] = {
        {TEnumFileType::InstallationDataNoTransformations, 3, S::hisNotInstalled, O::iosActive, true},
        {TEnumFileType::InstallationDataNoTransformations, 3, S::hisInstallFailed, O::iosActive, true},
        {TEnumFileType::InstallationDataNoTransformations, 3, S::hisAssessed, O::iosActive, false},
        {TEnumFileType::InstallationDataNoTransformations, 2, S::hisNotInstalled, O::iosActive, false},
        {TEnumFileType::VerificationDataNoTransformations, 3, S::hisInspected, O::iosActive, true},
        {TEnumFileType::VerificationDataNoTransformations, 3, S::hisInstalled, O::iosActive, false},
        {TEnumFileType::CallbackNoTransformations, 3, S::hisInstalledCallback, O::iosActive, true},
        {TEnumFileType::SiteAssessmentDataNoTransformations, 2, S::hisAssessed, O::iosActive, true},
        {TEnumFileType::SiteAssessmentData, 2, S::hisUnchanged, O::iosActive, true},
        {TEnumFileType::SiteAssessmentData, 3, S::hisAssessed, O::iosDeleted, false},
    };
    for (const Case& c : cases) {
        // Packs file type and item state into one number for the failure message; the stage and
        // the object state are not part of it.
        SCOPED_TRACE(int(c.fileType) * 100 + int(c.state));
        FakeApplicationContext app;
        EngineFile f;
        f.file.SetFileType(c.fileType);
        SetFileStage(f, 3);
        TIBF_Area* area = f.AddArea("Hall", kAreaA);
        SetStage(f.AddItem(area, "Lamp", "H1", 60, 1, 4000, 0), c.stageID, c.state, c.objectState);
        TMeasuresEngine engine;
        engine.SetFile(&f.file);
        EXPECT_EQ(engine.CollectItemsAndReplacementOptionsForArea(kAreaA, false, {})->itemsAndOptions.size(),
                  c.takesPart ? 1u : 0u);
        // No measures are stored, so the lamp has no options. The final false keeps such items in
        // the file view; with true the lamp would be missing whatever its state.
        EXPECT_EQ(engine.CollectItemsAndReplacementOptionsForFile(false, {}, false)->itemsAndOptions.size(),
                  c.takesPart ? 1u : 0u);
    }
}

// Items from different areas merge into one entry when they have the same hash and the same set of
// options. The shared options sit in the entry's similarityGroup, and each contributing area adds
// one similarity instance with its own counts.
TEST(EngineOptions, FileViewMergesItemsWithTheSameOptions)
{
    FakeApplicationContext app;
    EngineFile f;
    TIBF_Area* a = f.AddArea("Hall", kAreaA);
    TIBF_Area* b = f.AddArea("Office", kAreaB, 2);
    TIBF_Area* c = f.AddArea("Store", kAreaC);
    // The lamps in Hall and Office will have T1 as their single option and merge. The lamp in
    // Store also gets T2, so its set of options differs and it stays apart in spite of the equal
    // hash.
    f.AddItem(a, "Lamp", "H1", 60, 2, 4000, 0);
    f.AddItem(a, "Fan", "H2", 90, 1, 1000, 0);
    f.AddItem(b, "Lamp", "H1", 60, 0, 4000, 0);
    f.AddItem(b, "Fan", "H2", 90, 1, 1000, 0);
    f.AddItem(c, "Lamp", "H1", 60, 5, 4000, 0);
    const QString led = HashedItem("LED", "N1");
    StoreMeasures(f,
                  Measures(Collector("M",
                                     Transformations(Exchange("T1", "H1", led, {{kAreaA, 2}, {kAreaB, 3}, {kAreaC, 5}}),
                                                     Associated("T9", "T1", HashedItem("Clip", "N9"), {{kAreaB, 6}}),
                                                     Exchange("T2", "H1", HashedItem("LED 2", "N2"), {{kAreaC, 5}}),
                                                     // The new item has the existing lamp's hash, not its options.
                                                     Add("T3", HashedItem("Lamp", "H1"), {{kAreaA, 4}})))));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);

    auto view = engine.CollectItemsAndReplacementOptionsForFile(false, "X", false);
    EXPECT_EQ(view->proposalID, "X");
    // Entries appear in the order they are first met: Hall's lamp and fan, then Office's fan
    // because its lamp has merged into the first entry, then Store's lamp. The addition comes last
    // although it targets Hall, the first area.
    ASSERT_EQ(view->itemsAndOptions.size(), 5u);
    const TFileItemWithOptions& lamps = *view->itemsAndOptions[0];
    const TFileItemWithOptions& fanA = *view->itemsAndOptions[1];
    const TFileItemWithOptions& fanB = *view->itemsAndOptions[2];
    const TFileItemWithOptions& twoOptions = *view->itemsAndOptions[3];
    const TFileItemWithOptions& additional = *view->itemsAndOptions[4];

    EXPECT_EQ(lamps.areaItemTitle, "Lamp");
    EXPECT_EQ(lamps.areaItemHash, "H1");
    ASSERT_EQ(lamps.similarityGroup->items.size(), 1u);
    EXPECT_EQ(lamps.similarityGroup->items[0]->replacementHash, "N1");
    EXPECT_EQ(lamps.similarityGroup->items[0]->measureID, "M");
    ASSERT_EQ(lamps.similarityInstances.size(), 2u);
    EXPECT_EQ(lamps.similarityInstances[0]->areaID, kAreaA);
    EXPECT_EQ(lamps.similarityInstances[1]->areaID, kAreaB);
    // Items of an instance stand in the same order as the options of the group, so position 0 is
    // Office's share of T1.
    const TOptionalFileReplacementSimilarityInstanceItem& inB = *lamps.similarityInstances[1]->items.at(0);
    EXPECT_EQ(inB.count, 3);
    EXPECT_EQ(inB.areaMultiplicity, 2);
    EXPECT_EQ(inB.existingItemCount, 1); // an unset count counts 1
    // Hall's 2 lamps plus 1 for Office's unset count make 3. The total weighs each area by its
    // multiplicity: 2 x 1 + 1 x 2 = 4.
    EXPECT_EQ(lamps.GetExistingInstanceCount(), 3);
    EXPECT_EQ(lamps.GetTotalExistingInstanceCount(), 2 + 2);
    // The clip has 6 in Office, which counts twice: 6 x 2 = 12. Hall has no clip and answers 0
    // instead of throwing.
    EXPECT_EQ(lamps.GetAssociateTotalInstanceCount(0, "M", "T9"), 12);
    EXPECT_EQ(lamps.GetAssociateInstanceCountForArea(kAreaA, 0, "M", "T9"), 0);
    EXPECT_EQ(lamps.GetAssociateInstanceCountForArea(kAreaB, 0, "M", "T9"), 12);

    // The fans share a hash too, but items without options are not merged, so each area keeps its
    // own entry.
    for (const TFileItemWithOptions* fan : {&fanA, &fanB}) {
        EXPECT_EQ(fan->areaItemTitle, "Fan");
        EXPECT_TRUE(fan->similarityGroup->items.empty());
        ASSERT_EQ(fan->similarityInstances.size(), 1u);
        EXPECT_TRUE(fan->similarityInstances[0]->items.empty());
        // The fan has a count of 1, yet existing counts are summed over the instance's option
        // items, and there are none here.
        EXPECT_EQ(fan->GetExistingInstanceCount(), 0);
    }

    ASSERT_EQ(twoOptions.similarityGroup->items.size(), 2u);
    ASSERT_EQ(twoOptions.similarityInstances.size(), 1u);
    EXPECT_EQ(twoOptions.similarityInstances[0]->areaID, kAreaC);
    // Position 1 is T2, the second option, with its 5 in Store.
    EXPECT_EQ(twoOptions.GetInstanceCount(1), 5);

    // An addition gets this fixed title in place of its item's name, while the hash remains the
    // new item's. That hash equals the lamps', so it alone must not be enough to merge the two.
    EXPECT_EQ(additional.areaItemTitle, "--Additional Recommendation--");
    EXPECT_EQ(additional.areaItemHash, "H1");
    EXPECT_TRUE(additional.areaItemDetail.isEmpty());
    ASSERT_EQ(additional.similarityGroup->items.size(), 1u);
    EXPECT_EQ(additional.similarityGroup->items[0]->itemType, TProposalViewItemType::added);
    // Nothing exists yet where an item is added, so the existing count is a real 0 and is not
    // raised to 1 as an unset count is.
    EXPECT_EQ(additional.similarityInstances.at(0)->items.at(0)->existingItemCount, 0);
    EXPECT_EQ(additional.GetInstanceCount(0), 4);

    // Without items that have no option.
    auto recommended = engine.CollectItemsAndReplacementOptionsForFile(false, "X", true);
    // Both fans are gone; the merged lamps, Store's lamp with two options and the addition remain.
    ASSERT_EQ(recommended->itemsAndOptions.size(), 3u);
    for (const auto& kind : recommended->itemsAndOptions)
        EXPECT_NE(kind->areaItemTitle, "Fan");
}

TEST(EngineOptions, InstanceCountsAndPositions)
{
    FakeApplicationContext app;
    EngineFile f;
    f.AddItem(f.AddArea("Hall", kAreaA, 1), "Lamp", "H1", 60, 2, 4000, 0);
    f.AddItem(f.AddArea("Office", kAreaB, 2), "Lamp", "H1", 60, 1, 4000, 0);
    f.AddItem(f.AddArea("Store", kAreaC, 1), "Lamp", "H1", 60, 4, 4000, 0);
    StoreMeasures(f,
                  Measures(Collector("M",
                                     Transformations(Exchange("T1", "H1", HashedItem("LED", "N1"),
                                                              {{kAreaA, 2}, {kAreaB, 1}, {kAreaC, 4}})))));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    auto view = engine.CollectItemsAndReplacementOptionsForFile(false, {}, false);
    ASSERT_EQ(view->itemsAndOptions.size(), 1u);
    const TFileItemWithOptions& lamps = *view->itemsAndOptions[0];
    ASSERT_EQ(lamps.similarityInstances.size(), 3u);
    // The plain count adds up the areas' targets: 2 + 1 + 4 = 7. The total applies the
    // multiplicities 1, 2 and 1: 2 + 2 + 4 = 8. The existing lamps have the same numbers and so
    // the same sums.
    EXPECT_EQ(lamps.GetInstanceCount(0), 7);
    EXPECT_EQ(lamps.GetTotalInstanceCount(0), 8);
    EXPECT_EQ(lamps.GetExistingInstanceCount(), 7);
    EXPECT_EQ(lamps.GetTotalExistingInstanceCount(), 8);

    // Positions an instance does not have are refused, not read.
    for (int index : {1, -1}) {
        // Every instance holds one option here, which makes 0 the sole valid position; 1 is the
        // first past the end and -1 lies before the start.
        SCOPED_TRACE(index);
        EXPECT_THROW(lamps.GetInstanceCount(index), EProposalEngineError);
        EXPECT_THROW(lamps.GetTotalInstanceCount(index), EProposalEngineError);
        EXPECT_THROW(lamps.GetAssociateTotalInstanceCount(index, "M", "T1"), EProposalEngineError);
        EXPECT_THROW(lamps.GetAssociateInstanceCountForArea(kAreaA, index, "M", "T1"), EProposalEngineError);
    }
    // Written as try and catch because the message is checked as well: it has to name the refused
    // index. FAIL returns from the test if nothing is thrown.
    try {
        lamps.GetInstanceCount(3);
        FAIL();
    } catch (const EProposalEngineError& e) {
        EXPECT_EQ(e.Message(), "List index out of bounds (3)");
    }
    // An addition entry left without its option cannot be flattened.
    TAreaItemsAndOptions broken;
    // The default entry has neither an existing item nor a replacement, so flattening takes it for
    // an addition and finds no option to build the row from.
    broken.itemsAndOptions.push_back(std::make_unique<TAreaItemWithOptions>());
    EXPECT_THROW(engine.FlattenItemsAndReplacementOptionsForArea(broken), EProposalEngineError);
}

TEST(EngineOptions, TransformationTotalsAndInstallationProgress)
{
    FakeApplicationContext app;
    EngineFile f;
    f.AddArea("Hall", kAreaA, 3);
    // An area without a multiplicity counts once, so T1's 5 in Office stays 5 in the totals.
    f.AddArea("Office", kAreaB, std::nullopt);
    const QString led = HashedItem("LED", "N1");
    auto exchange = Exchange("T1", "H1", led, {{kAreaA, 2}, {kAreaB, 5}, {kAreaC, 7}});
    // Marks Hall's target as available, which is what the installed count goes by. It has to
    // happen before the exchange is moved into the measure below.
    exchange->actionV1->targets[0]->availableIndicator = 1;
    // Text that is there but cannot be read as an item. The totals skip it because they need the
    // item, while the progress counts it because it merely asks whether the text is empty.
    auto broken = Add("T3", "not an item", {{kAreaA, 1}});
    StoreMeasures(
        f,
        Measures(Collector("M",
                           Transformations(std::move(exchange), Add("T2", "", {{kAreaA, 9}}), std::move(broken),
                                           NewTransformation("T4", "remove", "hash", "H1", led, {{kAreaA, 1}})))));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);

    auto totals = engine.CollectTransformationItemsForFile(false, {});
    ASSERT_EQ(totals->items.size(), 1u); // T2 carries no item, T3 none that reads, T4 is no item operation
    EXPECT_EQ(totals->items[0]->title, "LED");
    EXPECT_EQ(totals->items[0]->totalCount, 2 * 3 + 5); // the unknown area counts 0
    EXPECT_EQ(totals->items[0]->measureID, "M");
    EXPECT_EQ(totals->items[0]->transformationID, "T1");

    // Both start at -1, a value no count has, so a result that was never written would show up.
    qint64 installed = -1;
    qint64 total = -1;
    engine.CollectInstallationProgressForFile(false, {}, installed, total);
    // Hall's marked target gives 2 x 3 = 6. Office's 5 is in the total but carries no mark.
    EXPECT_EQ(installed, 6);
    // T1 brings 2 x 3 + 5 = 11 and T3 brings 1 x 3. T2 has an empty text and T4 is a removal, so
    // neither adds anything.
    EXPECT_EQ(total, 11 + 3); // T3's text is not empty, so it counts
}

TEST(EngineOptions, MeasuresAndTransformationsForAnItemHash)
{
    FakeApplicationContext app;
    EngineFile f;
    const QString led = HashedItem("LED", "N1");
    // The transformations have no targets at all: these lookups go by the hash filter, not by
    // where something is installed. M1 only adds an item, so it has no tie to H1.
    StoreMeasures(f,
                  Measures(Collector("M1", Transformations(Add("T0", led, {}))),
                           Collector("M2",
                                     Transformations(Add("T1", led, {}),
                                                     NewTransformation("T2", "changeCount", "hash", "H1", "", {}),
                                                     Exchange("T3", "H1", led, {}))),
                           Collector("M3", Transformations(Exchange("T4", "H1", led, {})))));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    QString measureID;
    int count = -1;
    EXPECT_TRUE(engine.TryGetMeasureForAreaItem("H1", measureID, count));
    // M2 is the first measure with a filter on H1; M3 has one too but comes later. The count of 2
    // is for the transformations in M2 alone, T2 and T3, so changing a count matters as much as an
    // exchange.
    EXPECT_EQ(measureID, "M2");
    EXPECT_EQ(count, 2);
    // A miss has to clear both outputs, which still hold M2 and 2 from the call before.
    EXPECT_FALSE(engine.TryGetMeasureForAreaItem("H9", measureID, count));
    EXPECT_TRUE(measureID.isEmpty());
    EXPECT_EQ(count, 0);

    QString transformationID;
    EXPECT_TRUE(engine.TryGetTransformationForAreaItem("M2", "H1", transformationID));
    // The first transformation filtering on the hash is returned, whatever its operation, so T2
    // comes before the exchange T3.
    EXPECT_EQ(transformationID, "T2");
    EXPECT_FALSE(engine.TryGetTransformationForAreaItem("M1", "H1", transformationID));
    EXPECT_TRUE(transformationID.isEmpty());
}

// Uses the application context's counter of hash updates to see how often item texts are decoded.
// The engine should decode a text once and keep the result for every later view.
TEST(EngineOptions, EachItemTextIsDecodedOncePerEngine)
{
    FakeApplicationContext app;
    EngineFile f;
    for (const QString& id : {kAreaA, kAreaB, kAreaC})
        f.AddItem(f.AddArea("Area", id), "Lamp", "H1", 60, 2, 4000, 0);
    const QString led = HashedItem("LED", "N1");
    StoreMeasures(f,
                  Measures(Collector("M",
                                     Transformations(Exchange("T1", "H1", led, {{kAreaA, 1}, {kAreaB, 1}}),
                                                     Exchange("T2", "H1", led, {{kAreaC, 1}}),
                                                     Add("T3", HashedItem("Clip", "N2"), {{kAreaC, 1}})))));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    // Every decode brings the free-standing item's hash up to date once.
    engine.CollectItemsAndReplacementOptionsForFile(false, {}, false);
    // Three transformations carry two different texts, as T1 and T2 share the LED, so there are
    // two decodes. The three lamps already in the areas add nothing to the counter.
    EXPECT_EQ(app.updateHashCalls, 2);
    engine.CollectItemsAndReplacementOptionsForFile(false, {}, false);
    engine.CollectItemsAndReplacementOptionsForArea(kAreaC, false, {});
    engine.CollectTransformationItemsForFile(false, {});
    EXPECT_EQ(app.updateHashCalls, 2);
    // The texts are the key: a rebind to the same documents decodes nothing either.
    engine.SetFile(&f.file);
    engine.CollectItemsAndReplacementOptionsForFile(false, {}, true);
    EXPECT_EQ(app.updateHashCalls, 2);
    // An engine that takes the released documents takes their summaries;
    // one that parses decodes again.
    engine.UpdateFileAndRelease();
    TMeasuresEngine next;
    next.SetFile(&f.file);
    next.CollectItemsAndReplacementOptionsForFile(false, {}, false);
    EXPECT_EQ(app.updateHashCalls, 2);
    // The released documents have gone to the engine before this one, so a third engine has to
    // parse and decodes both texts anew: 2 + 2 = 4.
    TMeasuresEngine parsed;
    parsed.SetFile(&f.file);
    parsed.CollectItemsAndReplacementOptionsForFile(false, {}, false);
    EXPECT_EQ(app.updateHashCalls, 4);
}

namespace {

// What an area view says: per entry its item hash ("+" for an addition) and
// each option's measure, transformation, count and kind, in order.
QString OptionSignature(const QString& measureID, const QString& transformationID, int count,
                        TProposalViewItemType type)
{
    // Passing both ids in one call fills %1 and %2 together, so a percent sign inside an id cannot
    // be taken for a placeholder. Associated item A1 of M1 with count 11 reads "M1/A1/11/5".
    return QStringLiteral("%1/%2/%3/%4").arg(measureID, transformationID).arg(count).arg(int(type));
}

// Each option with its associated items in angle brackets.
QStringList ViewSignature(const TAreaItemsAndOptions& view)
{
    QStringList lines;
    for (const auto& entry : view.itemsAndOptions) {
        QStringList options;
        for (const auto& option : entry->optionalReplacements) {
            QString text = OptionSignature(option->responsibleMeasureID, option->transformationID, option->count,
                                           option->itemType);
            for (const auto& associated : option->associatedItems)
                text += QLatin1Char('<')
                    + OptionSignature(associated->responsibleMeasureID, associated->transformationID, associated->count,
                                      associated->itemType)
                    + QLatin1Char('>');
            options << text;
        }
        // An item without options still gives a line, its hash and a bare colon, so a lost entry
        // shows up as a difference. WalkedSignature must format its lines in exactly the same way.
        lines << (entry->areaItem ? entry->itemHash : QStringLiteral("+")) + QLatin1Char(':') + options.join(u' ');
    }
    return lines;
}

// The same by walking every target of every measure for every item, the
// way the view is defined; an exchange's associated items are the targets in
// the area of the transformations the engine finds accompanying it.
QStringList WalkedSignature(const TMeasuresEngine& engine, const QString& areaID)
{
    const std::vector<Measure*> measures = engine.GetCollectorMeasures();
    QStringList lines;
    // When two areas share an id this yields the last of them, whose items are then the ones
    // listed. An id without an area ends in an empty list, matching the empty view.
    TIBF_Area* area = engine.GetAreaForID(areaID);
    if (!area)
        return lines;
    // Builds the text of one option. Companions are searched by the measure's id, not by the
    // measure itself, so with two measures named M1 the first one's companions are used for both.
    const auto exchange = [&](const Measure& m, const TransformationV1& t, const AreaTarget& target) {
        QString text = OptionSignature(m.id, t.id, target.count, TProposalViewItemType::exchanged);
        for (TransformationV1* companion : engine.FindAssociatedItems(m.id, t.id, areaID))
            if (companion->actionV1)
                for (const auto& companionTarget : companion->actionV1->targets)
                    if (companionTarget->areaCompareID == areaID)
                        text += QLatin1Char('<')
                            + OptionSignature(m.id, companion->id, companionTarget->count,
                                              TProposalViewItemType::associated)
                            + QLatin1Char('>');
        return text;
    };
    // Existing items come first, in area order. Within an item, options follow measures, then
    // transformations, then targets, so an exchange naming the area twice gives two options.
    for (TIBF_AreaItem* item : area->AreaItems()) {
        QStringList options;
        for (Measure* m : measures)
            for (const auto& t : m->transformations)
                if (t->operation == "exchange" && t->filter && t->actionV1 && t->filter->filterMode == "hash"
                    && t->filter->filterHash == item->AreaItemHashID())
                    for (const auto& target : t->actionV1->targets)
                        if (target->areaCompareID == areaID)
                            options << exchange(*m, *t, *target);
        lines << item->AreaItemHashID() + QLatin1Char(':') + options.join(u' ');
    }
    // Additions follow after all the items, one line per matching target.
    for (Measure* m : measures)
        for (const auto& t : m->transformations)
            if (t->operation == "add" && t->actionV1)
                for (const auto& target : t->actionV1->targets)
                    if (target->areaCompareID == areaID)
                        lines << QStringLiteral("+:")
                                + OptionSignature(m->id, t->id, target->count, TProposalViewItemType::added);
    return lines;
}

} // namespace

// The views found through the index of targets by area and hash list what
// walking every target finds, in the same order: several measures and
// transformations on one hash, two targets of one area in one
// transformation, filters that are no hash filter, a transformation without
// action, additions, an area no target names, and two areas sharing an id
// (the id names the last of them, in the area view and the file view alike).
// The same for the associated items: several per exchange, two targets of
// one area in one of them, one in another measure, one whose filter is no
// transformation filter (naming the exchange all the same), one without
// action, an area none of an exchange's companions names, and a second
// measure with the first one's id (the companions are the first one's).
TEST(EngineOptions, IndexedViewsListWhatWalkingEveryTargetFinds)
{
    FakeApplicationContext app;
    EngineFile f;
    const QString kAreaD = QStringLiteral("{D4444444-4444-4444-4444-4444444444DD}");
    TIBF_Area* areas[] = {f.AddArea("Hall", kAreaA), f.AddArea("Office", kAreaB, 2), f.AddArea("Store", kAreaC),
                          f.AddArea("Store too", kAreaC, 3), f.AddArea("Attic", kAreaD)};
    // Five items over four hashes, shifted by one per area, so in each area the first and the last
    // item share a hash and must both get its options. Hall has H0, H1, H2, H3, H0. No exchange
    // filters on H0, which gives items without options in every area.
    for (int a = 0; a < 5; ++a)
        for (int i = 0; i < 5; ++i)
            f.AddItem(areas[a], QStringLiteral("Item %1").arg(i), QStringLiteral("H%1").arg((a + i) % 4), 10.0 * i,
                      1 + i, 1000, 0);
    const QString led = HashedItem("LED", "N1");
    const QString panel = HashedItem("Panel", "N2");
    const QString sensor = HashedItem("Sensor", "N3");
    // Built with a target and then stripped of its action, so its filter matches H1 but there is
    // nothing left to list.
    auto noAction = Exchange("T6", "H1", led, {{kAreaA, 1}});
    noAction->actionV1.reset();
    auto companionWithoutAction = Associated("A6", "T4", sensor, {{kAreaC, 1}});
    companionWithoutAction->actionV1.reset();
    // Names T4 as a companion would, but through a hash filter. The filter mode decides, so its 20
    // must not appear below T4.
    auto hashCompanion = NewTransformation("A7", "associated", "hash", "H1", sensor, {{kAreaC, 20}});
    hashCompanion->filter->transformationID = QStringLiteral("T4");
    // The second M1 tests lookup by measure id: A9 names T1 and A10 names T9, but companions are
    // taken from the first M1, so neither shows up in a view.
    StoreMeasures(
        f,
        Measures(
            Collector("M1",
                      Transformations(Exchange("T1", "H1", led, {{kAreaA, 2}, {kAreaC, 3}, {kAreaA, 4}}),
                                      Associated("A1", "T1", sensor, {{kAreaC, 11}, {kAreaA, 12}}),
                                      Exchange("T2", "H2", panel, {{kAreaB, 1}, {kAreaC, 2}}),
                                      Add("T3", panel, {{kAreaC, 7}, {kAreaA, 1}}),
                                      Associated("A2", "T1", panel, {{kAreaA, 13}, {kAreaB, 14}, {kAreaA, 15}}),
                                      Associated("A3", "T4", sensor, {{kAreaC, 16}}),
                                      Associated("A4", "T2", sensor, {{kAreaB, 17}}))),
            Collector("M2",
                      Transformations(Exchange("T4", "H1", panel, {{kAreaC, 5}, {kAreaB, 6}}),
                                      NewTransformation("T5", "exchange", "transformation", "H1", led, {{kAreaA, 8}}),
                                      std::move(noAction), Add("T7", led, {{kAreaC, 9}}),
                                      Exchange("T8", "H3", led, {{kAreaA, 1}, {kAreaC, 1}}),
                                      Associated("A5", "T4", sensor, {{kAreaB, 18}, {kAreaC, 19}}),
                                      std::move(companionWithoutAction), std::move(hashCompanion),
                                      Associated("A8", "T8", panel, {{kAreaA, 21}}))),
            Collector("M1",
                      Transformations(Associated("A9", "T1", sensor, {{kAreaA, 22}}),
                                      Exchange("T9", "H2", led, {{kAreaA, 23}}),
                                      Associated("A10", "T9", sensor, {{kAreaA, 24}})))));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);

    int entries = 0;
    // Both areas with the shared id are visited, and each time the id leads to the view of the
    // later one. Its entries therefore go into the sum twice.
    for (TIBF_Area* area : f.file.Areas()) {
        const QString areaID = qern::GuidToString(*area->CompareID());
        SCOPED_TRACE(areaID.toStdString());
        const auto view = engine.CollectItemsAndReplacementOptionsForArea(areaID, false, QString());
        EXPECT_EQ(ViewSignature(*view), WalkedSignature(engine, areaID));
        entries += int(view->itemsAndOptions.size());
    }
    // Several areas at once, through one index: the same view per id, also
    // for an id asked twice and one no area has.
    const QString kNoArea = QStringLiteral("{E5555555-5555-5555-5555-5555555555EE}");
    // Store's id is asked for twice and has to give two equal views, so one answer must not use up
    // the index for the next.
    const QStringList ids{kAreaA, kAreaB, kAreaC, kAreaD, kAreaC, kNoArea};
    const auto views = engine.CollectItemsAndReplacementOptionsForAreas(ids, false, QString());
    ASSERT_EQ(views.size(), size_t(ids.size()));
    for (qsizetype i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(views[size_t(i)]->areaID, ids[i]);
        EXPECT_EQ(ViewSignature(*views[size_t(i)]),
                  ViewSignature(*engine.CollectItemsAndReplacementOptionsForArea(ids[i], false, QString())))
            << ids[i].toStdString();
    }
    // Results keep the order of the ids, so the last view belongs to the id no area has: it exists
    // and carries the id, but is empty.
    EXPECT_TRUE(views.back()->itemsAndOptions.empty());

    // In the shared id's area: T1 with its one companion there, T4 with the
    // companion of its own measure; T8 has none there.
    const QStringList areaC = ViewSignature(*engine.CollectItemsAndReplacementOptionsForArea(kAreaC, false, QString()));
    // T4 gets A5 alone. A3 names T4 but belongs to M1, A6 has no action and A7 has a hash filter.
    // In each signature the last number is the item type, 3 for an exchange and 5 for an
    // associated item.
    EXPECT_TRUE(areaC.contains(QStringLiteral("H1:M1/T1/3/3<M1/A1/11/5> M2/T4/5/3<M2/A5/19/5>")))
        << areaC.join(u'\n').toStdString();
    EXPECT_TRUE(areaC.contains(QStringLiteral("H3:M2/T8/1/3"))) << areaC.join(u'\n').toStdString();
    const QStringList areaA = ViewSignature(*engine.CollectItemsAndReplacementOptionsForArea(kAreaA, false, QString()));
    // T1 targets Hall with 2 and with 4, which makes two options, and each repeats the full set of
    // companions: A1 with 12 and A2 with 13 and 15. A9's 22 from the second M1 is absent.
    EXPECT_TRUE(areaA.contains(QStringLiteral("H1:M1/T1/2/3<M1/A1/12/5><M1/A2/13/5><M1/A2/15/5> "
                                              "M1/T1/4/3<M1/A1/12/5><M1/A2/13/5><M1/A2/15/5>")))
        << areaA.join(u'\n').toStdString();

    // The file view is made of the same area views: one instance per entry.
    const auto file = engine.CollectItemsAndReplacementOptionsForFile(false, QString(), false);
    int instances = 0;
    for (const auto& kind : file->itemsAndOptions)
        instances += int(kind->similarityInstances.size());
    // Hall has 5 items and 1 addition, Office 5 items, the shared id 5 items and 2 additions
    // counted twice, and Attic 5 items: 6 + 5 + 14 + 5 = 30. Merging changes how entries are
    // grouped but must not lose or duplicate an instance.
    EXPECT_EQ(instances, entries);
}
