#include "BenchSizes.h"
#include "InventoryBench.h"
#include "ManualScheduler.h"

#include "proposal/ItemsAndOptions.h"
#include "proposal/MeasuresEngine.h"
#include "screens/inventory/itempopups/SubControllerAllItemsExistingRecommend.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

// The recommendations popup of the inventory's most recommended item, over an
// offscreen parent: opening it (its options in the file, the options the
// add-items tab would offer from the file's measures and 250 program
// templates, the catalog filtered to the item's class, both lists drawn),
// then one pick of a catalog row with the refresh on the next tick.
// Sizes: 100 and 300 areas x 20 items, each with 250 templates of 2
// automatic items, 100 collector measures of 6 transformations (600), 1,000
// catalog entries. Target at 300 areas: under 300 ms each.
// Counters: open_ms and pick_ms (means), upper and lower rows after the pick.

namespace {

TInventoryWorkloadSizes RecommendationsBenchSizes(int areas)
{
    TInventoryWorkloadSizes sizes;
    sizes.areas = areas;
    sizes.itemsPerArea = 20;
    sizes.sharedItemsPerArea = 10;
    sizes.collectorMeasures = 100;
    sizes.exchangesPerMeasure = 2; // each with its associated item
    sizes.addsPerMeasure = 2;
    sizes.proposals = 0;
    sizes.templates = 250;
    sizes.autoItemsPerTemplate = 2;
    sizes.catalogEntries = 1000;
    return sizes;
}

void BM_RecommendationsPopup(benchmark::State& state)
{
    InventoryBench bench(RecommendationsBenchSizes(int(state.range(0))));
    TAreaItemLookup& catalog = bench.inventory.lookup;
    catalog.Initialize();
    while (!catalog.IsListAvailable() || catalog.IsInitializing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    TManualScheduler scheduler;
    const TScreenContext context{bench.selection, bench.database, bench.presentation,
                                 bench.prompts,   scheduler,      bench.application};

    // What the all-items list hands the popup: the row of the item with the most options.
    TMeasuresEngine engine;
    engine.SetFile(bench.made.file);
    const auto fileOptions = engine.CollectItemsAndReplacementOptionsForFile(false, QString(), false);
    TFileItemWithOptions* most = nullptr;
    for (const auto& item : fileOptions->itemsAndOptions)
        if (item->similarityGroup
            && (!most || item->similarityGroup->items.size() > most->similarityGroup->items.size()))
            most = item.get();
    if (!most) {
        state.SkipWithError("no item has options");
        return;
    }
    TExistingAndRecommendedDTO existing;
    existing.name = most->areaItemTitle;
    existing.itemHash = most->areaItemHash;
    existing.optionItem = most;
    for (const auto& instance : most->similarityInstances)
        existing.occurenceAreas << instance->areaID;

    QWidget parent;
    parent.resize(1024, 768);
    double openMs = 0;
    double pickMs = 0;
    size_t upperRows = 0;
    size_t lowerRows = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        auto popup = MakePopup<TSubControllerAllItemsExistingRecommend>(context, catalog);
        popup->dto().existingItem = &existing;
        popup->dto().measureEngine = &engine;
        timer.start();
        popup->Present(&parent);
        openMs += double(timer.nsecsElapsed()) / 1e6;

        const int firstCatalogRow = int(popup->SearchRows().size()) - std::min(catalog.FilterCount(), 201);
        timer.start();
        popup->SearchListButtonClick(firstCatalogRow, TSubControllerAllItemsExistingRecommend::kActionButton);
        scheduler.RunAll();
        pickMs += double(timer.nsecsElapsed()) / 1e6;
        upperRows = popup->OptionRows().size();
        lowerRows = popup->SearchRows().size();
    }
    state.counters["open_ms"] = openMs / double(state.iterations());
    state.counters["pick_ms"] = pickMs / double(state.iterations());
    state.counters["upper_rows"] = double(upperRows);
    state.counters["lower_rows"] = double(lowerRows);
}

} // namespace

// Args: areas.
BENCHMARK(BM_RecommendationsPopup)->ArgsProduct({BenchSizes({100, 300})})->Iterations(5)->Unit(benchmark::kMillisecond);
