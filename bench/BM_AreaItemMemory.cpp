#include "BenchSizes.h"
#include "MemoryUsage.h"
#include "OrmWorkload.h"
#include "model/entities/BuildingFoundation.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

// Files hold tens of thousands of items, each with a score of generic values
// out of 202 columns: memory per item decides how large a file stays usable.

namespace {

// A realistic item: its named values, and 20 generic values (texts, numbers,
// counts and flags) as a catalog class maps them.
std::unique_ptr<TIBF_AreaItem> MakeItem(int i)
{
    auto item = std::make_unique<TIBF_AreaItem>();
    orm_workload::FillItem(item.get(), i);
    return item;
}

} // namespace

static void BM_AreaItemMemory(benchmark::State& state)
{
    const int count = int(state.range(0));
    double heapPerItem = 0;
    double residentPerItem = 0;
    for (auto _ : state) {
        malloc_trim(0);
        const std::size_t heapBefore = HeapInUse();
        const std::size_t residentBefore = ResidentBytes();
        std::vector<std::unique_ptr<TIBF_AreaItem>> items;
        items.reserve(count);
        for (int i = 0; i < count; ++i)
            items.push_back(MakeItem(i));
        heapPerItem = double(HeapInUse() - heapBefore) / count;
        residentPerItem = double(ResidentBytes() - residentBefore) / count;
        state.PauseTiming();
        items.clear();
        state.ResumeTiming();
    }
    state.counters["heap_bytes_per_item"] = heapPerItem;
    state.counters["resident_bytes_per_item"] = residentPerItem;
    state.counters["sizeof_item"] = double(sizeof(TIBF_AreaItem));
}
BENCHMARK(BM_AreaItemMemory)->ArgsProduct({BenchSizes({1000, 50000})})->Iterations(1)->Unit(benchmark::kMillisecond);
