#include "BenchSizes.h"
#include "InventoryAddItemsBench.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

// A keystroke in the add-items page's catalog search: the screen's lookup of
// the file's items and the catalog are filtered and the search list rebuilt
// (the screen's rows, then at most 200 catalog rows). One iteration types 20
// characters into an empty search, one at a time. Sizes: 100 areas with
// 10,000 catalog entries, 300 areas x 20 items (1,500 distinct items) with
// 50,000 entries. Target at the large size: under 50 ms a keystroke.
// Counters: keystroke_ms (mean over the 20) and the rows of the last list.

namespace {

void BM_InventorySearchKeystroke(benchmark::State& state)
{
    InventoryBench bench(AddItemsBenchSizes(int(state.range(0)), int(state.range(1))));
    if (!OpenAddItemsPage(bench)) {
        state.SkipWithError("the catalog did not load");
        return;
    }
    TControllerListViewDisplay& controller = *bench.controller;
    controller.DoAreaSuggestionClick(0, QStringLiteral("Area 1"));
    const QString typed = QStringLiteral("catalog lighting 999");
    double keystrokeMs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        controller.DoCatalogSearchChangeTracking(QString());
        timer.start();
        for (qsizetype length = 1; length <= typed.size(); ++length)
            controller.DoCatalogSearchChangeTracking(typed.left(length));
        keystrokeMs += double(timer.nsecsElapsed()) / 1e6 / double(typed.size());
    }
    state.counters["keystroke_ms"] = keystrokeMs / double(state.iterations());
    state.counters["rows"] = double(bench.view.searchRows);
    controller.BeforeLeaveView();
    controller.AfterLeaveView();
}

} // namespace

// Args: areas, catalog entries.
BENCHMARK(BM_InventorySearchKeystroke)
    ->Args({100, 10000})
    ->Args({300, 50000})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
