#!/usr/bin/env bash
# Runs a command with a private session bus and an unlocked GNOME keyring, so
# the tests can store and read a password through a real secret service.
# Usage: scripts/with-keyring.sh <command> [args...]
set -euo pipefail
# Without a session bus or keyring daemon the command runs as it is (the
# password tests then use the in-memory store).
if ! command -v dbus-run-session >/dev/null || ! command -v gnome-keyring-daemon >/dev/null; then
  exec "$@"
fi
if [ "${QERN_IN_KEYRING_SESSION:-}" != "1" ]; then
  export QERN_IN_KEYRING_SESSION=1
  exec dbus-run-session -- "$0" "$@"
fi
# A throw-away login keyring in a temporary folder, created and unlocked with a
# fixed password (it holds test secrets only).
KEYRING_HOME="$(mktemp -d)"
trap 'rm -rf "$KEYRING_HOME"' EXIT
export XDG_DATA_HOME="$KEYRING_HOME/data" XDG_RUNTIME_DIR="$KEYRING_HOME/run"
mkdir -p "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
if keyring_env="$(printf 'qern-test' | gnome-keyring-daemon --unlock --components=secrets)"; then
  eval "$keyring_env"
  export GNOME_KEYRING_CONTROL
  export QERN_KEYRING_TEST=1
fi
"$@"
