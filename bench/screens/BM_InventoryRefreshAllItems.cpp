#include "BenchSizes.h"
#include "InventoryBench.h"
#include "platform/TextFormats.h"
#include "proposal/MeasuresEngine.h"

#include <QElapsedTimer>
#include <QHash>
#include <benchmark/benchmark.h>

// The all-items page's full rebuild (RefreshAllItems: the file's items
// grouped by hash, the rows' objects built, the areas listed and the list
// filled) for each list kind and each mode, on a file of N areas x 20 items
// (1,500 distinct hashes at 300 areas) with 600 transformations (150
// collector ones, copied into 3 proposals). Modes: a site assessment
// (recommendations, no progress), an installation file (progress over the
// recommendations' area targets) and an installation file without
// transformations (progress over the items' own results). Target at 300
// areas: under 150 ms each. Counters: refresh_ms and the rows filled, and
// the raw limit of the area matching measured in the same run: the bare
// matching of every item of every area against the measures' exchange
// targets through a plain index by area and hash (raw_match_ms).

namespace {

double RawMatchMs(TIBF_File* file)
{
    const std::unique_ptr<TMeasures> measures
        = TMeasuresEngine::MeasuresFromJSON(file->FileMeasures().value_or(QString()));
    QElapsedTimer timer;
    timer.start();
    QHash<QString, QHash<QString, int>> targetsByAreaAndHash;
    for (const auto& measure : measures->items)
        for (const auto& transformation : measure->transformations)
            if (transformation->filter && transformation->actionV1)
                for (const auto& target : transformation->actionV1->targets)
                    ++targetsByAreaAndHash[target->areaCompareID][transformation->filter->filterHash];
    int matches = 0;
    for (TIBF_Area* area : file->Areas()) {
        const auto byHash = targetsByAreaAndHash.constFind(qern::GuidToString(area->CompareID().value_or(QUuid())));
        if (byHash == targetsByAreaAndHash.constEnd())
            continue;
        for (TIBF_AreaItem* item : area->AreaItems())
            matches += byHash->value(item->AreaItemHashID());
    }
    benchmark::DoNotOptimize(matches);
    return double(timer.nsecsElapsed()) / 1e6;
}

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
    state.counters["raw_match_ms"] = RawMatchMs(bench.made.file);
    controller.BeforeLeaveView();
    controller.AfterLeaveView();
}

} // namespace

// Args: areas, mode (plain, recommendation progress, item progress), list
// kind (by area, combined, existing, recommended). The item-progress files
// show the existing and by-area lists only.
BENCHMARK(BM_InventoryRefreshAllItems)
    ->ArgsProduct({BenchSizes({75, 300}), {kPlain, kRecommendationProgress}, {0, 1, 2, 3}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InventoryRefreshAllItems)
    ->ArgsProduct({BenchSizes({75, 300}), {kItemProgress}, {0, 2}})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
