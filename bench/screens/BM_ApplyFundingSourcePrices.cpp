#include "BenchSizes.h"
#include "proposal_dto/ProposalDTOs.h"
#include "screens/proposals/items/FundingSourceAllocation.h"
#include "screens/proposals/page/ProposalDTOs.h"
#include "services/FundingSourceHelper.h"

#include <benchmark/benchmark.h>

namespace {

// A program with two sources of the same catalog items (argument: items per
// source), every third item listed twice so the later entry wins.
TFundingSources TwoSources(int items)
{
    TFundingSources sources;
    for (const QString& name : {QStringLiteral("Source A"), QStringLiteral("Source B")}) {
        auto source = std::make_unique<FundingSource>();
        source->name = name;
        for (int i = 0; i < items; ++i)
            for (int copy = 0; copy < (i % 3 == 0 ? 2 : 1); ++copy) {
                auto cost = std::make_unique<FundingSourceCost>();
                cost->catalogItemID = QStringLiteral("Catalog item %1").arg(i);
                cost->materialPrice = i + copy;
                cost->installationPrice = i / 2.0;
                source->costItems.push_back(std::move(cost));
            }
        sources.fundingSources.push_back(std::move(source));
    }
    return sources;
}

// Rows in groups of three, naming every second catalog item.
TProposedItemCostGroups Rows(int rowCount)
{
    TProposedItemCostGroups groups;
    for (int r = 0; r < rowCount; ++r) {
        if (r % 3 == 0)
            groups.push_back(std::make_unique<TProposedItemCostOptionsDTO>());
        auto row = std::make_unique<TProposalItemCostDTO>();
        row->proposedItemName = QStringLiteral("Catalog item %1").arg(2 * r);
        groups.back()->options.push_back(std::move(row));
    }
    return groups;
}

// The allocation after a rebuild of the rows: the chosen source found by
// name, its cost items indexed, every row given its cost item and, as it
// carries another source's name, that source's name and prices (the two
// sources alternate, so every iteration rewrites every row). Arguments: rows,
// cost items per source. Target: under 50 ms at 2,000 rows and 5,000 items.
void BM_ApplyFundingSourcePrices(benchmark::State& state)
{
    const TFundingSources sources = TwoSources(int(state.range(1)));
    const TProposedItemCostGroups groups = Rows(int(state.range(0)));
    int pass = 0;
    for (auto _ : state) {
        const QString name = pass++ % 2 ? QStringLiteral("Source B") : QStringLiteral("Source A");
        AllocateFundingSource(groups, name, CostItemsByCatalogID(FindFundingSource(&sources, name)), true);
        benchmark::ClobberMemory();
    }
    state.counters["rows"] = double(state.range(0));
}
BENCHMARK(BM_ApplyFundingSourcePrices)
    ->ArgsProduct({BenchSizes({2000, 20000}), {5000}})
    ->Args({2000, 50000})
    ->Unit(benchmark::kMillisecond);

// For comparison: the same allocation asking the funding-source helper for
// each row's cost item, which scans the source's cost items every time.
void BM_ApplyFundingSourcePricesPerRowScan(benchmark::State& state)
{
    TFundingSources sources = TwoSources(int(state.range(1)));
    const TProposedItemCostGroups groups = Rows(int(state.range(0)));
    TFundingSourceHelper helper;
    helper.fundingSources = &sources;
    int pass = 0;
    for (auto _ : state) {
        const int index = pass++ % 2;
        for (const auto& group : groups)
            for (const auto& row : group->options) {
                row->fundingSourceItem = helper.GetCostItemsForCatalogIDAndFundingSource(row->proposedItemName, index);
                row->fundingSourceName = sources.fundingSources[index]->name;
                if (row->fundingSourceItem) {
                    row->priceMaterial = row->fundingSourceItem->materialPrice;
                    row->priceLabor = row->fundingSourceItem->installationPrice;
                }
            }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ApplyFundingSourcePricesPerRowScan)->Args({2000, 5000})->Unit(benchmark::kMillisecond);

} // namespace
