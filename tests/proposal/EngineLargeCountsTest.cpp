#include "EngineCalculationFixture.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal_dto/DocumentText.h"

#include <gtest/gtest.h>
#include <string>

// The largest count a count box takes (2147483647), in an area count, an
// item count and a target count: what Proposals shows (Qty and prices), the
// result the report page reads and the stored result document are whole.
// Counts multiplied and summed in 32 bits went negative (and their overflow
// is undefined, which the sanitizers' build reports).

namespace {

constexpr int kLargest = 2147483647;

struct Case {
    const char* name;
    int areaCount;
    int itemCount; // 0: no existing item, the target adds one
    int targetCount;
    qint64 existingUnits;
    qint64 recommendedUnits;
};

} // namespace

TEST(EngineLargeCounts, ProposalFiguresOfTheLargestCountsAreWhole)
{
    const Case cases[] = {
        {"area counted the most, 12 lamps, 8 LEDs", kLargest, 12, 8, 12LL * kLargest, 8LL * kLargest},
        {"lamps counted the most in an area of 12", 12, kLargest, kLargest, 12LL * kLargest, 12LL * kLargest},
        {"an addition counted the most in an area counted the most", kLargest, 0, kLargest, 0,
         qint64(kLargest) * kLargest},
    };
    const double unitPrice = 171.35;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeApplicationContext app;
        EngineFile f;
        TIBF_Area* area = f.AddArea("Classroom", kAreaA, c.areaCount);
        std::unique_ptr<TransformationV1> transformation;
        if (c.itemCount > 0) {
            f.AddItem(area, "T8 troffer", "H1", 64, c.itemCount, 3000, 0);
            transformation = Exchange("x", "H1", ItemText("LED troffer", 32), {{kAreaA, c.targetCount}});
        } else {
            transformation = Add("x", ItemText("LED troffer", 32), {{kAreaA, c.targetCount}});
        }
        transformation->actionV1->unitItemCost = unitPrice;
        transformation->actionV1->unitItemPrice = unitPrice;
        std::vector<std::unique_ptr<Measure>> measures;
        measures.push_back(NewMeasure("m", Transformations(std::move(transformation))));
        StoreMeasures(f, std::move(measures));

        TMeasuresEngine engine;
        engine.SetFile(&f.file);
        // Proposals' Qty.
        const auto view = engine.CollectItemsAndReplacementOptionsForFile(true, "P", false);
        ASSERT_EQ(view->itemsAndOptions.size(), 1u);
        const TFileItemWithOptions& kind = *view->itemsAndOptions[0];
        EXPECT_EQ(kind.GetTotalInstanceCount(0), c.recommendedUnits);
        EXPECT_EQ(kind.GetTotalExistingInstanceCount(), c.existingUnits);

        // The result the report page reads and the synchronization stores.
        engine.CalculateViewItemDataForProposal("P");
        engine.CalculateSavingsAndCost("P");
        const ProposalResultProjections& result = engine.ResultProjection();
        ASSERT_EQ(result.uniqueItemProjections.size(), 1u);
        const ProposalResultProjectionToUniqueItem& item = *result.uniqueItemProjections[0];
        EXPECT_EQ(item.count, c.recommendedUnits);
        EXPECT_EQ(item.originalCount, c.existingUnits);
        EXPECT_DOUBLE_EQ(item.totalPrice, unitPrice * double(c.recommendedUnits));
        EXPECT_GT(result.fileProjection->totalItemCost->totalCost, 0);
        ASSERT_EQ(item.occurences.size(), 1u);
        EXPECT_EQ(item.occurences[0]->recommendedCount, c.targetCount); // per single area

        const QString text = qern::dto::WriteDocument(result);
        EXPECT_TRUE(text.contains(QStringLiteral("\"count\":%1,").arg(c.recommendedUnits))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\"originalCount\":%1,").arg(c.existingUnits)));
        // Read back as stored, the figures are the same.
        ProposalResultProjections read;
        ProposalResultProjections::Fields().Read(read, qern::json::ParseJsonObject(text));
        ASSERT_EQ(read.uniqueItemProjections.size(), 1u);
        EXPECT_EQ(read.uniqueItemProjections[0]->count, c.recommendedUnits);
    }
}

// What the file counts bounds every total built from its counts. A count
// that would take it past the bound is not taken; one that does not raise it
// always is, also on a file already past the bound (as a synchronization may
// bring it): the change is weighed, not the count on top of the file.
TEST(EngineLargeCounts, CountsAreTakenWhileTheFilesUnitsHoldThem)
{
    FakeApplicationContext app;
    EngineFile f;
    TIBF_Area* classroom = f.AddArea("Classroom", kAreaA, 12);
    TIBF_Area* hall = f.AddArea("Hall", kAreaB, std::nullopt);
    TIBF_AreaItem* troffer = f.AddItem(classroom, "T8 troffer", "H1", 64, 10, 3000, 0);
    f.AddItem(hall, "Lamp", "H2", 60, 2, 3000, 0);
    std::vector<std::unique_ptr<Measure>> measures;
    measures.push_back(NewMeasure("m", Transformations(Exchange("x", "H1", ItemText("LED", 32), {{kAreaA, 8}}))));
    StoreMeasures(f, std::move(measures));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    // Classroom: 12 x (1 + 10 + 8); hall: 1 + 2.
    EXPECT_EQ(engine.FileUnits(), 12 * 19 + 3);
    const qint64 largest = TMeasuresEngine::kLargestFileUnits;
    const qint64 room = largest - engine.FileUnits();

    // Within the file: up to the last unit.
    // An area count: the classroom's 19 units each time.
    EXPECT_TRUE(engine.TakesAreaCount(classroom, 12 + room / 19));
    EXPECT_FALSE(engine.TakesAreaCount(classroom, 12 + room / 19 + 1));
    // The troffer from 10, its target following: 12 x 2 units each.
    EXPECT_TRUE(engine.TakesItemCount(classroom, 10 + room / 24, 10));
    EXPECT_FALSE(engine.TakesItemCount(classroom, 10 + room / 24 + 1, 10));
    // A new item of the hall, its count alone.
    EXPECT_TRUE(engine.TakesItemCounts({{hall, 0, room}}));
    EXPECT_FALSE(engine.TakesItemCounts({{hall, 0, room + 1}}));
    // A count the troffer holds already (typed into its editor) with a copy
    // in the hall that takes it too.
    troffer->SetItemCount(20);
    EXPECT_TRUE(engine.TakesItemCounts({{classroom, 10, 20, true}, {hall, 2, room - 10 * 12 + 2}}));
    EXPECT_FALSE(engine.TakesItemCounts({{classroom, 10, 20, true}, {hall, 2, room - 10 * 12 + 3}}));
    troffer->SetItemCount(10);

    // Past the bound, as stored counts may bring a file: lower and unchanged
    // counts are taken everywhere, higher ones nowhere.
    troffer->SetItemCount(kLargest);
    classroom->SetAreaCount(kLargest);
    ASSERT_EQ(engine.FileUnits(), largest + 1);
    struct Case {
        const char* name;
        bool taken;
        bool (*takes)(const TMeasuresEngine&, TIBF_Area* classroom, TIBF_Area* hall);
    };
    const Case cases[] = {
        {"a lower area count", true,
         [](const TMeasuresEngine& e, TIBF_Area* c, TIBF_Area*) { return e.TakesAreaCount(c, 5); }},
        {"the same area count", true,
         [](const TMeasuresEngine& e, TIBF_Area* c, TIBF_Area*) { return e.TakesAreaCount(c, kLargest); }},
        {"a higher area count elsewhere", false,
         [](const TMeasuresEngine& e, TIBF_Area*, TIBF_Area* h) { return e.TakesAreaCount(h, 2); }},
        {"a lower item count", true,
         [](const TMeasuresEngine& e, TIBF_Area* c, TIBF_Area*) { return e.TakesItemCount(c, 3, kLargest); }},
        {"the same item count", true,
         [](const TMeasuresEngine& e, TIBF_Area* c, TIBF_Area*) { return e.TakesItemCount(c, kLargest, kLargest); }},
        {"a higher item count", false,
         [](const TMeasuresEngine& e, TIBF_Area*, TIBF_Area* h) { return e.TakesItemCount(h, 3, 2); }},
        {"a lowering typed already", true,
         [](const TMeasuresEngine& e, TIBF_Area* c, TIBF_Area*) {
             return e.TakesItemCounts({{c, kLargest, kLargest, true}, {c, kLargest, 7}});
         }},
        {"a lowering and a smaller raise", true,
         [](const TMeasuresEngine& e, TIBF_Area* c, TIBF_Area* h) {
             return e.TakesItemCounts({{c, kLargest, 7}, {h, 2, 3}});
         }},
        {"a raise of a new item", false,
         [](const TMeasuresEngine& e, TIBF_Area*, TIBF_Area* h) {
             return e.TakesItemCounts({{h, 0, 1}});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.takes(engine, classroom, hall), c.taken);
    }

    // A count in no total of the file is held to the bound alone.
    EXPECT_TRUE(TMeasuresEngine::TakesLoneCount(1, largest));
    EXPECT_FALSE(TMeasuresEngine::TakesLoneCount(1, largest + 1));
    EXPECT_TRUE(TMeasuresEngine::TakesLoneCount(kLargest, largest + 1));
}

// Money built from as many units as a file takes, at nearly the largest
// money per unit, is exact to the cent in the engine's doubles (Proposals),
// in the result document's 15 significant digits and in the number the
// report page reads from it: one figure for one thing.
TEST(EngineLargeCounts, MoneyOfTheMostUnitsIsExactToTheCent)
{
    const qint64 largest = TMeasuresEngine::kLargestFileUnits;
    // An area counted a times with a target of t: a x (1 + t) units at most the bound.
    const qint64 a = (largest + kLargest - 1) / kLargest;
    const qint64 t = largest / a - 1;
    const qint64 units = a * t;
    const qint64 unitCents = qint64(TMeasuresEngine::kLargestMoneyPerUnit) * 100 - 1;
    const double unitPrice = double(unitCents) / 100;

    FakeApplicationContext app;
    EngineFile f;
    f.AddArea("Classroom", kAreaA, int(a));
    auto transformation = Add("x", ItemText("LED troffer", 32), {{kAreaA, int(t)}});
    transformation->actionV1->unitItemCost = unitPrice;
    transformation->actionV1->unitItemPrice = unitPrice;
    std::vector<std::unique_ptr<Measure>> measures;
    measures.push_back(NewMeasure("m", Transformations(std::move(transformation))));
    StoreMeasures(f, std::move(measures));
    TMeasuresEngine engine;
    engine.SetFile(&f.file);
    ASSERT_LE(engine.FileUnits(), largest);
    engine.CalculateViewItemDataForProposal("P");
    engine.CalculateSavingsAndCost("P");
    const ProposalResultProjections& result = engine.ResultProjection();
    ASSERT_EQ(result.uniqueItemProjections.size(), 1u);
    ASSERT_EQ(result.uniqueItemProjections[0]->count, units);

    // The exact figure, in whole cents, and as a figure is shown.
    const __int128 cents = __int128(units) * unitCents;
    std::string exact = "." + std::to_string(int(cents / 10 % 10)) + std::to_string(int(cents % 10));
    for (__int128 dollars = cents / 100; exact.front() == '.' || dollars > 0; dollars /= 10)
        exact.insert(exact.begin(), char('0' + int(dollars % 10)));
    const auto shown = [](double value) { return QString::number(value, 'f', 2).toStdString(); };
    EXPECT_EQ(shown(result.uniqueItemProjections[0]->totalPrice), exact);

    // As stored and as the report page reads it.
    const QString text = qern::dto::WriteDocument(result);
    ProposalResultProjections read;
    ProposalResultProjections::Fields().Read(read, qern::json::ParseJsonObject(text));
    ASSERT_EQ(read.uniqueItemProjections.size(), 1u);
    EXPECT_EQ(shown(read.uniqueItemProjections[0]->totalPrice), exact);
    EXPECT_EQ(read.uniqueItemProjections[0]->count, units);
}
