#!/usr/bin/env bash
# Builds the lower layers (platform, model, services, proposal, sync) and the
# report service with their tests under AddressSanitizer, LeakSanitizer and
# UndefinedBehaviorSanitizer into a build folder of its own, and runs those
# tests; the test command runs them only here (scripts/test-layers.sh). Any
# sanitizer report fails the test that met it, and so the run.
# QERN_SANITIZE_SCREENS=1 also builds and runs the proposals controllers' and
# the keep-aside's tests with popups open (a use of a freed object shows only
# under the sanitizers): they bring in every screens library, a second build
# of most of the program that CI's time on two cores has no room for.
# QERN_SANITIZERS=thread builds the shell's and the synchronization's tests
# under ThreadSanitizer instead (run by hand, not in CI; into build-tsan):
# theirs are the tests where the worker threads meet the database.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
KIND="${QERN_SANITIZERS:-address}"
JOBS="${QERN_JOBS:-$(nproc)}"
source scripts/compiler-cache.sh
source scripts/test-layers.sh

LAYERS=("${SANITIZED_TEST_LAYERS[@]}")
SCREENS_TESTS=""
if [ "${QERN_SANITIZE_SCREENS:-}" = 1 ]; then
  LAYERS+=(screens)
  SCREENS_TESTS="proposals/*Controller*Test.cpp inventory/itempopups/DamagedDatabaseWithPopupsTest.cpp"
fi

case "$KIND" in
address)
  BUILD_DIR="${QERN_SANITIZE_BUILD_DIR:-build-sanitize}"
  # Recoverable checks, so that the suppressions file is honoured; the run
  # options below still stop at the first report that is not suppressed.
  flags="-fsanitize=address,undefined -fno-omit-frame-pointer"
  ;;
thread)
  BUILD_DIR="${QERN_SANITIZE_BUILD_DIR:-build-tsan}"
  flags="-fsanitize=thread"
  LAYERS=(sync shell)
  ;;
*)
  echo "sanitize.sh: QERN_SANITIZERS is 'address' or 'thread', not '$KIND'" >&2
  exit 2
  ;;
esac

targets=()
for layer in "${LAYERS[@]}"; do targets+=("qern_tests_$layer"); done
label_regex="^($(IFS='|'; echo "${LAYERS[*]}"))\$"

# Unoptimised, which halves the compile time of this second build on a small
# machine (the checks find the same faults), with line tables only, so the
# reports name files and lines without the cost of full debug information.
# Configured on every run, so a folder configured earlier takes the layers
# named here.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O0 -g1 -DNDEBUG" \
  "-DCMAKE_CXX_FLAGS=$flags" \
  "-DCMAKE_EXE_LINKER_FLAGS=$flags" "-DCMAKE_SHARED_LINKER_FLAGS=$flags" \
  -DQERN_BUILD_BENCH=OFF -DQERN_TEST_LAYERS="${LAYERS[*]}" -DQERN_SCREENS_TESTS="$SCREENS_TESTS" >/dev/null
cmake --build "$BUILD_DIR" -j "$JOBS" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan-suppressions.txt:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="suppressions=$ROOT/scripts/ubsan-suppressions.txt:print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export TSAN_OPTIONS="halt_on_error=0:second_deadlock_stack=1${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
(cd "$BUILD_DIR" && ctest -L "$label_regex" --output-on-failure -j "$JOBS" --timeout 900)
echo "sanitizers ($KIND): the tests of ${LAYERS[*]} ran clean"
