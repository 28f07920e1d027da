#!/usr/bin/env bash
# Installs what is missing, builds, runs every benchmark once at its smallest
# size (so none of them rots), then every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR="${QERN_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
QERN_BENCH_SMOKE=1 "$BUILD_DIR/bench/qern_bench" --benchmark_min_time=0.000001 >/dev/null 2>&1
echo "benchmarks: all ran once"
(cd "$BUILD_DIR" && ctest --output-on-failure -j "$(nproc)" --timeout 600)
