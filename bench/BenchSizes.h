#pragma once

#include <cstdlib>
#include <vector>

// Workload sizes of a benchmark: all of them normally, only the smallest when
// QERN_BENCH_SMOKE is set (CI runs every benchmark once that way).
inline std::vector<long> BenchSizes(std::vector<long> sizes)
{
    if (std::getenv("QERN_BENCH_SMOKE") && !sizes.empty())
        return {sizes.front()};
    return sizes;
}
