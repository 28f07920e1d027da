#include "BenchSizes.h"
#include "InventoryBench.h"
#include "components/listview/ListView.h"
#include "components/listview/ListViewItems.h"
#include "proposal/MeasuresEngine.h"
#include "screens/inventory/itempopups/SubControllerItemInfo.h"
#include "screens/inventory/itempopups/SubViewFrmItemInfo.h"
#include "screens/inventory/models/ViewModelAddItems.h"
#include "shell/detailview/DefaultViewController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QWidget>
#include <benchmark/benchmark.h>

// One keystroke in the item info popup while its replacement list is shown,
// for the shared "Item 0" opened by hash: mode 0 types into the list's search
// (the options and the catalog are filtered and the list rebuilt: the
// options, then at most 200 catalog rows); mode 1 is an edit in the
// generated editor (the item is rehashed, its options are built anew from
// the file's measures and the program's templates, and the list is filled).
// Sizes: 30 areas x 20 items with 25 templates and 5,000 catalog entries;
// 300 areas x 20 items with 250 templates and 50,000 entries. Target at the
// large size: under 50 ms a keystroke. Counters: keystroke_ms (mean over the
// keystrokes of an iteration), options and rows of the last list.

namespace {

TInventoryWorkloadSizes ItemInfoBenchSizes(int areas, int templates, int catalogEntries)
{
    TInventoryWorkloadSizes sizes;
    sizes.areas = areas;
    sizes.itemsPerArea = 20;
    sizes.sharedItemsPerArea = 10;
    sizes.collectorMeasures = 30;
    sizes.exchangesPerMeasure = 2;
    sizes.proposals = 3;
    sizes.templates = templates;
    sizes.autoItemsPerTemplate = 2;
    sizes.catalogEntries = catalogEntries;
    return sizes;
}

void BM_ItemInfoReplacementKeystroke(benchmark::State& state)
{
    const int areas = int(state.range(0));
    const bool editorKeystroke = state.range(3) != 0;
    InventoryBench bench(ItemInfoBenchSizes(areas, int(state.range(1)), int(state.range(2))));
    bench.application.hashOnUpdate = true;
    TAreaItemLookup& lookup = bench.inventory.lookup;
    lookup.Initialize();
    while (!lookup.IsListAvailable() || lookup.IsInitializing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    if (!lookup.IsListAvailable()) {
        state.SkipWithError("the catalog did not load");
        return;
    }
    TMeasuresEngine engine;
    engine.SetFile(bench.made.file);
    QWidget parent;
    parent.resize(1024, 700);
    auto popup = MakePopup<TSubControllerItemInfo>(TScreenContext{bench.selection, bench.database, bench.presentation,
                                                                  bench.prompts, bench.scheduler, bench.application},
                                                   bench.inventory);
    popup->dto().areaItemHash = bench.made.sharedHashes.front();
    popup->dto().areaIDs = bench.made.areaIDs;
    popup->dto().measureEngine = &engine;
    popup->dto().isAllowRecommendation = true;
    popup->dto().isForceShowRecommendation = true;
    popup->Present(&parent);
    TIBF_AreaItem* item = popup->areaItemObject();
    QLineEdit* search = popup->View()->edtSearch();

    const QString typed = QStringLiteral("catalog light");
    const QString name = item->Name();
    const int keystrokes = editorKeystroke ? 10 : int(typed.size());
    double keystrokeMs = 0;
    QElapsedTimer timer;
    for (auto _ : state) {
        search->setText(QString());
        timer.start();
        for (int k = 1; k <= keystrokes; ++k) {
            if (editorKeystroke) {
                // The name grows by one letter, as typed into its editor.
                item->SetName(name + QString(k, QLatin1Char('x')));
                popup->generatedViewController()->OnBOHadChanged(item);
            } else {
                search->setText(typed.left(k));
            }
        }
        keystrokeMs += double(timer.nsecsElapsed()) / 1e6 / double(keystrokes);
        if (editorKeystroke) {
            item->SetName(name);
            popup->generatedViewController()->OnBOHadChanged(item);
        }
    }
    state.counters["keystroke_ms"] = keystrokeMs / double(state.iterations());
    state.counters["options"] = double(popup->vmAddItem().addItemSearchLookup->FilterCount());
    state.counters["rows"] = double(popup->View()->lvItems()->Items().Count());
    popup.reset();
}

std::vector<std::vector<int64_t>> Sizes()
{
    std::vector<std::vector<int64_t>> sizes;
    for (const long areas : BenchSizes({30, 300}))
        for (const int64_t mode : {0, 1})
            sizes.push_back({areas, areas * 250 / 300, areas * 50000 / 300, mode});
    return sizes;
}

} // namespace

// Args: areas, templates, catalog entries, mode (0 search, 1 editor).
BENCHMARK(BM_ItemInfoReplacementKeystroke)
    ->Apply([](benchmark::internal::Benchmark* b) {
        for (const auto& args : Sizes())
            b->Args(args);
    })
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);
