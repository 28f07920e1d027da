#include "platform/TextFormats.h"

#include <benchmark/benchmark.h>

// Number text is on every hot path of the hash and the JSON writer.
static void BM_FloatToStr(benchmark::State& state)
{
    double v = 0.1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qern::FloatToStr(v));
        v += 1.37;
    }
}
BENCHMARK(BM_FloatToStr);
