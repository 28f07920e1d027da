#include "BenchSizes.h"
#include "InventoryAddItemsBench.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

// A keystroke in the add-items page's area edit: the mode goes back to
// adding existing items (the file's items grouped anew, the catalog filtered
// and the search list rebuilt), the area list is rebuilt for the name (the
// area's items with their options, once the name is whole) and the
// suggestions are refilled. One iteration types a name into an empty
// edit, one character at a time ("Area 23"). Sizes: 100 and 300 areas x 20 items with
// 10,000 catalog entries. Target at 300 areas: under 100 ms a keystroke.
// Counters: keystroke_ms (mean), the area rows and suggestions at the end.

namespace {

void BM_InventoryAreaKeystroke(benchmark::State& state)
{
    InventoryBench bench(AddItemsBenchSizes(int(state.range(0)), 10000));
    if (!OpenAddItemsPage(bench)) {
        state.SkipWithError("the catalog did not load");
        return;
    }
    TControllerListViewDisplay& controller = *bench.controller;
    const QString typed = QStringLiteral("Area 23");
    double keystrokeMs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        bench.view.areaName.clear();
        controller.DoAreaNameChangeTracking();
        timer.start();
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            bench.view.areaName = typed.left(length);
            controller.DoAreaNameChangeTracking();
        }
        keystrokeMs += double(timer.nsecsElapsed()) / 1e6 / double(typed.size());
    }
    state.counters["keystroke_ms"] = keystrokeMs / double(state.iterations());
    state.counters["area_rows"] = double(bench.view.areaRows);
    state.counters["suggestions"] = double(bench.view.suggestions);
    controller.BeforeLeaveView();
    controller.AfterLeaveView();
}

} // namespace

// Args: areas.
BENCHMARK(BM_InventoryAreaKeystroke)->Arg(100)->Arg(300)->Iterations(3)->Unit(benchmark::kMillisecond);
