#include "BenchSizes.h"
#include "InventoryAddItemsBench.h"

#include "model/entities/BuildingFoundation.h"
#include "screens/inventory/models/ViewModelAddItems.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

// One catalog entry added to an area of the add-items page, end to end: the
// pick in the search list, then Done of the count dialog (area found, item
// loaded from the catalog folder, duplicate test, clone, the program's add
// expressions, validation, hashes, both saves of the file, the area list and
// the search list rebuilt). Each iteration adds the first catalog row, which
// the previous add took out of the list, so no two adds are duplicates.
// Sizes: 100 and 300 areas x 20 items with 10,000 catalog entries. Target at
// 300 areas: under 300 ms an add. Counters: add_ms (mean), items in the area.

namespace {

void BM_InventoryAddCatalogItem(benchmark::State& state)
{
    InventoryBench bench(AddItemsBenchSizes(int(state.range(0)), 10000));
    if (!OpenAddItemsPage(bench)) {
        state.SkipWithError("the catalog did not load");
        return;
    }
    TControllerListViewDisplay& controller = *bench.controller;
    bench.view.areaName = QStringLiteral("Area 23");
    controller.DoAreaNameChangeTracking();
    bench.view.countText = QStringLiteral("2");
    double addMs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        const int firstCatalogRow = int(controller.vmAddItem()->addItemSearchLookup->FilterCount());
        controller.DoAddItemsSearchButtonClick(firstCatalogRow, QStringLiteral("ButtonMiddleRight"));
        if (bench.view.countDone)
            bench.view.countDone();
        addMs += double(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["add_ms"] = addMs / double(state.iterations());
    TIBF_Area* area = controller.addItemModeData().currentArea;
    state.counters["area_items"] = area ? double(area->AreaItems().Count()) : 0;
    controller.BeforeLeaveView();
    controller.AfterLeaveView();
}

} // namespace

// Args: areas.
BENCHMARK(BM_InventoryAddCatalogItem)->Arg(100)->Arg(300)->Iterations(5)->Unit(benchmark::kMillisecond);
