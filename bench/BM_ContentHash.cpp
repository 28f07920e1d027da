#include "BenchSizes.h"
#include "model/ContentHash.h"
#include "model/entities/BuildingFoundation.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

// Hashing runs on every item save and over whole files when items are
// grouped, so it must stay far below the cost of the save itself.
static void BM_ContentHash(benchmark::State& state)
{
    const int count = int(state.range(0));
    std::vector<std::unique_ptr<TIBF_AreaItem>> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto item = std::make_unique<TIBF_AreaItem>();
        item->SetClassIdentifier(QStringLiteral("LIGHTING_FIXTURE_%1").arg(i % 40));
        item->SetName(QStringLiteral("T8 fluorescent tube 4 ft, %1 lamps").arg(i % 7 + 1));
        item->SetDeemedSavingElectricity(12.5 + i % 13);
        item->SetDeemedSavingGas(0.0);
        item->SetEnergyConsumptionRateElectricity(32.0 * (i % 5 + 1));
        item->SetEnergyConsumptionRateGas(0.125 * (i % 3));
        item->SetControlEnergyConsumptionRateSavingsPercentage(0.3);
        item->SetItemCount(i % 12);
        items.push_back(std::move(item));
    }
    for (auto _ : state) {
        for (const auto& item : items)
            benchmark::DoNotOptimize(ComputeContentHash(item.get()));
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ContentHash)->ArgsProduct({BenchSizes({1000, 100000})})->Unit(benchmark::kMillisecond);
