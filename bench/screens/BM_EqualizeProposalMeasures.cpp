#include "BenchSizes.h"
#include "InventoryBench.h"
#include "proposal/MeasuresEngine.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

// The proposal step of an inventory visit's leave: every proposal's copies of
// the collector measures follow them, on the inventory workload of N areas
// (each collector transformation has an occurrence per area). Counter
// ratio_to_half_areas: the step's time over its time on the workload of N/2
// areas, built in the same run; target at most 2.3 (the step grows with the
// areas, not with their square).

namespace {

// The fastest of a few passes over every proposal of the file's engine.
double EqualizeMs(int areas)
{
    InventoryBench bench(InventoryVisitSizes(areas));
    TMeasuresEngine engine;
    engine.SetFile(bench.made.file);
    QStringList ids;
    for (const auto& proposal : engine.GetProposals()->items)
        ids << proposal->id;
    double best = 1e12;
    QElapsedTimer timer;
    for (int pass = 0; pass < 3; ++pass) {
        timer.start();
        for (const QString& id : ids)
            engine.EqualizeProposalMeasures(id);
        best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

void BM_EqualizeProposalMeasures(benchmark::State& state)
{
    const int areas = int(state.range(0));
    double ms = 0, halfMs = 0;
    for (auto _ : state) {
        halfMs = EqualizeMs(areas / 2);
        ms = EqualizeMs(areas);
        state.SetIterationTime(ms / 1e3);
    }
    state.counters["equalize_ms"] = ms;
    state.counters["half_areas_ms"] = halfMs;
    state.counters["ratio_to_half_areas"] = ms / halfMs;
}

} // namespace

BENCHMARK(BM_EqualizeProposalMeasures)
    ->ArgsProduct({BenchSizes({150, 300, 600})})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
