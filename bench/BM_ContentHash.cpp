#include "BenchSizes.h"
#include "model/ContentHash.h"
#include "model/entities/BuildingFoundation.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

using qern::rtti::PropertyInfo;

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
    // The raw limit: MD5 + upper-case hex of the same input bytes, timed in the same run.
    std::vector<QByteArray> inputs;
    inputs.reserve(count);
    for (const auto& item : items) {
        QByteArray input;
        for (const PropertyInfo* p : HashProperties(item->ClassType()))
            input += FormatHashValue(*p, p->get(item.get())).toLatin1();
        inputs.push_back(input);
    }
    double rawSeconds = 1e9;
    for (int round = 0; round < 5; ++round) { // the fastest of a few rounds
        QElapsedTimer raw;
        raw.start();
        for (const QByteArray& input : inputs)
            benchmark::DoNotOptimize(QCryptographicHash::hash(input, QCryptographicHash::Md5).toHex().toUpper());
        rawSeconds = std::min(rawSeconds, double(raw.nsecsElapsed()) / 1e9);
    }

    QElapsedTimer own;
    qint64 ownNanoseconds = 0;
    for (auto _ : state) {
        own.start();
        for (const auto& item : items)
            benchmark::DoNotOptimize(ComputeContentHash(item.get()));
        ownNanoseconds += own.nsecsElapsed();
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["raw_ms"] = rawSeconds * 1e3;
    // Target: at most 3.
    state.counters["ratio_to_raw"] = double(ownNanoseconds) / 1e9 / double(state.iterations()) / rawSeconds;
    state.counters["input_bytes_per_item"] = double(inputs.empty() ? 0 : inputs.front().size());
}
BENCHMARK(BM_ContentHash)->ArgsProduct({BenchSizes({1000, 100000})})->Unit(benchmark::kMillisecond);
