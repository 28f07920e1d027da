#include "BenchSizes.h"
#include "InventoryBench.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

// One visit of the inventory screen on a file of N areas x 20 items with 600
// transformations (150 collector ones, copied into 3 proposals): entering
// binds the engine and the funding sources, parses the configuration and
// groups the file's items; leaving brings the proposals in step, writes the
// engine back, stamps the file and saves. Targets at 300 areas: enter under
// 300 ms, leave under 1 s. Counters: enter_ms and leave_ms per visit.

namespace {

void BM_InventoryEnterLeave(benchmark::State& state)
{
    TInventoryWorkloadSizes sizes;
    sizes.areas = int(state.range(0));
    sizes.itemsPerArea = 20;
    sizes.collectorMeasures = 30; // 30 x 5 collector transformations, 4 copies each with the proposals'
    sizes.proposals = 3;
    sizes.catalogEntries = 10;
    InventoryBench bench(sizes);
    double enterMs = 0, leaveMs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        bench.controller->BeforeEnterView();
        bench.controller->AfterEnterView();
        enterMs += double(timer.nsecsElapsed()) / 1e6;
        timer.start();
        bench.controller->BeforeLeaveView();
        bench.controller->AfterLeaveView();
        leaveMs += double(timer.nsecsElapsed()) / 1e6;
    }
    const double visits = double(state.iterations());
    state.counters["enter_ms"] = enterMs / visits;
    state.counters["leave_ms"] = leaveMs / visits;
    state.counters["areas"] = double(state.range(0));
}

} // namespace

// Three visits: the first leave writes the document the engine made of the
// generated one, the later ones write what they read.
BENCHMARK(BM_InventoryEnterLeave)->ArgsProduct({BenchSizes({100, 300})})->Iterations(3)->Unit(benchmark::kMillisecond);
