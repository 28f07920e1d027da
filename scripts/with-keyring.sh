#!/usr/bin/env bash
# Runs a command with a private session bus and an unlocked GNOME keyring, so
# the tests can store and read a password through a real secret service.
# Usage: scripts/with-keyring.sh <command> [args...]
set -euo pipefail

fail() {
  echo "with-keyring.sh: $*" >&2
  exit 1
}

# Without a session bus or keyring daemon the command runs as it is (the
# password tests then use the in-memory store, and the keyring test is
# skipped). Where both are installed the keyring must start: a failure stops
# the run here instead of skipping the keyring test without a word.
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  echo "with-keyring.sh: dbus-run-session or gnome-keyring-daemon missing; the keyring test is skipped" >&2
  exec "$@"
fi
# shellcheck source=keyring-common.sh
source "$(dirname "${BASH_SOURCE[0]}")/keyring-common.sh"
if [ "${QERN_IN_KEYRING_SESSION:-}" != "1" ]; then
  # A throw-away login keyring in a short temporary folder (the daemon's
  # control socket lies below it, and a socket path has at most 107 bytes),
  # on a bus of its own that starts no service by itself.
  KEYRING_HOME="$(mktemp -d /tmp/qern-keyring.XXXXXX)"
  trap 'rm -rf "$KEYRING_HOME"' EXIT
  write_private_bus_config "$KEYRING_HOME/bus.conf" "unix:path=$KEYRING_HOME/bus"
  # Through bash, so that a checkout without the executable bit works too.
  status=0
  QERN_IN_KEYRING_SESSION=1 QERN_KEYRING_HOME="$KEYRING_HOME" \
    dbus-run-session --config-file="$KEYRING_HOME/bus.conf" -- bash "$0" "$@" || status=$?
  exit "$status"
fi
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "dbus-run-session gave no session bus"

# The keyring is created and unlocked with a fixed password (it holds test
# secrets only).
KEYRING_HOME="${QERN_KEYRING_HOME:?}"
unset QERN_KEYRING_HOME
export XDG_DATA_HOME="$KEYRING_HOME/data" XDG_RUNTIME_DIR="$KEYRING_HOME/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The daemon's own settings of an outer session would point it elsewhere.
unset GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
export GNOME_KEYRING_CONTROL="$XDG_RUNTIME_DIR/keyring"
# --unlock reads the password from standard input.
if ! printf 'qern-test' | gnome-keyring-daemon --unlock --components=secrets --control-directory="$GNOME_KEYRING_CONTROL" \
  >/dev/null 2>"$KEYRING_HOME/daemon.log"; then
  fail "gnome-keyring-daemon could not start an unlocked keyring: $(cat "$KEYRING_HOME/daemon.log")"
fi

# The secret service that answers on the bus is the daemon started here,
# unlocked, before the tests start.
if command -v dbus-send >/dev/null; then
  waited="$(wait_for_own_keyring "$GNOME_KEYRING_CONTROL")" || fail "$waited: $(cat "$KEYRING_HOME/daemon.log")"
fi # else nothing to ask with: the keyring test will tell
export QERN_KEYRING_TEST=1
echo "with-keyring.sh: tests run with an unlocked keyring (secret service on a private session bus)" >&2
"$@"
