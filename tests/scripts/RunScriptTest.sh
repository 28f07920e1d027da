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

# Its arguments: the usage for --help, words and 2 for any other option, and
# no folder written for either (in the folder it is started from).
expect_seed() {
  local want_rc="$1" want_out="$2" want_err="$3" argument="$4"
  local cwd="$scratch/cwd" rc=0
  rm -rf "$cwd"
  mkdir -p "$cwd"
  (cd "$cwd" && timeout 60 "$seed" "$argument" >"$scratch/out" 2>"$scratch/err" </dev/null) || rc=$?
  local out err
  out="$(cat "$scratch/out")"
  err="$(cat "$scratch/err")"
  if [ "$rc" != "$want_rc" ] || [[ "$out" != $want_out ]] || [[ "$err" != $want_err ]] \
    || [ -n "$(ls -A "$cwd")" ]; then
    printf 'qern_sample_device %s\n  exit %s (wanted %s), stdout: %s\n  stderr: %s\n  left: %s\n' "$argument" "$rc" \
      "$want_rc" "${out//$'\n'/ | }" "${err//$'\n'/ | }" "$(ls -A "$cwd" | tr '\n' ' ')"
    failed=1
  fi
}

if [ -x "$seed" ]; then
  # exit code, stdout and stderr (patterns), argument
  expect_seed 0 'usage: qern_sample_device <*' '' --help
  expect_seed 2 '' 'qern_sample_device: unknown option "-x"*usage: *' -x
  expect_seed 2 '' 'qern_sample_device: unknown option "--bogus"*usage: *' --bogus
  expect_seed 2 '' 'qern_sample_device: unknown option "-"*usage: *' -
fi
exit "$failed"
