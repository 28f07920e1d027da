#!/usr/bin/env bash
# A keyring session started from a terminal outlives that terminal: the
# hangup its closing sends to the process group that started the session
# does not reach the keyring daemon, which still answers with its keyring
# unlocked; stop then ends both daemons. Runs in a temporary home and runtime
# folder.
set -euo pipefail
scripts="$1"
for tool in dbus-daemon dbus-send gnome-keyring-daemon setsid; do
  command -v "$tool" >/dev/null || {
    echo "skipped: $tool missing"
    exit 77
  }
done
# shellcheck source=../../scripts/keyring-common.sh
source "$scripts/keyring-common.sh"
work="$(mktemp -d /tmp/qern-keyring-hangup.XXXXXX)"
mkdir -m 700 "$work/run" "$work/home"
in_login() { env -u XDG_CACHE_HOME HOME="$work/home" XDG_RUNTIME_DIR="$work/run" "$@"; }
trap 'in_login bash "$scripts/keyring-session.sh" stop >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
state="$work/run/qern-keyring-$(id -u)"
failures=0
check() { # what, then the command that must succeed
  local what="$1"
  shift
  if "$@"; then echo "ok: $what"; else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}
alive() { [ -d "/proc/$1" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }
wait_until() { # tenths of a second, then the command
  local tenths="$1"
  shift
  for ((tick = 0; tick < tenths; tick++)); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

# The terminal's shell: a session and process group of its own that starts
# the keyring and then waits, as a shell waits for its terminal to close.
in_login setsid bash -c 'echo $$ >"$1/terminal"
  eval "$(bash "$2/keyring-session.sh" start 2>"$1/err")" && touch "$1/started"
  exec sleep 300' _ "$work" "$scripts" &
disown
check "the session starts" wait_until 300 test -e "$work/started"
[ -e "$work/started" ] || {
  cat "$work/err"
  exit 1
}
terminal="$(cat "$work/terminal")"
keyring="$(cat "$state/keyring.pid")"
bus="$(cat "$state/bus.pid")"

# The terminal closes: its process group is hung up.
kill -HUP -- "-$terminal"
check "the terminal's processes end" wait_until 100 bash -c "! kill -0 -- -$terminal 2>/dev/null"
sleep 0.5
check "the keyring daemon $keyring still runs" alive "$keyring"
check "the bus $bus still runs" alive "$bus"
owner="$(DBUS_SESSION_BUS_ADDRESS="unix:path=$state/bus" secret_service_owner)"
check "the keyring daemon still serves the secret service" test "$owner" = "$keyring"
check "with its keyring unlocked" env DBUS_SESSION_BUS_ADDRESS="unix:path=$state/bus" \
  bash -c "source '$scripts/keyring-common.sh'; default_collection_unlocked"

in_login bash "$scripts/keyring-session.sh" stop
check "stop ends the keyring daemon" bash -c "! [ -d /proc/$keyring ] || grep -q '^State:[[:space:]]*Z' /proc/$keyring/status"
check "stop ends the bus" bash -c "! [ -d /proc/$bus ] || grep -q '^State:[[:space:]]*Z' /proc/$bus/status"
[ "$failures" = 0 ]
