/*
 * Builds transfer files in a device's database and asks for their area and item totals twice:
 * first right after the object manager was cleared, so that the figures must come from the rows,
 * then after the areas and item lists were loaded. The tests require both answers to agree, and
 * two of them also compare with totals worked out by hand. The order matters: save, flush, clear,
 * ask, load, ask again. Once something has walked a file's areas, the rows can't be tested without
 * another clear.
 */
#include "shell/app/StoredFileCounts.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "shell/ShellFixture.h"

#include <gtest/gtest.h>
#include <limits>

// A file's area and item counts read from the stored rows (its areas not
// loaded) against the walk over the loaded graph, on the same device: every
// kind of file, deleted areas and items, items at and off the last stage in
// every state, and area and item counts missing, zero or negative.

namespace {

// Gives an area's history as stored text, with stage 1 in it. The deleted state belongs to the
// area as a whole, not to a stage.
QString AreaHistory(bool deleted)
{
    JSONModel_AreaHistoryItems history;
    if (deleted)
        history.ItemState = JSONModel_AreaItemObjectState::iosDeleted;
    history.GetEnsuredStage(1);
    return history.ToString();
}

// Item histories: none, deleted, and each state at stage 2 (the last stage)
// or at stage 1 only.
QStringList ItemHistories()
{
    // The null text stands for an item without a history; CountsDevice doesn't call SetHistory for
    // it.
    QStringList texts{QString()};
    JSONModel_AreaItemHistoryItems deleted;
    deleted.ItemState = JSONModel_AreaItemObjectState::iosDeleted;
    // The deleted item is installed at the last stage, so a count that looked at the stage's state
    // alone would take it in.
    deleted.GetEnsuredStage(2)->State = JSONModel_AreaItemHistoryItemState::hisInstalled;
    texts << deleted.ToString();
    // Casting the running number covers the states as long as they are numbered without gaps from
    // 0 and hisRecovered is the last; a state added after it would go untested here.
    for (int stage : {1, 2})
        for (int state = 0; state <= int(JSONModel_AreaItemHistoryItemState::hisRecovered); ++state) {
            JSONModel_AreaItemHistoryItems history;
            history.GetEnsuredStage(stage)->State = JSONModel_AreaItemHistoryItemState(state);
            texts << history.ToString();
        }
    return texts;
}

struct CountsDevice : ShellFixture {
    CountsDevice()
    {
        Open();
        JSONModel_FileConfigItems configuration;
        configuration.GetEnsuredStage(1);
        // Makes stage 2 the last stage of the file, which is what ItemHistories relies on: a
        // history with stage 1 alone then belongs to an item off the last stage.
        configuration.GetEnsuredStage(2);
        const QStringList histories = ItemHistories();
        const std::vector<TEnumFileType> kinds
            = {TEnumFileType::ProposalData, TEnumFileType::InstallationDataNoTransformations,
               TEnumFileType::VerificationDataNoTransformations, TEnumFileType::CallbackNoTransformations};
        const std::vector<Nullable<int>> counts = {std::nullopt, 0, 1, 3, -2};
        auto* anchor = new TIBF_UserExtension;
        // Runs on across areas and files instead of restarting, so the item counts go round
        // independently of where an area begins.
        int n = 0;
        for (TEnumFileType kind : kinds) {
            auto* file = new TIBF_File;
            file->SetFileType(kind);
            file->SetConfiguration(configuration.ToString());
            anchor->TransferFiles().Add(file);
            for (int a = 0; a < 6; ++a) {
                auto* area = new TIBF_Area;
                // Six areas share five counts: areas 0 and 5 both have a missing count, the first
                // without a history and the other with one. Area 4 is the deleted one and gets -2.
                area->SetAreaCount(counts[a % counts.size()]);
                if (a > 0)
                    area->SetHistory(AreaHistory(a == 4));
                area->SetFile(file);
                file->Areas().Add(area);
                for (const QString& history : histories) {
                    auto* item = new TIBF_AreaItem;
                    item->SetItemCount(counts[n++ % counts.size()]);
                    if (!history.isEmpty())
                        item->SetHistory(history);
                    item->SetArea(area);
                    area->AreaItems().Add(item);
                }
            }
        }
        // A file without areas.
        anchor->TransferFiles().Add(new TIBF_File);
        // Saving the anchor also stores the files, areas and items below it. The flush has to come
        // before a test clears the object manager.
        Om().Save(anchor);
        Om().Flush();
    }

    // Gives one pair per file, areas first and items second, in the order of TransferFiles.
    // Results of two calls are compared by position, so that order must be the same both times.
    std::vector<std::pair<qint64, qint64>> Counts()
    {
        std::vector<std::pair<qint64, qint64>> result;
        for (TIBF_File* file : Om().FindFirst<TIBF_UserExtension>()->TransferFiles())
            result.emplace_back(app.GetAreaCount(file), app.GetAreaItemCount(file));
        return result;
    }
};

} // namespace

TEST(StoredFileCounts, SameCountsAsWalkingTheLoadedAreas)
{
    CountsDevice device;
    // Drops the objects built by the constructor; otherwise the areas would still be loaded and
    // the first counts would come from them.
    device.app.Database()->ClearObjectManager();
    const std::vector<std::pair<qint64, qint64>> stored = device.Counts();
    // Must come before the loop below, which loads the areas itself.
    for (TIBF_File* file : device.Om().FindFirst<TIBF_UserExtension>()->TransferFiles())
        EXPECT_FALSE(AreFileAreasLoaded(*file)) << "the counts loaded the areas";

    // Iterating loads the areas, and Count() loads their items; its result isn't needed.
    for (TIBF_File* file : device.Om().FindFirst<TIBF_UserExtension>()->TransferFiles())
        for (TIBF_Area* area : file->Areas())
            area->AreaItems().Count();
    const std::vector<std::pair<qint64, qint64>> walked = device.Counts();
    EXPECT_EQ(stored, walked);
    // Each kind counts a different share of the items.
    ASSERT_EQ(walked.size(), 5u);
    // The pairs follow the order of kinds: proposal data takes in more items than installation
    // data, which still takes in some. Without this, two ways of counting that both gave zero
    // would pass as equal.
    EXPECT_GT(walked[0].second, walked[1].second);
    EXPECT_GT(walked[1].second, 0);
    EXPECT_EQ(walked[4], std::make_pair(qint64(0), qint64(0)));
}

// The largest count a count box takes, in area and item counts: Home's and
// the overview's figures are whole, from the stored rows and from the loaded
// areas alike (32-bit sums went negative).
TEST(StoredFileCounts, LargestAcceptedCountsGiveWholeFigures)
{
    constexpr int kLargest = 2147483647;
    struct Case {
        const char* name;
        std::vector<Nullable<int>> areaCounts;
        std::vector<Nullable<int>> itemCounts; // in each area
        std::pair<qint64, qint64> areasAndItems;
    };
    // A missing count stands for one. In the first case the areas give 2147483647 + 1 = 2147483648
    // with twelve items in each, so 12 * 2147483647 + 12 items. In the third, one area holds
    // 2147483647 + 2147483647 + 5. The arithmetic is done in 64 bits, since an int would overflow.
    const Case cases[] = {
        {"an area counted the most with twelve items and another",
         {kLargest, {}},
         std::vector<Nullable<int>>(12),
         {qint64(kLargest) + 1, 12LL * kLargest + 12}},
        {"an item counted the most in an area of 12", {12}, {kLargest}, {12, 12LL * kLargest}},
        {"items counted the most, twice over", {{}}, {kLargest, kLargest, 5}, {1, 2LL * kLargest + 5}},
    };
    for (const Case& c : cases) {
        ShellFixture device;
        device.Open();
        auto* anchor = new TIBF_UserExtension;
        auto* file = new TIBF_File;
        file->SetFileType(TEnumFileType::ProposalData);
        anchor->TransferFiles().Add(file);
        for (const Nullable<int>& areaCount : c.areaCounts) {
            auto* area = new TIBF_Area;
            area->SetAreaCount(areaCount);
            area->SetFile(file);
            file->Areas().Add(area);
            for (const Nullable<int>& itemCount : c.itemCounts) {
                auto* item = new TIBF_AreaItem;
                item->SetItemCount(itemCount);
                item->SetArea(area);
                area->AreaItems().Add(item);
            }
        }
        device.Om().Save(anchor);
        device.Om().Flush();
        device.app.Database()->ClearObjectManager();
        // Read anew after the clear; file still points to the object built above, not to the one
        // to be counted.
        TIBF_File* stored = device.Om().FindFirst<TIBF_UserExtension>()->TransferFiles()[0];
        EXPECT_EQ(std::make_pair(device.app.GetAreaCount(stored), device.app.GetAreaItemCount(stored)), c.areasAndItems)
            << c.name << ", from the stored rows";
        for (TIBF_Area* area : stored->Areas())
            area->AreaItems().Count();
        EXPECT_EQ(std::make_pair(device.app.GetAreaCount(stored), device.app.GetAreaItemCount(stored)), c.areasAndItems)
            << c.name << ", from the loaded areas";
    }
}

// Counts as a synchronization may store them, past a 32-bit count, text or a
// fraction among them: the stored rows' query and the walk over the loaded
// areas read each by the one rule, and their totals stay at the largest
// rather than wrap.
TEST(StoredFileCounts, StoredRowsAndLoadedAreasReadEveryStoredCountAlike)
{
    struct Case {
        const char* name;
        std::vector<QString> areaCounts; // SQL literals
        std::vector<QString> itemCounts; // in each area
        std::pair<qint64, qint64> areasAndItems;
    };
    const QString most = QStringLiteral("2147483647");
    const qint64 kMost = 2147483647;
    const qint64 saturated = std::numeric_limits<qint64>::max();
    // The rule behind the totals: drop the fraction, take the low 32 bits as a signed number, and
    // count a result below one as one. 4294967301 is 2^32 + 5 and gives 5; 2147483648 turns
    // negative and gives 1; 'x' gives 1; -4294967291 is -2^32 + 5 and gives 5. The second case is
    // thus 7 areas with 9 items in each, 63 in all. The last would be 6 * 2147483647 squared,
    // about 2.8e19, beyond the 64-bit maximum of about 9.2e18.
    const Case cases[] = {
        {"missing, zero, negative and one",
         {QStringLiteral("NULL"), QStringLiteral("0"), QStringLiteral("-5"), QStringLiteral("1")},
         {QStringLiteral("NULL"), QStringLiteral("0"), QStringLiteral("-5"), QStringLiteral("2")},
         {4, 4 * 5}},
        {"past 32 bits, text and a fraction",
         {QStringLiteral("4294967301"), QStringLiteral("2147483648"), QStringLiteral("'x'")},
         {QStringLiteral("4294967298"), QStringLiteral("-4294967291"), QStringLiteral("2.5")},
         {5 + 1 + 1, (5 + 1 + 1) * (2 + 5 + 2)}},
        {"two areas counted the most with three items counted the most",
         {most, most},
         {most, most, most},
         {2 * kMost, saturated}},
    };
    for (const Case& c : cases) {
        ShellFixture device;
        device.Open();
        auto* anchor = new TIBF_UserExtension;
        auto* file = new TIBF_File;
        file->SetFileType(TEnumFileType::ProposalData);
        anchor->TransferFiles().Add(file);
        // Kept for their IDs, which the updates after the save need.
        std::vector<TIBF_Area*> areas;
        std::vector<TIBF_AreaItem*> items;
        for (size_t a = 0; a < c.areaCounts.size(); ++a) {
            auto* area = new TIBF_Area;
            area->SetFile(file);
            file->Areas().Add(area);
            areas.push_back(area);
            for (size_t i = 0; i < c.itemCounts.size(); ++i) {
                auto* item = new TIBF_AreaItem;
                item->SetArea(area);
                area->AreaItems().Add(item);
                items.push_back(item);
            }
        }
        device.Om().Save(anchor);
        device.Om().Flush();
        // Written as a synchronization could: straight into the rows.
        auto& connection = device.app.Database()->ObjectManager()->Connection();
        for (size_t a = 0; a < areas.size(); ++a) {
            // The count goes into the statement as text, since NULL, 'x' or 2.5 couldn't be given
            // as an int; the ID is bound.
            auto update
                = connection.Prepare(QStringLiteral(R"(UPDATE "IBF_Area" SET "AreaCount" = %1 WHERE "IBF_Area_ID" = ?)")
                                         .arg(c.areaCounts[a]));
            update->BindGuid(1, areas[a]->ID());
            update->Execute();
        }
        // The list runs through area after area, so the remainder gives the position within an
        // area: with three counts, index 4 is the second item of the second area and takes count
        // 1.
        for (size_t i = 0; i < items.size(); ++i) {
            auto update = connection.Prepare(
                QStringLiteral(R"(UPDATE "IBF_AreaItem" SET "ItemCount" = %1 WHERE "IBF_AreaItem_ID" = ?)")
                    .arg(c.itemCounts[i % c.itemCounts.size()]));
            update->BindGuid(1, items[i]->ID());
            update->Execute();
        }
        // The updates went past the loaded objects, which still hold their old counts; after the
        // clear the changed rows are read.
        device.app.Database()->ClearObjectManager();
        TIBF_File* stored = device.Om().FindFirst<TIBF_UserExtension>()->TransferFiles()[0];
        EXPECT_EQ(std::make_pair(device.app.GetAreaCount(stored), device.app.GetAreaItemCount(stored)), c.areasAndItems)
            << c.name << ", from the stored rows";
        for (TIBF_Area* area : stored->Areas())
            area->AreaItems().Count();
        EXPECT_EQ(std::make_pair(device.app.GetAreaCount(stored), device.app.GetAreaItemCount(stored)), c.areasAndItems)
            << c.name << ", from the loaded areas";
    }
}
