/*
 * Tests how the helper finds a program's funding sources and answers questions about them by
 * catalog id, name and index. SetFile picks the set of sources: the cached one for the file's
 * program, or an empty one. The queries then read that set, so most tests start from a fixture
 * that has already called SetFile. An index here is the position of a source in the set, with
 * State Rebate at 0 and Utility at 1.
 */
#include "services/FundingSourceHelper.h"
#include "FakeApplicationContext.h"
#include "TextPrinters.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal_dto/ProposalDTOs.h"

#include <gtest/gtest.h>

namespace {

QString L(const char* text) { return QString::fromUtf8(text); }

// Sources "State Rebate" (lamp twice, motor) and "Utility" (motor, pump).
std::unique_ptr<TFundingSources> MakeSources()
{
    auto sources = std::make_unique<TFundingSources>();
    // Lamp appears twice in one source and motor once in each, so that repeated matches can be
    // tested both within a source and across sources.
    qern::dto::ReadDocument(*sources, L(R"({"fundingSources":[
      {"name":"State Rebate","defaultIncentivePercentage":25,"costItems":[
        {"id":"c1","catalogItemID":"lamp"},{"id":"c2","catalogItemID":"motor"},{"id":"c3","catalogItemID":"lamp"}]},
      {"name":"Utility","defaultIncentivePercentage":40,"costItems":[
        {"id":"c4","catalogItemID":"pump"},{"id":"c5","catalogItemID":"motor"}]}]})"));
    return sources;
}

// A file whose program names funding sources, with the cache holding them.
struct Fixture {
    FakeApplicationContext app;
    std::unique_ptr<TFundingSources> cached = MakeSources();
    TIBF_Program program;
    TIBF_File file;
    TFundingSourceHelper helper;

    Fixture()
    {
        // The text only has to be non-empty. It is not a readable document, and the sources come
        // from the cache.
        program.SetFundingSources(L("[...]"));
        file.SetProgram(&program);
        // The cache gets a plain pointer; the fixture's unique_ptr keeps the ownership.
        app.fundingSources.insert(program.ID(), cached.get());
        // SetFile chooses the set when it is called, so the program and the cache must be ready
        // before it.
        helper.SetFile(&file);
    }
};

} // namespace

TEST(FundingSourceHelper, SetFileTakesTheCachedSetOnlyWhenTheProgramNamesSources)
{
    Fixture f;
    EXPECT_EQ(f.helper.fundingSources, f.cached.get());

    // The cache holds sources for the program, but its text is empty.
    f.program.SetFundingSources(L(""));
    f.helper.SetFile(&f.file);
    // Without sources the helper holds an empty set and not null, so the queries below still work.
    ASSERT_NE(f.helper.fundingSources, nullptr);
    EXPECT_TRUE(f.helper.fundingSources->fundingSources.empty());

    f.helper.SetFile(nullptr);
    ASSERT_NE(f.helper.fundingSources, nullptr);
    EXPECT_EQ(f.helper.GetFundingSourceNamesAsCommaString(), QString());
    EXPECT_TRUE(f.helper.GetCostItemsForCatalogID(L("lamp")).isEmpty());
}

TEST(FundingSourceHelper, CostItemsOfACatalogItem)
{
    Fixture f;
    const QList<TFundingSourceCostItem> lamp = f.helper.GetCostItemsForCatalogID(L("lamp"));
    ASSERT_EQ(lamp.size(), 2);
    EXPECT_EQ(lamp[0].fundingSourceName, L("State Rebate"));
    EXPECT_EQ(lamp[0].costItem->id, L("c1"));
    EXPECT_EQ(lamp[1].costItem->id, L("c3"));
    const QList<TFundingSourceCostItem> motor = f.helper.GetCostItemsForCatalogID(L("motor"));
    ASSERT_EQ(motor.size(), 2);
    EXPECT_EQ(motor[1].fundingSourceName, L("Utility"));
    // Catalog ids are compared with case.
    EXPECT_TRUE(f.helper.GetCostItemsForCatalogID(L("LAMP")).isEmpty());

    struct Case {
        const char* catalogId;
        int index;
        const char* costId; // null: none
    };
    // Utility has no lamp, so index 1 gives null; -1 and 2 lie outside the two sources and give
    // null as well.
    const Case cases[] = {
        {"lamp", 0, "c3"}, // the later of two matches wins
        {"motor", 1, "c5"}, {"lamp", 1, nullptr}, {"lamp", -1, nullptr}, {"lamp", 2, nullptr},
    };
    for (const Case& c : cases) {
        const FundingSourceCost* cost = f.helper.GetCostItemsForCatalogIDAndFundingSource(L(c.catalogId), c.index);
        if (c.costId) {
            ASSERT_NE(cost, nullptr) << c.catalogId << " " << c.index;
            EXPECT_EQ(cost->id, L(c.costId));
        } else {
            EXPECT_EQ(cost, nullptr) << c.catalogId << " " << c.index;
        }
    }
}

TEST(FundingSourceHelper, NamesIncentivesIndexesAndContainedItems)
{
    Fixture f;
    // A name with a blank is put in quotes, so that the list can be split again by
    // GetIndexesFromIDs.
    EXPECT_EQ(f.helper.GetFundingSourceNamesAsCommaString(), L("\"State Rebate\",Utility"));
    EXPECT_EQ(f.helper.GetFundingSourceDefaultIncentive(L("Utility")), 40);
    // An unknown name gives 0, and a different case is enough to make it unknown.
    EXPECT_EQ(f.helper.GetFundingSourceDefaultIncentive(L("utility")), 0);

    struct Case {
        const char* ids;
        QList<int> indexes;
    };
    // Indexes follow the order of the text and keep repeats, so Utility, State Rebate, Utility
    // gives 1, 0, 1. Names that match no source are left out.
    const Case cases[] = {
        {"State Rebate", {}}, // unquoted, the blank splits the name
        {"\"State Rebate\"", {0}},
        {"Utility,\"State Rebate\",Utility", {1, 0, 1}},
        {"Nobody,", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.helper.GetIndexesFromIDs(L(c.ids)), c.indexes) << c.ids;

    // Indexes 7 and -1 are skipped, and motor is listed once although both sources have it. The
    // result does not follow the index order, which would put pump first.
    EXPECT_EQ(f.helper.GetListOfContainedItems({1, 0, 1, 7, -1}), (QStringList{L("lamp"), L("motor"), L("pump")}));
    EXPECT_TRUE(f.helper.GetListOfContainedItems({}).isEmpty());
}

TEST(FundingSourceHelper, DefaultIncentiveBeforeSetFileIsZero)
{
    // SetFile has not been called here, and the queries must still answer with 0 and an empty
    // list.
    TFundingSourceHelper helper;
    EXPECT_EQ(helper.GetFundingSourceDefaultIncentive(L("Utility")), 0);
    EXPECT_TRUE(helper.GetIndexesFromIDs(L("Utility")).isEmpty());
}
