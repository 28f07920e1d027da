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
if [ "${QERN_IN_KEYRING_SESSION:-}" != "1" ]; then
  export QERN_IN_KEYRING_SESSION=1
  # Through bash, so that a checkout without the executable bit works too.
  exec dbus-run-session -- bash "$0" "$@"
fi
[ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ] || fail "dbus-run-session gave no session bus"

# A throw-away login keyring in a short temporary folder (the daemon's
# control socket lies below it, and a socket path has at most 107 bytes),
# created and unlocked with a fixed password (it holds test secrets only).
KEYRING_HOME="$(mktemp -d /tmp/qern-keyring.XXXXXX)"
trap 'rm -rf "$KEYRING_HOME"' EXIT
export XDG_DATA_HOME="$KEYRING_HOME/data" XDG_RUNTIME_DIR="$KEYRING_HOME/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
# The daemon's own settings of an outer session would point it elsewhere.
unset GNOME_KEYRING_CONTROL SSH_AUTH_SOCK
# --unlock reads the password from standard input and prints the variables
# of the daemon it started.
if ! keyring_env="$(printf 'qern-test' | gnome-keyring-daemon --unlock --components=secrets 2>"$KEYRING_HOME/daemon.log")"; then
  fail "gnome-keyring-daemon could not start an unlocked keyring: $(cat "$KEYRING_HOME/daemon.log")"
fi
eval "$keyring_env"
export GNOME_KEYRING_CONTROL="${GNOME_KEYRING_CONTROL:-$XDG_RUNTIME_DIR/keyring}"

# The secret service answers on the bus before the tests start.
answered=0
command -v dbus-send >/dev/null || answered=1 # nothing to ask with: the test will tell
for _ in $(seq 1 50); do
  [ "$answered" = 0 ] || break
  if dbus-send --session --print-reply --dest=org.freedesktop.secrets /org/freedesktop/secrets \
    org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1; then
    answered=1
    break
  fi
  sleep 0.1
done
[ "$answered" = 1 ] || fail "the keyring started but no secret service answers on the session bus: $(cat "$KEYRING_HOME/daemon.log")"
export QERN_KEYRING_TEST=1
echo "with-keyring.sh: tests run with an unlocked keyring (secret service on a private session bus)" >&2
"$@"
