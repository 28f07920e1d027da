#!/usr/bin/env bash
# The keyring scripts on a busy core: a start must always end with the
# daemon it started answering, unlocked, never with one the bus started by
# itself (which holds a locked keyring). Everything runs on one core beside a
# busy loop, where the daemon claims its name late.
# Usage: KeyringRaceTest.sh <scripts folder> <test executable holding SecretStore.KeyringRoundTrip>
set -euo pipefail
scripts="$1"
tests_binary="$2"
for tool in dbus-daemon dbus-send dbus-run-session gnome-keyring-daemon taskset; do
  command -v "$tool" >/dev/null || {
    echo "skipped: $tool missing"
    exit 77
  }
done
# shellcheck source=../../scripts/keyring-common.sh
source "$scripts/keyring-common.sh"

work="$(mktemp -d /tmp/qern-keyring-race.XXXXXX)"
core="$(taskset -pc $$ | sed 's/.*: *//; s/[,-].*//')"
taskset -c "$core" bash -c 'while :; do :; done' &
hog=$!
trap 'kill "$hog" 2>/dev/null || true
      env -u XDG_CACHE_HOME HOME="$work/home" XDG_RUNTIME_DIR="$work/run" bash "$scripts/keyring-session.sh" stop >/dev/null 2>&1 || true
      rm -rf "$work"' EXIT
mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
state="$work/run/qern-keyring-$(id -u)"
session() { env -u XDG_CACHE_HOME HOME="$work/home" XDG_RUNTIME_DIR="$work/run" taskset -c "$core" bash "$scripts/keyring-session.sh" "$@"; }

failures=0
starts=30
for i in $(seq 1 "$starts"); do
  if ! out="$(session start 2>"$work/err")"; then
    echo "FAILED: start $i: $(cat "$work/err")"
    failures=$((failures + 1))
    continue
  fi
  eval "$out"
  owner="$(secret_service_owner)"
  if [ "$owner" != "$(cat "$state/keyring.pid")" ] \
    || ! process_is "$owner" gnome-keyring-daemon "--control-directory=$state/run/keyring" \
    || ! default_collection_unlocked; then
    echo "FAILED: start $i: the secret service is process ${owner:-none}: $(tr '\0' ' ' <"/proc/$owner/cmdline" 2>/dev/null)"
    failures=$((failures + 1))
  fi
  unset DBUS_SESSION_BUS_ADDRESS
  session stop
done
echo "keyring-session.sh: $((starts - failures)) of $starts starts served by their own unlocked keyring"

# Two starts at once: both end with the same bus, neither sees the other's
# half-made folder.
for i in 1 2 3 4 5; do
  session start >"$work/a" 2>"$work/a.err" &
  first=$!
  session start >"$work/b" 2>"$work/b.err" || true
  wait "$first" || true
  if [ ! -s "$work/a" ] || ! cmp -s "$work/a" "$work/b"; then
    echo "FAILED: two starts at once ($i): $(cat "$work/a" "$work/a.err" "$work/b" "$work/b.err")"
    failures=$((failures + 1))
  fi
  session stop
done

# with-keyring.sh, as the test command runs it, around the keyring test.
runs=20
passed=0
for i in $(seq 1 "$runs"); do
  if env -u QERN_IN_KEYRING_SESSION -u DBUS_SESSION_BUS_ADDRESS taskset -c "$core" bash "$scripts/with-keyring.sh" \
    "$tests_binary" --gtest_filter=SecretStore.KeyringRoundTrip >"$work/out" 2>&1 \
    && grep -q '\[  PASSED  \] 1 test' "$work/out" && ! grep -q '\[  SKIPPED \]' "$work/out"; then
    passed=$((passed + 1))
  else
    echo "FAILED: with-keyring.sh run $i:"
    tail -n 20 "$work/out"
  fi
done
echo "with-keyring.sh: the keyring test passed in $passed of $runs runs"
[ "$failures" = 0 ] && [ "$passed" = "$runs" ]
