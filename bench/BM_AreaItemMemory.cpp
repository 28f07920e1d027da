#include "BenchSizes.h"
#include "model/entities/BuildingFoundation.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>
#include <unistd.h>
#include <vector>

// Files hold tens of thousands of items, each with a score of generic values
// out of 202 columns: memory per item decides how large a file stays usable.

namespace {

std::size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

std::size_t ResidentBytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return std::size_t(resident) * std::size_t(sysconf(_SC_PAGESIZE));
}

// A realistic item: its named values, and 20 generic values (texts, numbers,
// counts and flags) as a catalog class maps them.
std::unique_ptr<TIBF_AreaItem> MakeItem(int i)
{
    auto item = std::make_unique<TIBF_AreaItem>();
    item->SetClassIdentifier(QStringLiteral("LIGHTING_FIXTURE_%1").arg(i % 40));
    item->SetName(QStringLiteral("T8 fluorescent tube %1").arg(i));
    item->SetAreaItemHashID(QStringLiteral("%1").arg(i, 32, 16, QLatin1Char('0')).toUpper());
    item->SetItemCount(i % 12);
    item->SetMaterialCost(12.5);
    item->SetLaborCost(4.0);
    item->SetEnergyConsumptionRateElectricity(32.0);
    item->SetOperating_Schedule(3000.0);
    for (int n = 1; n <= 4; ++n)
        item->SetS100(n, QStringLiteral("value %1-%2").arg(i).arg(n));
    for (int n = 1; n <= 8; ++n)
        item->SetF(n, 0.5 * n + i);
    for (int n = 1; n <= 4; ++n)
        item->SetI(n, n + i);
    for (int n = 1; n <= 4; ++n)
        item->SetB(n, n % 2 == 0);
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
