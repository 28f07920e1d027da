#!/usr/bin/env bash
# Installs what is missing, builds, runs every benchmark once at its smallest
# size (so none of them rots), then every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
stamp() { echo "test.sh: $* ($(date -u +%H:%M:%S))"; }
# The lower layers' tests are built and run under the sanitizers only (below).
source scripts/test-layers.sh
cmake_args="${QERN_CMAKE_ARGS:-} -DQERN_TEST_LAYERS=$(IFS=';'; echo "${PLAIN_TEST_LAYERS[*]}")"
# CI's build compiles on their own only the headers of the change under test
# and the headers that include them (cmake/QernLibrary.cmake,
# scripts/header-check-choice.sh): the commits since the main line, or on the main
# line those of the last day before the newest commit (a submission's commits
# and the merges of its branches; a day is far longer than one session's
# work). Elsewhere, or where git cannot tell, every header.
if [ "${CI:-}" = true ] && [ -z "${QERN_HEADER_CHECK_SINCE+set}" ]; then
  for main in origin/main main; do
    if git rev-parse -q --verify "$main^{commit}" >/dev/null 2>&1; then
      QERN_HEADER_CHECK_SINCE="$(git merge-base HEAD "$main" 2>/dev/null || true)"
      if [ "$QERN_HEADER_CHECK_SINCE" = "$(git rev-parse HEAD)" ]; then
        newest="$(git log -1 --format=%ct HEAD)"
        QERN_HEADER_CHECK_SINCE="$(git rev-list -1 --first-parent --before="$((newest - 86400))" HEAD || true)"
      fi
      break
    fi
  done
fi
if [ -n "${QERN_HEADER_CHECK_SINCE:-}" ]; then
  cmake_args="$cmake_args -DQERN_HEADER_CHECK_SINCE=$QERN_HEADER_CHECK_SINCE"
fi
stamp "building"
QERN_CMAKE_ARGS="$cmake_args" bash scripts/build.sh
stamp "built"
BUILD_DIR="${QERN_BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
# QtWebEngine (the report page's browser) refuses to run as root with its sandbox.
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
if ! QERN_BENCH_SMOKE=1 "$BUILD_DIR/bench/qern_bench" --benchmark_min_time=0.000001 >"$BUILD_DIR/bench-smoke.log" 2>&1; then
  cat "$BUILD_DIR/bench-smoke.log"
  echo "benchmarks: a benchmark failed"
  exit 1
fi
stamp "benchmarks: all ran once"
# Under a private session bus with a keyring, so the password store is tested
# against a real secret service. The screens' tests (label screens) are left
# to the run after.
ROOT="$(pwd)"
(cd "$BUILD_DIR" && "$ROOT/scripts/with-keyring.sh" ctest -LE '^screens$' --output-on-failure -j "$(nproc)" --timeout 600)
stamp "ctest: passed"
# The screens' tests all in one process, once: ctest would give each test a
# process of its own, where a test that leaves the application pointing at
# something it freed harms nobody; here the tests after it meet it.
if ! "$ROOT/scripts/with-keyring.sh" "$BUILD_DIR/tests/screens/qern_tests_screens" --gtest_brief=1 \
  >"$BUILD_DIR/screens-one-process.log" 2>&1; then
  tail -n 80 "$BUILD_DIR/screens-one-process.log"
  echo "screens: the screens' tests failed when run as one process"
  exit 1
fi
stamp "screens: every test passed in one process"
# The lower layers' tests under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer, in a build folder of their own.
stamp "the sanitizers' build"
bash scripts/sanitize.sh
stamp "done"
