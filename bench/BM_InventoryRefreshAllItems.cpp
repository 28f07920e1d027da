#include "BenchSizes.h"
#include "InventoryBench.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

// The all-items page's full rebuild (RefreshAllItems: the file's items
// grouped by hash, the rows' objects built, the areas listed and the list
// filled) for each list kind and each mode, on a file of N areas x 20 items
// (1,500 distinct hashes at 300 areas) with 600 transformations (150
// collector ones, copied into 3 proposals). Modes: a site assessment
// (recommendations, no progress), an installation file (progress over the
// recommendations' area targets) and an installation file without
// transformations (progress over the items' own results). Target at 300
// areas: under 150 ms each. Counters: refresh_ms and the rows filled.

namespace {

enum Mode { kPlain, kRecommendationProgress, kItemProgress };

TEnumFileType FileTypeOf(int mode)
{
    switch (mode) {
    case kRecommendationProgress: return TEnumFileType::InstallationData;
    case kItemProgress: return TEnumFileType::InstallationDataNoTransformations;
    default: return TEnumFileType::SiteAssessmentData;
    }
}

void BM_InventoryRefreshAllItems(benchmark::State& state)
{
    TInventoryWorkloadSizes sizes;
    sizes.fileType = FileTypeOf(int(state.range(1)));
    sizes.areas = int(state.range(0));
    sizes.itemsPerArea = 20;
    sizes.sharedItemsPerArea = 10;
    sizes.distinctAreaGroups = 149; // 10 shared + 149 x 10 distinct hashes at 300 areas
    sizes.collectorMeasures = 30; // 30 x 5 collector transformations, 4 copies each with the proposals'
    sizes.proposals = 3;
    sizes.catalogEntries = 10;
    InventoryBench bench(sizes);
    TControllerListViewDisplay& controller = *bench.controller;
    controller.BeforeEnterView();
    controller.AfterEnterView();

    const auto kind = TAllItemsListKind(state.range(2));
    const auto set = [&](TAllItemsSwitch which, bool checked) {
        if (controller.SwitchChecked(which) != checked)
            controller.DoAllItemsSwitchChanged(which, checked);
    };
    set(TAllItemsSwitch::swAllShowArea, kind == TAllItemsListKind::byArea);
    set(TAllItemsSwitch::swAllShowExisting, kind != TAllItemsListKind::recommended);
    set(TAllItemsSwitch::swAllShowRecommended,
        kind == TAllItemsListKind::combined || kind == TAllItemsListKind::recommended);
    if (controller.AllItemsKind() != kind) {
        state.SkipWithError("the switches did not give the list kind");
        return;
    }

    double refreshMs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        timer.start();
        controller.RefreshAllItems();
        refreshMs += double(timer.nsecsElapsed()) / 1e6;
    }
    state.counters["refresh_ms"] = refreshMs / double(state.iterations());
    state.counters["rows"] = double(bench.view.rows);
    state.counters["hashes"] = double(bench.made.distinctHashCount);
    controller.BeforeLeaveView();
    controller.AfterLeaveView();
}

} // namespace

// Args: areas, mode (plain, recommendation progress, item progress), list
// kind (by area, combined, existing, recommended). The item-progress files
// show the existing and by-area lists only.
BENCHMARK(BM_InventoryRefreshAllItems)
    ->ArgsProduct({BenchSizes({100, 300}), {kPlain, kRecommendationProgress}, {0, 1, 2, 3}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InventoryRefreshAllItems)
    ->ArgsProduct({BenchSizes({100, 300}), {kItemProgress}, {0, 2}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
