#include "BenchSizes.h"
#include "model/ModelReflection.h"
#include "model/json/QuendraJSONDeserializer.h"
#include "model/json/QuendraJSONSerializer.h"
#include "support/model/EntityJsonFileFixture.h"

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
    for (auto _ : state) {
        TQuendraJsonSerializer writer;
        benchmark::DoNotOptimize(writer.ToJson(fx.file));
    }
}

// From text to fresh objects: parse, then read.
void BM_EntityJsonRead(benchmark::State& state)
{
    jsonfile::FixtureFile fx = MakeFile(state.range(0));
    const QString text = TQuendraJsonSerializer().ToJson(fx.file);
    for (auto _ : state) {
        TQuendraJsonDeserializer reader;
        reader.SetOnFindObject(TQuendraJsonDeserializer::FreshInstances());
        benchmark::DoNotOptimize(reader.FromJson(qern::json::ParseJson(text)));
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    for (long n : BenchSizes({300, 3000}))
        b->Arg(n);
}

} // namespace

BENCHMARK(BM_EntityJsonWrite)->Apply(Sizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntityJsonRead)->Apply(Sizes)->Unit(benchmark::kMillisecond);
