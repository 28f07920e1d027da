#include "BenchSizes.h"
#include "support/EntityJsonFixtures.h"
#include "model/json/QuendraJSONDeserializer.h"
#include "model/json/QuendraJSONSerializer.h"

#include <benchmark/benchmark.h>

// Writing and reading one file of `items` items (100 per room); the full size
// is a large site file.
namespace {

jxfixture::Graph MakeFile(long items)
{
    jxfixture::RegisterClasses();
    const int perRoom = 100;
    return jxfixture::MakeGraph(int((items + perRoom - 1) / perRoom), perRoom);
}

void BM_EntityJsonWrite(benchmark::State& state)
{
    jxfixture::Graph g = MakeFile(state.range(0));
    for (auto _ : state) {
        TQuendraJsonSerializer writer;
        benchmark::DoNotOptimize(writer.ToJson(g.folder));
    }
}

// From text to fresh objects: parse, then read.
void BM_EntityJsonRead(benchmark::State& state)
{
    jxfixture::Graph g = MakeFile(state.range(0));
    const QString text = TQuendraJsonSerializer().ToJson(g.folder);
    for (auto _ : state) {
        TQuendraJsonDeserializer reader;
        reader.SetOnFindObject(TQuendraJsonDeserializer::FreshInstances());
        benchmark::DoNotOptimize(reader.FromJson(qern::json::ParseJson(text)));
    }
}

} // namespace

BENCHMARK(BM_EntityJsonWrite)->Apply([](auto* b) {
    for (long n : BenchSizes({300, 3000}))
        b->Arg(n);
})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntityJsonRead)->Apply([](auto* b) {
    for (long n : BenchSizes({300, 3000}))
        b->Arg(n);
})->Unit(benchmark::kMillisecond);
