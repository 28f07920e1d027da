#!/usr/bin/env bash
# scripts/run.sh builds only what it starts, takes --sample in any position
# and hands the other arguments to the program; the sample device program it
# builds writes a device where the program looks for one, and nowhere a
# device or a running QERN is already.
#   RunScriptTest.sh <source folder> <build folder>
set -euo pipefail
root="$1"
build="$2"
scratch="$(mktemp -d)"
holder=""
trap 'if [ -n "$holder" ]; then kill "$holder" 2>/dev/null || true; fi; rm -rf "$scratch"' EXIT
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
elif ! "$seed" "$scratch/home/Documents" >"$scratch/out" || [ ! -f "$scratch/home/Documents/QERN/QERN.sdb" ]; then
  echo "$seed wrote no device into $scratch/home/Documents/QERN"
  failed=1
elif [ "$(cat "$scratch/out")" != "qern_sample_device: sample device written into $scratch/home/Documents/QERN" ] \
  || [ -e "$scratch/home/Documents/QERN/QERN.lock" ]; then
  printf 'qern_sample_device did not say where it wrote (%s), or left its lock behind\n' "$(cat "$scratch/out")"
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

# It never writes over a user's data: an empty name (an unset variable, which
# would be the desktop's own Documents folder), a folder that holds a device
# already or that a running QERN holds, and a file where a folder belongs are
# refused with the reason and a non-zero exit, and nothing there changes.
# Each case runs with a home of its own, where an empty name would lead.
snapshot() { find "$@" -printf '%p %y %s %T@\n' 2>/dev/null | sort; }
expect_refusal() {
  local name="$1" folder="$2" want_err="$3" home="$scratch/refusal/home" rc=0
  local before after err
  before="$(snapshot "$scratch/refusal")"
  env -u XDG_CONFIG_HOME HOME="$home" timeout 60 "$seed" "$folder" >"$scratch/out" 2>"$scratch/err" </dev/null || rc=$?
  after="$(snapshot "$scratch/refusal")"
  err="$(cat "$scratch/err")"
  if [ "$rc" = 0 ] || [[ "$err" != $want_err ]] || [ "$before" != "$after" ]; then
    printf 'qern_sample_device, %s: exit %s, stderr: %s\n' "$name" "$rc" "${err//$'\n'/ | }"
    diff <(echo "$before") <(echo "$after") | sed 's/^/  /' || true
    failed=1
  fi
}

if [ -f "$scratch/home/Documents/QERN/QERN.sdb" ]; then
  mkdir -p "$scratch/refusal/home" "$scratch/refusal/held/QERN"
  cp -R "$scratch/home/Documents" "$scratch/refusal/device"
  : >"$scratch/refusal/a-file"
  mkdir -p "$scratch/refusal/file-for-data"
  : >"$scratch/refusal/file-for-data/QERN"
  # QERN's lock as a running copy holds it: the id, program and host of a
  # process that runs.
  sleep 300 &
  holder=$!
  printf '%s\nsleep\n%s\n' "$holder" "$(hostname)" >"$scratch/refusal/held/QERN/QERN.lock"

  # name, argument, stderr (pattern)
  expect_refusal 'an empty name' '' '*documents folder is empty*nothing was written*'
  expect_refusal 'a folder holding a device' "$scratch/refusal/device" '*already holds a device*nothing was written*'
  expect_refusal 'a folder QERN runs on' "$scratch/refusal/held" '*in use by sleep (process*nothing was written*'
  expect_refusal 'a file for the documents folder' "$scratch/refusal/a-file" '*is not a folder*nothing was written*'
  expect_refusal 'a file for the QERN folder' "$scratch/refusal/file-for-data" '*is not a folder*nothing was written*'
  kill "$holder" 2>/dev/null || true
  wait "$holder" 2>/dev/null || true
fi
exit "$failed"
