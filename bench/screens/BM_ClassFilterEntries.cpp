#include "BenchSizes.h"
#include "InventoryWorkload.h"
#include "ScreenTestContext.h"
#include "model/entities/BuildingFoundation.h"
#include "platform/TextLists.h"
#include "screens/proposals/popups/ClassFilterEntries.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kClasses = 60;

// The class-type filter popup's list: the classes of every item of every
// area, each once and sorted ignoring case, and which of them the stored
// filter ticks, on a file of N areas x 40 items whose classes cycle through
// 60, in two spellings each (argument: N). Target: under 50 ms at 500 areas.
void BM_ClassFilterEntries(benchmark::State& state)
{
    TScreenTestContext ctx;
    TInventoryWorkloadSizes sizes;
    sizes.areas = int(state.range(0));
    sizes.itemsPerArea = 40;
    sizes.sharedItemsPerArea = 20;
    sizes.collectorMeasures = 0;
    sizes.proposals = 0;
    sizes.templates = 1;
    sizes.autoItemsPerTemplate = 0;
    sizes.catalogEntries = 0;
    const TInventoryWorkload workload = GenerateInventoryWorkload(sizes, ctx.application);
    int n = 0;
    for (TIBF_Area* area : workload.file->Areas())
        for (TIBF_AreaItem* item : area->AreaItems()) {
            const QString name = QStringLiteral("Class %1").arg(n % kClasses);
            item->SetClassIdentifier(n % 2 ? name.toUpper() : name);
            ++n;
        }
    const QString filter = QStringLiteral("\"Class 1\",\"class 7\",\"CLASS 30\"");
    int entries = 0;
    int ticked = 0;
    for (auto _ : state) {
        const QStringList list = ClassFilterEntries(workload.file);
        const QStringList filterItems = qern::SplitCommaText(filter);
        ticked = 0;
        for (const QString& entry : list)
            ticked += FilterNamesEntry(filterItems, entry) ? 1 : 0;
        entries = int(list.size());
    }
    state.counters["items"] = n;
    state.counters["entries"] = entries;
    state.counters["ticked"] = ticked;
}
BENCHMARK(BM_ClassFilterEntries)->ArgsProduct({BenchSizes({50, 500})})->Unit(benchmark::kMillisecond);

} // namespace
