#!/usr/bin/env bash
# scripts/run.sh builds only what it starts, takes --sample in any position
# and hands the other arguments to the program; the sample device program it
# builds writes a device where the program looks for one.
#   RunScriptTest.sh <source folder> <build folder>
set -euo pipefail
root="$1"
build="$2"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failed=0

expect_dry_run() {
  local want="$1"
  shift
  local got
  # Bounded, and in a folder of its own: a run.sh that ignores the dry run builds and starts.
  got="$(QERN_RUN_DRY=1 QERN_BUILD_DIR="$scratch/build" QERN_JOBS=1 timeout 60 bash "$root/scripts/run.sh" "$@" 2>&1 </dev/null)" || true
  if [ "$got" != "$want" ]; then
    printf 'run.sh %s\n  wanted: %s\n  got:    %s\n' "$*" "${want//$'\n'/ | }" "${got//$'\n'/ | }"
    failed=1
  fi
}

expect_dry_run $'build: qern\nstart: qern'
expect_dry_run $'build: qern\nstart: qern -style fusion' -style fusion
expect_dry_run $'build: qern qern_sample_device\nstart: qern' --sample
expect_dry_run $'build: qern qern_sample_device\nstart: qern -style fusion' -style fusion --sample
expect_dry_run $'build: qern qern_sample_device\nstart: qern -style fusion' -style --sample fusion

seed="$build/tests/qern_sample_device"
if [ ! -x "$seed" ]; then
  echo "no sample device program at $seed, where run.sh starts it"
  failed=1
elif ! "$seed" "$scratch/home/Documents" || [ -z "$(find "$scratch/home/Documents/QERN" -type f 2>/dev/null)" ]; then
  echo "$seed wrote no device into $scratch/home/Documents/QERN"
  failed=1
fi
exit "$failed"
