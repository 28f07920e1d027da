/*
 * Checks that the generated inventory used by the benchmarks is really stored, and has the sizes
 * it reports. GenerateInventoryWorkload fills the database of a test context and returns its own
 * counts; the tests then clear the object manager, load the file again by its ID and compare what
 * they find with those counts. The measures, the program library and the stage histories are read
 * through the classes that parse them. A separate test writes a catalog folder and waits until the
 * catalog search has loaded it.
 */
#include "InventoryWorkload.h"
#include "ScreenTestContext.h"
#include "model/CatalogItemLoader.h"
#include "model/documents/JSONModelHistory.h"
#include "model/entities/BuildingFoundation.h"
#include "proposal/MeasuresEngine.h"
#include "proposal_dto/ProposalDTOs.h"
#include "services/AreaItemLookup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Counts of a file as read back from the database.
struct FileCounts {
    int areas = 0, items = 0, units = 0, hashes = 0;
};

// Walks all areas and their items. An item without a count adds 0 units, and the set holds a hash
// once however many items share it, so 6000 items can come down to 3010 hashes.
FileCounts Count(TIBF_File* file)
{
    FileCounts counts;
    QSet<QString> hashes;
    counts.areas = file->Areas().Count();
    for (TIBF_Area* area : file->Areas())
        for (TIBF_AreaItem* item : area->AreaItems()) {
            ++counts.items;
            counts.units += item->ItemCount().value_or(0);
            hashes.insert(item->AreaItemHashID());
        }
    counts.hashes = int(hashes.size());
    return counts;
}

} // namespace

// The benchmarks' size: 300 areas x 20 items, half of them shared.
TEST(InventoryWorkload, SavedFileLoadsAgainWithItsCounts)
{
    TScreenTestContext context;
    const TInventoryWorkloadSizes sizes; // the defaults are the benchmarks' sizes
    const TInventoryWorkload made = GenerateInventoryWorkload(sizes, context.application);
    EXPECT_EQ(made.areaCount, 300);
    EXPECT_EQ(made.itemCount, 6000);
    // 10 shared hashes plus 10 distinct ones per area.
    EXPECT_EQ(made.distinctHashCount, 10 + 300 * 10);
    EXPECT_EQ(made.sharedHashes.size(), 10);
    // Five measures, each with two exchanges that bring an associated transformation along, plus
    // one add: 5 * 5 = 25.
    EXPECT_EQ(made.collectorTransformationCount, 5 * (2 * 2 + 1));
    // The 25 transformations exist once in the collectors and once more in each of the three
    // proposals, hence the factor 4.
    EXPECT_EQ(made.transformationCount, 25 * 4);

    // Has to come before Find, so that the file is loaded from the database and not returned as
    // the object the generator left in memory.
    context.database.ClearObjectManager();
    auto* file = context.database.ObjectManager()->Find<TIBF_File>(made.fileOID);
    ASSERT_NE(file, nullptr);
    const FileCounts counts = Count(file);
    EXPECT_EQ(counts.areas, made.areaCount);
    EXPECT_EQ(counts.items, made.itemCount);
    EXPECT_EQ(counts.units, made.unitCount);
    EXPECT_EQ(counts.hashes, made.distinctHashCount);
    EXPECT_EQ(CountTransformations(file->FileMeasures().value_or(QString())), made.transformationCount);

    // The stages: configuration 1 and 2, history of stage 2 on file, areas and items.
    const auto configuration = JSONModel_FileConfigItems::FromString(file->Configuration().value_or(QString()));
    EXPECT_EQ(configuration->GetLastStageID(), made.lastStageID);
    const auto history = JSONModel_FileHistoryItems::FromString(file->History().value_or(QString()));
    ASSERT_NE(history->GetLast(), nullptr);
    EXPECT_EQ(history->GetLast()->StageID, made.lastStageID);
    // A sample from inside the file, the fourth item of the eighth area, shows that the history
    // reaches single items and not just the file.
    const auto itemHistory
        = JSONModel_AreaItemHistoryItems::FromString(file->Areas()[7]->AreaItems()[3]->History().value_or(QString()));
    EXPECT_EQ(itemHistory->GetLastStageID(), made.lastStageID);

    // The measures as an engine reads them: collectors with their kinds and
    // area targets, proposals holding copies, automatic items from the templates.
    TMeasuresEngine engine;
    engine.SetFile(file);
    // The file also holds the proposals' copies of the measures; this list must contain the five
    // collectors only.
    const std::vector<Measure*> collectors = engine.GetCollectorMeasures();
    ASSERT_EQ(collectors.size(), 5u);
    QStringList operations;
    for (const auto& transformation : collectors[0]->transformations)
        operations << transformation->operation;
    // The checks below pick transformations by position, 0 for an exchange and 4 for the add, so
    // this order has to hold first.
    EXPECT_EQ(operations, (QStringList{"exchange", "associated", "exchange", "associated", "add"}));
    const TransformationV1& exchange = *collectors[0]->transformations[0];
    EXPECT_EQ(exchange.filter->filterHash, made.sharedHashes[0]);
    // The first shared hash occurs in all 300 areas, so the exchange has a target in each; the add
    // further down reaches 100 of them.
    EXPECT_EQ(exchange.actionV1->targets.size(), 300u);
    EXPECT_EQ(exchange.actionV1->targets[0]->areaCompareID, made.areaIDs[0]);
    EXPECT_EQ(collectors[0]->transformations[4]->actionV1->targets.size(), 100u);
    EXPECT_EQ(collectors[0]->automaticAreaItems.size(), 2u);
    ASSERT_EQ(engine.GetProposals()->items.size(), 3u);
    for (const auto& proposal : engine.GetProposals()->items) {
        EXPECT_EQ(proposal->measureIDs.size(), 5);
        EXPECT_TRUE(engine.CheckProposalOnlyContainsProposalMeasures(proposal->id));
    }

    // The program and its library, also in the application's cache.
    ASSERT_NE(file->Program(), nullptr);
    // A flag that was never stored reads as false and fails the check.
    EXPECT_TRUE(file->Program()->UsesRecommendations().value_or(false));
    const auto library = TMeasuresEngine::MeasuresFromJSON(file->Program()->MeasureLibrary().value_or(QString()));
    ASSERT_EQ(library->items.size(), 10u);
    EXPECT_EQ(library->items[1]->automaticAreaItems[1]->arrayIndex, 1);
    EXPECT_EQ(context.application.programMeasures(file->Program()->ID()), made.programMeasures);
}

TEST(InventoryWorkload, CatalogFolderLoadsInTheCatalogSearch)
{
    TScreenTestContext context;
    const std::vector<TInventoryCatalogEntry> catalog = WriteInventoryCatalog(250);
    ASSERT_EQ(catalog.size(), 250u);

    TAreaItemLookup lookup;
    lookup.Initialize();
    QElapsedTimer waited;
    waited.start();
    // The list loads while events are processed, so the test has to pump them itself, for up to 10
    // ms a turn. After 20 seconds it gives up, and a list that never arrives fails the assertion
    // below instead of hanging the run.
    while (!(lookup.IsListAvailable() && !lookup.IsInitializing()) && waited.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_TRUE(lookup.IsListAvailable());
    EXPECT_EQ(lookup.TotalCount(), 250);
    // The class names repeat every four entries. As 250 = 4 * 62 + 2, the first two classes get 63
    // entries each and the other two 62.
    lookup.Filter(QStringLiteral("catalog pumps"), nullptr, true, true, QString(), nullptr, nullptr, QString());
    EXPECT_EQ(lookup.FilterCount(), 62); // entries 2, 6, ..., 246
    // With an empty search text the class name alone does the filtering.
    lookup.Filter(QString(), nullptr, true, true, QStringLiteral("Motors"), nullptr, nullptr, QString());
    EXPECT_EQ(lookup.FilterCount(), 63); // entries 1, 5, ..., 249

    // Each entry loads from its class file with the caption and hash the index gives.
    for (int n : {0, 1, 249}) {
        const TInventoryCatalogEntry& entry = catalog[size_t(n)];
        auto item = LoadCatalogAreaItem(entry.id, entry.className);
        ASSERT_TRUE(item) << n;
        EXPECT_EQ(item->Name(), entry.caption);
        EXPECT_EQ(item->ClassIdentifier(), entry.className);
        // The index is read with the same n as the written catalog, so it must keep the order of
        // writing.
        EXPECT_EQ(lookup.Index().Item(n).itemHash, entry.hash);
        // Every tenth entry is a recommended one: true for entry 0, false for 1 and 249.
        EXPECT_EQ(lookup.Index().Item(n).isRecommendedItem, n % 10 == 0);
    }
}

TEST(InventoryWorkload, SizesAreArguments)
{
    struct Case {
        const char* name;
        TInventoryWorkloadSizes sizes;
        int items, hashes, transformations;
    };
    // Takes eight numbers of the same type, so their order must be watched at each call. The
    // template and catalog sizes stay small and equal for all cases.
    auto small
        = [](int areas, int items, int shared, int groups, int measures, int exchanges, int adds, int proposals) {
              TInventoryWorkloadSizes sizes;
              sizes.areas = areas;
              sizes.itemsPerArea = items;
              sizes.sharedItemsPerArea = shared;
              sizes.distinctAreaGroups = groups;
              sizes.collectorMeasures = measures;
              sizes.exchangesPerMeasure = exchanges;
              sizes.addsPerMeasure = adds;
              sizes.proposals = proposals;
              sizes.templates = 2;
              sizes.catalogEntries = 8;
              return sizes;
          };
    // In the first case 12 areas of 4 items give 48 items, and areas of the same group share their
    // 3 other hashes, so 3 groups add 9 to the shared one. In the second, 0 groups leaves each
    // area with its own hashes, 3 * 2 = 6, and the two exchanges asked for produce no
    // transformations.
    const Case cases[] = {
        // 1 shared hash + 3 per area group; 2 measures x (exchange, associated, add), and one proposal's copies.
        {"area groups", small(12, 4, 1, 3, 2, 1, 1, 1), 48, 1 + 3 * 3, 2 * 3 * 2},
        // Without shared items there is nothing to exchange.
        {"no shared items", small(3, 2, 0, 0, 1, 2, 0, 2), 6, 6, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new context for each case keeps the files and measures of one case out of the counts
        // of the next.
        TScreenTestContext context;
        const TInventoryWorkload made = GenerateInventoryWorkload(c.sizes, context.application);
        EXPECT_EQ(made.itemCount, c.items);
        EXPECT_EQ(made.distinctHashCount, c.hashes);
        EXPECT_EQ(made.transformationCount, c.transformations);
        context.database.ClearObjectManager();
        auto* file = context.database.ObjectManager()->Find<TIBF_File>(made.fileOID);
        ASSERT_NE(file, nullptr);
        // The expected numbers are checked twice, first as the generator reports them and here as
        // the stored file yields them, so a wrong report cannot hide wrong data.
        EXPECT_EQ(Count(file).hashes, c.hashes);
        EXPECT_EQ(CountTransformations(file->FileMeasures().value_or(QString())), c.transformations);
    }
}
