#!/usr/bin/env bash
# Installs what is missing, builds, runs every benchmark once at its smallest
# size (so none of them rots), then every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
# The lower layers' tests are built and run under the sanitizers only (below).
source scripts/test-layers.sh
QERN_CMAKE_ARGS="${QERN_CMAKE_ARGS:-} -DQERN_TEST_LAYERS=$(IFS=';'; echo "${PLAIN_TEST_LAYERS[*]}")" bash scripts/build.sh
BUILD_DIR="${QERN_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
# QtWebEngine (the report page's browser) refuses to run as root with its sandbox.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
if ! QERN_BENCH_SMOKE=1 "$BUILD_DIR/bench/qern_bench" --benchmark_min_time=0.000001 >"$BUILD_DIR/bench-smoke.log" 2>&1; then
  cat "$BUILD_DIR/bench-smoke.log"
  echo "benchmarks: a benchmark failed"
  exit 1
fi
echo "benchmarks: all ran once"
# Under a private session bus with a keyring, so the password store is tested
# against a real secret service.
ROOT="$(pwd)"
(cd "$BUILD_DIR" && "$ROOT/scripts/with-keyring.sh" ctest --output-on-failure -j "$(nproc)" --timeout 600)
# The screens' tests once more, all in one process: ctest gives each test a
# process of its own, where a test that leaves the application pointing at
# something it freed harms nobody; here the tests after it would meet it.
if ! "$BUILD_DIR/tests/screens/qern_tests_screens" --gtest_brief=1 >"$BUILD_DIR/screens-one-process.log" 2>&1; then
  tail -n 80 "$BUILD_DIR/screens-one-process.log"
  echo "screens: the screens' tests failed when run as one process"
  exit 1
fi
echo "screens: every test passed in one process"
# The lower layers' tests under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of their own.
bash scripts/sanitize.sh
