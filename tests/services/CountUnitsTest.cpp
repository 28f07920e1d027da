/*
 * Checks how stored counts turn into units and how those units add up over areas and files. The
 * first test builds a small file for each stored count and asks for its figures through the area,
 * item, schedule and progress functions, which must agree on one way of reading it. The second
 * drives the totals past the 64-bit range, then checks the two arithmetic helpers alone at their
 * limits.
 */
#include "services/CountUnits.h"

#include "FileFixture.h"
#include "services/CaseHelpers.h"
#include "services/FileStates.h"
#include "services/UniqueAreas.h"

#include <gtest/gtest.h>

namespace {

constexpr int kLargestCount = 2147483647;

} // namespace

// A stored count, as a synchronization may bring it, reads the same in every
// count built over the file: an area's factor and an item's units are the
// count when above 0, else 1.
TEST(CountUnits, EveryCountReadsAStoredCountByOneRule)
{
    struct Case {
        Nullable<int> stored;
        qint64 units;
    };
    const Case cases[] = {{std::nullopt, 1}, {0, 1}, {-5, 1}, {1, 1}, {3, 3}, {kLargestCount, kLargestCount}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? *c.stored : -999);
        FileFixture f;
        TIBF_Area* area = f.AddArea(c.stored);
        TIBF_AreaItem* item = f.AddItem(area, {QStringLiteral("h"), c.stored});
        f.AddItem(area, {QStringLiteral("h"), 1});
        // Both items share the hash h, so they merge into one entry worth units * units + 1 *
        // units: a stored 3 gives 9 + 3 = 12. For the largest count the square is about 4.6e18,
        // which still fits in qint64.
        const qint64 squared = c.units * c.units;

        EXPECT_EQ(qern::services::ItemUnits(*item), c.units);
        EXPECT_EQ(qern::services::AreaFactor(*area), c.units);
        EXPECT_EQ(GetAreaCount(f.file.get(), area), c.units);
        EXPECT_EQ(GetAreaItemCountInScope(area, TEnumFileType::SiteAssessmentData, 0), c.units + 1);

        TUniqueAreaItems inArea(area);
        ASSERT_EQ(inArea.Items.size(), 1u);
        EXPECT_EQ(inArea.Items[0]->GetCount(), squared + c.units);
        EXPECT_EQ(inArea.Items[0]->areaMultiplicity, c.units);
        EXPECT_EQ(inArea.Items[0]->SingleAreaGetCount(), c.units + 1);
        const auto pairs = GetOperatingScheduleCountPairs(inArea.Items[0].get());
        ASSERT_EQ(pairs.size(), 1u);
        EXPECT_EQ(pairs[0].count, c.units + 1);

        TUniqueFileItems inFile(f.file.get(), true);
        ASSERT_EQ(inFile.Items.size(), 1u);
        EXPECT_EQ(inFile.Items[0]->GetCount(), squared + c.units);
        qint64 handled = 0;
        qint64 total = 0;
        GetFileProgressCounts(f.file.get(), handled, total);
        EXPECT_EQ(total, squared + c.units);
        // The same variables are passed again: the total must be set anew, not added to what the
        // call above left.
        GetHashItemProgressCounts(f.file.get(), QStringLiteral("h"), handled, total);
        EXPECT_EQ(total, squared + c.units);
    }
}

// Two areas counted the most, each with three items counted the most: every
// total passes what 64 bits hold and stays at the largest, never wrapping to
// a negative figure.
TEST(CountUnits, TotalsOverTheLargestStoredCountsNeverWrap)
{
    FileFixture f;
    for (int a = 0; a < 2; ++a) {
        TIBF_Area* area = f.AddArea(kLargestCount);
        // Two such items would still fit, since 2 * (2^31 - 1)^2 is just under 2^63; the third
        // takes even a single area over the limit.
        for (int i = 0; i < 3; ++i)
            f.AddItem(area, {QStringLiteral("h"), kLargestCount});
    }
    qint64 handled = 0;
    qint64 total = 0;
    GetFileProgressCounts(f.file.get(), handled, total);
    EXPECT_EQ(total, qern::services::kSaturatedUnits);
    GetHashItemProgressCounts(f.file.get(), QStringLiteral("h"), handled, total);
    EXPECT_EQ(total, qern::services::kSaturatedUnits);
    TUniqueFileItems inFile(f.file.get(), true);
    ASSERT_EQ(inFile.Items.size(), 1u);
    EXPECT_EQ(inFile.Items[0]->GetCount(), qern::services::kSaturatedUnits);
    TUniqueAreaItems inArea(f.file->Areas()[0]);
    ASSERT_EQ(inArea.Items.size(), 1u);
    EXPECT_EQ(inArea.Items[0]->GetCount(), qern::services::kSaturatedUnits);

    using qern::services::AddUnits;
    using qern::services::MultiplyUnits;
    const qint64 most = qern::services::kSaturatedUnits;
    EXPECT_EQ(AddUnits(most, 1), most);
    EXPECT_EQ(AddUnits(most - 1, 1), most);
    EXPECT_EQ(AddUnits(-most, -2), -most);
    // 2^32 * 2^32 is 2^64, whose low 64 bits are all zero, so plain wrapping would give 0 here.
    EXPECT_EQ(MultiplyUnits(qint64(1) << 32, qint64(1) << 32), most);
    EXPECT_EQ(MultiplyUnits(-(qint64(1) << 32), qint64(1) << 32), -most);
    // This product fits and must come back exact; the cast comes first so that the expected value
    // is not multiplied as int.
    EXPECT_EQ(MultiplyUnits(kLargestCount, kLargestCount), qint64(kLargestCount) * kLargestCount);
}
