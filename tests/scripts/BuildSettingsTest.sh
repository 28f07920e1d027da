#!/usr/bin/env bash
# The test command's narrower settings (its test folders, the headers it
# checks) do not outlive it: scripts/build.sh run after it without them
# builds every test folder and checks every header again.
#   BuildSettingsTest.sh <source folder>
set -euo pipefail
root="$1"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
build="$scratch/build"

build_sh() {
  env -u CI QERN_BUILD_DIR="$build" QERN_JOBS=1 QERN_CMAKE_ARGS="$1" \
    bash "$root/scripts/build.sh" qern_test_source_path >"$scratch/build.log" 2>&1 || {
    cat "$scratch/build.log"
    exit 1
  }
}
# Header check units and the platform layer's test executable in the build.
checked_headers() { grep -c '_header_check\.dir/header_check/.*\.o: ' "$build/build.ninja" || true; }
has_platform_tests() { grep -q 'qern_tests_platform' "$build/build.ninja"; }

build_sh "-DQERN_TEST_LAYERS=components;shell -DQERN_HEADER_CHECK_SINCE=HEAD"
narrow="$(checked_headers)"
if has_platform_tests; then
  echo "the narrow configure has the platform tests"
  exit 1
fi

build_sh ""
failed=0
if ! has_platform_tests; then
  echo "build.sh after the test command's settings left the platform tests out"
  failed=1
fi
every="$(checked_headers)"
if [ "$every" -le "$narrow" ]; then
  echo "build.sh after the test command's settings checks $every headers, as many as the narrow one's $narrow"
  failed=1
fi
exit "$failed"
