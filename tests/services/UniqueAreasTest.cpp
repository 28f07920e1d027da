/*
 * Checks how areas and area items are gathered into groups and how many units a group counts. Each
 * test builds a small file through FileFixture, constructs a grouping object over the file or over
 * one area, and reads its Items list for order, hash, members or totals. The groups point at the
 * fixture's own objects, so the fixture is declared before them and outlives them. The last test
 * also holds the file and hash progress counts to the totals of the groups, so that separate ways
 * of counting must agree.
 */
#include "services/UniqueAreas.h"

#include "FileFixture.h"
#include "services/CaseHelpers.h"
#include "services/FileStates.h"

#include <gtest/gtest.h>

namespace {

// Given to two areas to put them in one group; its text form is the hash expected of that group.
const QUuid kRoom = QUuid::fromString(QStringLiteral("{6B1D8E2A-3C4F-4A5B-9C8D-7E6F5A4B3C2D}"));

// Reduces the groups to their hashes in list order, so one comparison checks both which groups
// exist and how they are sorted.
QStringList Hashes(const std::vector<std::unique_ptr<TUniqueAreaItem>>& groups)
{
    QStringList result;
    for (const auto& g : groups)
        result << g->hash;
    return result;
}

} // namespace

TEST(UniqueAreas, AreasGroupByCompareIdNewestFirstAndUnsetIdsTogether)
{
    FileFixture f;
    // The dates 10, 20, 30 and 5 tell two sort rules apart: by the newest member the room group
    // (30) would lead, by the first member the unset group (20) does.
    TIBF_Area* office1 = f.AddArea({}, kRoom, 10);
    TIBF_Area* noId1 = f.AddArea({}, {}, 20);
    TIBF_Area* office2 = f.AddArea({}, kRoom, 30);
    TIBF_Area* noId2 = f.AddArea({}, {}, 5);

    TUniqueAreas groups(f.file.get());
    ASSERT_EQ(groups.Items.size(), 2u);
    // Ordered by the first member's date: 20 before 10.
    EXPECT_EQ(groups.Items[0]->hash, QStringLiteral("{00000000-0000-0000-0000-000000000000}"));
    EXPECT_EQ(groups.Items[0]->areas, (QList<TIBF_Area*>{noId1, noId2}));
    EXPECT_EQ(groups.Items[1]->hash, QStringLiteral("{6B1D8E2A-3C4F-4A5B-9C8D-7E6F5A4B3C2D}"));
    // Members keep the order they were added in: 10 then 30 here, 20 then 5 above, so dates do not
    // sort them inside a group.
    EXPECT_EQ(groups.Items[1]->areas, (QList<TIBF_Area*>{office1, office2}));

    EXPECT_TRUE(TUniqueAreas(nullptr).Items.empty());
}

TEST(UniqueAreas, AreaItemGroupsCountUnitsWithTheAreaFactor)
{
    struct Case {
        Nullable<int> areaCount;
        int multiplicity;
        int total; // two "lamp" items of ItemCount 2 and unset
    };
    // Unset, 0 and -2 all act as an area count of 1. With an area count of 3 the items give 2 + 1
    // = 3 units, and 3 x 3 = 9.
    for (const Case& c : {Case{3, 3, 9}, Case{{}, 1, 3}, Case{0, 1, 3}, Case{1, 1, 3}, Case{-2, 1, 3}}) {
        FileFixture f;
        TIBF_Area* area = f.AddArea(c.areaCount);
        f.AddItem(area, {QStringLiteral("lamp"), 2, 2000});
        f.AddItem(area, {QStringLiteral("lamp"), {}, 3000});
        TUniqueAreaItems groups(area);
        // Schedules 2000 and 3000 do not split the items of one area; the grouping over a whole
        // file does split them unless told to pool.
        ASSERT_EQ(groups.Items.size(), 1u);
        const TUniqueAreaItem& g = *groups.Items[0];
        EXPECT_EQ(g.areaMultiplicity, c.multiplicity) << c.areaCount.value_or(-99);
        EXPECT_EQ(g.GetCount(), c.total) << c.areaCount.value_or(-99);
        EXPECT_EQ(g.SingleAreaGetCount(), 3);
        // The group keeps the schedule of the item that opened it.
        EXPECT_EQ(g.operatingSchedule, 2000);
    }
}

TEST(UniqueAreas, FileItemsSplitBySchedulePoolAreasAndKeepFirstSeenOrderOnEqualDates)
{
    FileFixture f;
    TIBF_Area* twice = f.AddArea(2, {}, 0);
    TIBF_Area* once = f.AddArea({}, {}, 0);
    TIBF_AreaItem* a1 = f.AddItem(twice, {QStringLiteral("A"), {}, 2000, 7});
    f.AddItem(twice, {QStringLiteral("B"), 4, 2000, 7});
    TIBF_AreaItem* a2 = f.AddItem(twice, {QStringLiteral("A"), {}, 2000, 7});
    TIBF_AreaItem* a3 = f.AddItem(once, {QStringLiteral("A"), {}, 2000, 7});
    TIBF_AreaItem* a4 = f.AddItem(once, {QStringLiteral("A"), 0, 3000, 7});
    f.AddItem(once, {QStringLiteral("C"), 1, 2000, 9}); // newest: first

    TUniqueFileItems bySchedule(f.file.get(), false);
    // Equal dates keep the order first met.
    EXPECT_EQ(Hashes(bySchedule.Items), (QStringList{"C", "A", "B", "A"}));
    const TUniqueAreaItem& a = *bySchedule.Items[1];
    EXPECT_EQ(a.areaItems, (QList<TIBF_AreaItem*>{a1, a2, a3}));
    // Each item is multiplied by the count of its own area: a1 and a2 lie in the area counted
    // twice, a3 in the one counted once.
    EXPECT_EQ(a.GetCount(), 2 + 2 + 1);
    // A file-wide group can hold items of areas with different counts, so it carries no single
    // factor.
    EXPECT_EQ(a.areaMultiplicity, 0);
    EXPECT_EQ(bySchedule.Items[2]->GetCount(), 8);
    EXPECT_EQ(bySchedule.Items[3]->areaItems, (QList<TIBF_AreaItem*>{a4}));
    EXPECT_EQ(bySchedule.Items[3]->operatingSchedule, 3000);

    const auto pairs = TUniqueFileItems::GetOperatingScheduleCountPairs(&a);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].count, 3); // no area factor

    TUniqueFileItems pooled(f.file.get(), true);
    EXPECT_EQ(Hashes(pooled.Items), (QStringList{"C", "A", "B"}));
    const TUniqueAreaItem& all = *pooled.Items[1];
    EXPECT_EQ(all.GetCount(), 6);
    // The pairs undo the pooling: 3 items at 2000 and 1 at 3000, without the factor of the doubled
    // area.
    const auto split = TUniqueFileItems::GetOperatingScheduleCountPairs(&all);
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[0].operatingSchedule, 2000);
    EXPECT_EQ(split[0].count, 3);
    EXPECT_EQ(split[1].operatingSchedule, 3000);
    EXPECT_EQ(split[1].count, 1); // ItemCount 0 counts as 1
    EXPECT_EQ(TOperatingScheduleAndCountPair::CreateClone(split[1]).operatingSchedule, 3000);
    EXPECT_TRUE(GetOperatingScheduleCountPairs(nullptr).empty());
}

TEST(UniqueAreas, FileItemsLeaveOutDeletedAreasDeletedItemsAndItemsOutOfScope)
{
    using S = JSONModel_AreaItemHistoryItemState;
    FileFixture f(TEnumFileType::InstallationDataNoTransformations, 4);
    TIBF_Area* live = f.AddArea();
    TIBF_Area* gone = f.AddArea();
    FileFixture::SetAreaState(gone, JSONModel_AreaItemObjectState::iosDeleted);
    FileFixture::SetItemHistory(f.AddItem(live, {QStringLiteral("kept")}), 4, S::hisInstalled);
    // Each item left out fails on one point alone: no state in stage 4, its own deletion, or the
    // deletion of its area. A test that stopped working would show as one extra hash.
    FileFixture::SetItemHistory(f.AddItem(live, {QStringLiteral("earlier stage only")}), 3, S::hisInstalled);
    FileFixture::SetItemHistory(f.AddItem(live, {QStringLiteral("deleted")}), 4, S::hisInstalled,
                                JSONModel_AreaItemObjectState::iosDeleted);
    FileFixture::SetItemHistory(f.AddItem(gone, {QStringLiteral("in deleted area")}), 4, S::hisInstalled);

    EXPECT_EQ(Hashes(TUniqueFileItems(f.file.get(), false).Items), QStringList{"kept"});
    // Area groups take no scope or deletion test.
    EXPECT_EQ(TUniqueAreaItems(live).Items.size(), 3u);
}

// The largest count a count box takes, in an area count and in item counts:
// every product and sum of them is whole, never wrapped (a 32-bit sum went
// negative, and its overflow is undefined).
TEST(UniqueAreas, CountsAtTheLargestAcceptedCountAddUpExactly)
{
    constexpr int kLargest = 2147483647;
    struct Case {
        const char* name;
        Nullable<int> areaCount;
        std::vector<Nullable<int>> itemCounts; // of one kind of item
        qint64 areaUnits; // the area's group, and the file's
        qint64 singleArea; // without the area's count
    };
    // An unset item count is one unit, so twelve empty entries make 12. The last product,
    // 4611686014132420609, still fits 64 bits; it casts before multiplying, because two ints would
    // overflow first.
    const Case cases[] = {
        {"area counted the most, twelve items", kLargest, std::vector<Nullable<int>>(12), 12LL * kLargest, 12},
        {"item counted the most, area of 12", 12, {kLargest}, 12LL * kLargest, kLargest},
        {"two items counted the most", {}, {kLargest, kLargest}, 2LL * kLargest, 2LL * kLargest},
        {"both counted the most", kLargest, {kLargest}, qint64(kLargest) * kLargest, kLargest},
    };
    for (const Case& c : cases) {
        FileFixture f;
        TIBF_Area* area = f.AddArea(c.areaCount);
        for (const Nullable<int>& count : c.itemCounts)
            f.AddItem(area, {QStringLiteral("T8"), count, 2000});

        TUniqueAreaItems areaGroups(area);
        ASSERT_EQ(areaGroups.Items.size(), 1u) << c.name;
        EXPECT_EQ(areaGroups.Items[0]->GetCount(), c.areaUnits) << c.name;
        EXPECT_EQ(areaGroups.Items[0]->SingleAreaGetCount(), c.singleArea) << c.name;
        const auto pairs = TUniqueAreaItems::GetOperatingScheduleCountPairs(areaGroups.Items[0].get());
        ASSERT_EQ(pairs.size(), 1u) << c.name;
        EXPECT_EQ(pairs[0].count, c.singleArea) << c.name;

        TUniqueFileItems fileGroups(f.file.get(), false);
        ASSERT_EQ(fileGroups.Items.size(), 1u) << c.name;
        EXPECT_EQ(fileGroups.Items[0]->GetCount(), c.areaUnits) << c.name;

        qint64 handled = -1;
        qint64 total = -1;
        GetFileProgressCounts(f.file.get(), handled, total);
        EXPECT_EQ(total, c.areaUnits) << c.name;
        GetHashItemProgressCounts(f.file.get(), QStringLiteral("T8"), handled, total);
        EXPECT_EQ(total, c.areaUnits) << c.name;
        // This count takes no area factor, so it matches the single-area figure.
        EXPECT_EQ(GetAreaItemCountInScope(area, TEnumFileType::SiteAssessmentData, 0), c.singleArea) << c.name;
    }
}
