#include "EngineCalculationFixture.h"
#include "proposal/ItemsAndOptions.h"
#include "proposal_dto/DocumentText.h"

#include <gtest/gtest.h>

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

// What the file counts bounds every total built from its counts; a count
// that would take it past what a double and a JSON number hold exactly is
// not taken.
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
    struct Case {
        const char* name;
        int troffers;
        bool (*takes)(const TMeasuresEngine&, TIBF_Area*);
        bool taken;
    };
    const Case cases[] = {
        {"the largest area count", 10,
         [](const TMeasuresEngine& e, TIBF_Area* a) { return e.TakesAreaCount(a, kLargest); }, true},
        {"the largest item count", 10,
         [](const TMeasuresEngine& e, TIBF_Area* a) { return e.TakesItemCount(a, kLargest); }, true},
        {"the largest area count over the largest item count", kLargest,
         [](const TMeasuresEngine& e, TIBF_Area* a) { return e.TakesAreaCount(a, kLargest); }, false},
        {"an area count lower than the area's", kLargest,
         [](const TMeasuresEngine& e, TIBF_Area* a) { return e.TakesAreaCount(a, 5); }, true},
        {"an area count just within the units", kLargest,
         [](const TMeasuresEngine& e, TIBF_Area* a) { return e.TakesAreaCount(a, 4194303 / 2); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        troffer->SetItemCount(c.troffers);
        EXPECT_EQ(c.takes(engine, classroom), c.taken);
        EXPECT_LE(engine.FileUnits(), largest + 1);
    }
    // An area count that passes the units by one unit is refused.
    troffer->SetItemCount(10);
    classroom->SetAreaCount(1);
    const qint64 others = engine.FileUnits() - 19;
    const qint64 fits = (largest - others) / 19;
    EXPECT_TRUE(engine.TakesAreaCount(classroom, fits));
    EXPECT_FALSE(engine.TakesAreaCount(classroom, fits + 1));
}
