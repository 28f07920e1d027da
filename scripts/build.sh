#!/usr/bin/env bash
# Configures and builds into build/ (Ninja, ccache when present): every
# target, or only the ones named (scripts/build.sh qern qern_sample_device).
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${QERN_BUILD_DIR:-build}"
JOBS="${QERN_JOBS:-$(nproc)}"
source scripts/compiler-cache.sh
# CI=true (as CI services set it) builds without debug information and at
# -O1: CI only runs the tests, and this keeps a cold build on a small machine
# short. Otherwise (CI unset, or any other value) the flags go back to
# CMake's default (-O2 -g), also in a folder a CI build configured before.
cmake_args=(-DCMAKE_BUILD_TYPE="${QERN_BUILD_TYPE:-RelWithDebInfo}")
if [ "${CI:-}" = true ]; then
  cmake_args+=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -DNDEBUG")
else
  cmake_args+=(-UCMAKE_CXX_FLAGS_RELWITHDEBINFO)
fi
# The test command's narrower settings (the test folders built here, the
# headers checked) stay in the CMake cache: a build not given them builds
# every test folder and checks every header again.
for setting in QERN_TEST_LAYERS QERN_HEADER_CHECK_SINCE; do
  case " ${QERN_CMAKE_ARGS:-} " in
  *" -D$setting="*) ;;
  *) cmake_args+=("-U$setting") ;;
  esac
done
# shellcheck disable=SC2206
cmake_args+=(${QERN_CMAKE_ARGS:-})
# The arguments of the last configure are kept in the build folder; a folder
# configured with other ones (a CI build, then a plain one) is configured anew.
stamp="$BUILD_DIR/qern-configure-args.txt"
wanted="$(printf '%s\n' "${cmake_args[@]}")"
if [ ! -f "$BUILD_DIR/build.ninja" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$wanted" ]; then
  echo "build.sh: configuring $BUILD_DIR (CMake looks for Qt and the other packages first)"
  cmake -S . -B "$BUILD_DIR" -G Ninja "${cmake_args[@]}" >/dev/null
  printf '%s\n' "$wanted" >"$stamp"
fi
targets=()
if [ "$#" -gt 0 ]; then targets=(--target "$@"); fi
cmake --build "$BUILD_DIR" -j "$JOBS" "${targets[@]}"
