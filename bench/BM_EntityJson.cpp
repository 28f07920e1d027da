#include "BenchSizes.h"
#include "EntityJsonFileFixture.h"
#include "model/ModelReflection.h"
#include "model/json/QuendraJSONDeserializer.h"
#include "model/json/QuendraJSONSerializer.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>

// Writing and reading one site file of `items` area items (100 per area, each
// with a few generic columns set); the full size is a large file.
namespace {

jsonfile::FixtureFile MakeFile(long items)
{
    RegisterModelClasses();
    const int perArea = 100;
    return jsonfile::MakeFixtureFile(int((items + perArea - 1) / perArea), perArea);
}

void BM_EntityJsonWrite(benchmark::State& state)
{
    jsonfile::FixtureFile fx = MakeFile(state.range(0));
    // The raw limit: nlohmann's dump of the same document, timed in the same run
    // (the fastest of a few rounds).
    const qern::json::Json dom = qern::json::ParseJson(TQuendraJsonSerializer().ToJson(fx.file));
    double rawSeconds = 1e9;
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer raw;
        raw.start();
        benchmark::DoNotOptimize(dom.dump());
        rawSeconds = std::min(rawSeconds, double(raw.nsecsElapsed()) / 1e9);
    }
    // The bytes as the file upload and the backup write them.
    QElapsedTimer own;
    qint64 ownNanoseconds = 0;
    for (auto _ : state) {
        own.start();
        TQuendraJsonSerializer writer;
        benchmark::DoNotOptimize(writer.ToJsonUtf8(fx.file));
        ownNanoseconds += own.nsecsElapsed();
    }
    const double ownSeconds = double(ownNanoseconds) / 1e9 / double(state.iterations());
    state.counters["raw_ms"] = rawSeconds * 1e3;
    // Target: at most 2.
    state.counters["ratio_to_raw"] = ownSeconds / rawSeconds;
    // Target: the same at both sizes.
    state.counters["us_per_item"] = ownSeconds * 1e6 / double(state.range(0));
    // The text form (a QString) for comparison, the fastest of a few rounds.
    double textSeconds = 1e9;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer text;
        text.start();
        TQuendraJsonSerializer writer;
        benchmark::DoNotOptimize(writer.ToJson(fx.file));
        textSeconds = std::min(textSeconds, double(text.nsecsElapsed()) / 1e9);
    }
    state.counters["text_us_per_item"] = textSeconds * 1e6 / double(state.range(0));
}

// From text to fresh objects: parse, then read, as a synchronization reads a
// downloaded file. The raw baseline (raw_parse_ms): a plain parse of the same
// UTF-8 bytes into nlohmann's std::map DOM, the fastest of a few rounds in the
// same run. Target: ratio_to_raw at most 1.2.
void BM_EntityJsonRead(benchmark::State& state)
{
    jsonfile::FixtureFile fx = MakeFile(state.range(0));
    const QString text = TQuendraJsonSerializer().ToJson(fx.file);
    QElapsedTimer own;
    qint64 ownNanoseconds = 0;
    for (auto _ : state) {
        own.start();
        TQuendraJsonDeserializer reader;
        reader.SetOnFindObject(TQuendraJsonDeserializer::FreshInstances());
        benchmark::DoNotOptimize(reader.FromJson(qern::json::ParseJson(text)));
        ownNanoseconds += own.nsecsElapsed();
    }
    const std::string utf8 = text.toStdString();
    double rawSeconds = 1e9;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer raw;
        raw.start();
        benchmark::DoNotOptimize(nlohmann::json::parse(utf8));
        rawSeconds = std::min(rawSeconds, double(raw.nsecsElapsed()) / 1e9);
    }
    const double ownSeconds = double(ownNanoseconds) / 1e9 / double(state.iterations());
    state.counters["text_MB"] = double(utf8.size()) / 1e6;
    state.counters["raw_parse_ms"] = rawSeconds * 1e3;
    state.counters["ratio_to_raw"] = ownSeconds / rawSeconds;
}

// The full size and a quarter of it.
void Sizes(benchmark::internal::Benchmark* b)
{
    for (long n : BenchSizes({750, 3000}))
        b->Arg(n);
}

// The writer's cost per item stays flat as the document grows.
void WriteSizes(benchmark::internal::Benchmark* b)
{
    for (long n : BenchSizes({3000, 12000}))
        b->Arg(n);
}

} // namespace

BENCHMARK(BM_EntityJsonWrite)->Apply(WriteSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntityJsonRead)->Apply(Sizes)->Unit(benchmark::kMillisecond);
