#include "BenchSizes.h"
#include "InventoryBench.h"
#include "screens/inventory/checklist/SubControllerExitCheckList.h"

#include <QElapsedTimer>
#include <QWidget>
#include <benchmark/benchmark.h>

// The exit checklist on a file of N areas x 20 items with a program of 250
// measure templates: Present (the templates qualified before and after their
// transformations, the file's unique items and transformation rows
// collected, the missing classes and detail data found, the lists filled)
// and the refresh after a child popup closes (detail data and qualification
// again). Targets at 300 areas: present under 2 s, refresh under 1 s.
// Counters: present_ms or refresh_ms, and the measures.

namespace {

TInventoryWorkloadSizes ChecklistSizes(int areas)
{
    TInventoryWorkloadSizes sizes;
    sizes.areas = areas;
    sizes.itemsPerArea = 20;
    sizes.sharedItemsPerArea = 10;
    sizes.templates = 250;
    sizes.autoItemsPerTemplate = 1;
    sizes.proposals = 0;
    sizes.catalogEntries = 10;
    return sizes;
}

struct ChecklistBench {
    InventoryBench bench;
    QWidget parent;

    explicit ChecklistBench(int areas) : bench(ChecklistSizes(areas)) { parent.resize(1024, 700); }
    TScreenContext Context()
    {
        return TScreenContext{bench.selection, bench.database,  bench.presentation,
                              bench.prompts,   bench.scheduler, bench.application};
    }
};

void BM_ExitChecklistPresent(benchmark::State& state)
{
    ChecklistBench f(int(state.range(0)));
    double totalMs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        auto popup = MakePopup<TSubControllerExitCheckList>(f.Context(), f.bench.popups);
        timer.start();
        popup->Present(&f.parent);
        totalMs += double(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["present_ms"] = totalMs / double(state.iterations());
    state.counters["measures"] = double(f.bench.made.programMeasures->items.size());
}

void BM_ExitChecklistRefresh(benchmark::State& state)
{
    ChecklistBench f(int(state.range(0)));
    auto popup = MakePopup<TSubControllerExitCheckList>(f.Context(), f.bench.popups);
    popup->Present(&f.parent);
    double totalMs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        popup->Refresh();
        totalMs += double(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["refresh_ms"] = totalMs / double(state.iterations());
    state.counters["measures"] = double(f.bench.made.programMeasures->items.size());
}

} // namespace

// Arg: areas.
BENCHMARK(BM_ExitChecklistPresent)->ArgsProduct({BenchSizes({100, 300})})->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExitChecklistRefresh)->ArgsProduct({BenchSizes({100, 300})})->Iterations(3)->Unit(benchmark::kMillisecond);
