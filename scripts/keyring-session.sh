#!/usr/bin/env bash
# A session bus with an unlocked keyring for QERN where no desktop session
# runs one (scripts/run.sh under its own Xvfb). It stays up between starts of
# the program, so a password stored in it survives a restart of QERN, until
# `stop` or, where it lives in the login's runtime folder, the end of the login.
#
# The keyring is made anew whenever its daemon is not running, and unlocked
# with a random password that is kept nowhere: only the running daemon can
# open it. The keyring file lies in a private folder (the login's runtime
# folder, else one in the user's cache folder), never in a shared one.
#
# Usage: eval "$(bash scripts/keyring-session.sh start)"  # exports DBUS_SESSION_BUS_ADDRESS
#        bash scripts/keyring-session.sh stop
set -euo pipefail

fail() {
  echo "keyring-session.sh: $*" >&2
  exit 1
}

# The state lies in the login's own runtime folder, else in the user's cache
# folder: never in a shared one (/tmp, /dev/shm), where another user could
# make the folder first and hand the program a bus of theirs.
runtime="${XDG_RUNTIME_DIR:-}"
if [ -z "$runtime" ] || [ ! -d "$runtime" ] || [ ! -w "$runtime" ]; then
  runtime="${XDG_CACHE_HOME:-${HOME:?neither XDG_RUNTIME_DIR nor HOME is set}/.cache}"
fi
STATE="$runtime/qern-keyring-$(id -u)"
BUS="unix:path=$STATE/bus"

# A state folder that is there already is used only when it is a folder of
# this user's that no one else can write to.
check_state() {
  [ -e "$STATE" ] || [ -L "$STATE" ] || return 0
  [ ! -L "$STATE" ] || fail "$STATE is a symbolic link; remove it or set XDG_RUNTIME_DIR to a private folder"
  [ -d "$STATE" ] || fail "$STATE is not a folder; remove it or set XDG_RUNTIME_DIR to a private folder"
  [ "$(stat -c %u "$STATE")" = "$(id -u)" ] \
    || fail "$STATE belongs to another user; it is not used (set XDG_RUNTIME_DIR to a private folder)"
  local mode
  mode="$(stat -c %a "$STATE")"
  (((8#$mode & 8#022) == 0)) \
    || fail "$STATE can be written by other users (mode $mode); it is not used (remove it, or chmod 700 it)"
}

# The secret service answers on the session's bus.
answers() {
  DBUS_SESSION_BUS_ADDRESS="$BUS" dbus-send --session --print-reply --dest=org.freedesktop.secrets \
    /org/freedesktop/secrets org.freedesktop.DBus.Peer.Ping >/dev/null 2>&1
}

# Whether the process with the recorded id is still the daemon this state
# started: a process of this user, running the program named, whose command
# line holds the argument that names this state's bus or socket. A record
# outlives its daemon (a reboot, where the state lies in the cache folder; a
# daemon that ended) and its number is then another process's.
ours() {
  local pid="$1" program="$2" argument="$3"
  [[ "$pid" =~ ^[1-9][0-9]*$ ]] || return 1
  [ "$(stat -c %u "/proc/$pid" 2>/dev/null)" = "$(id -u)" ] || return 1
  local -a argv
  mapfile -d '' -t argv 2>/dev/null <"/proc/$pid/cmdline" || return 1
  [ "${#argv[@]}" -gt 0 ] && [ "${argv[0]##*/}" = "$program" ] || return 1
  local arg
  for arg in "${argv[@]:1}"; do
    [ "$arg" = "$argument" ] && return 0
  done
  return 1
}

stop() {
  check_state
  [ -d "$STATE" ] || return 0
  # The keyring daemon ends with its bus; each is ended by the id it
  # recorded, and only while that id is still the daemon's: a stale record
  # goes with the folder, and nothing is signalled for it.
  local pid
  if [ -s "$STATE/keyring.pid" ]; then
    pid="$(cat "$STATE/keyring.pid")"
    if ours "$pid" gnome-keyring-daemon "--control-directory=$STATE/run/keyring"; then kill "$pid" 2>/dev/null || true; fi
  fi
  if [ -s "$STATE/bus.pid" ]; then
    pid="$(cat "$STATE/bus.pid")"
    if ours "$pid" dbus-daemon "--address=$BUS"; then kill "$pid" 2>/dev/null || true; fi
  fi
  rm -rf "$STATE"
}

start() {
  for tool in dbus-daemon dbus-send gnome-keyring-daemon; do
    command -v "$tool" >/dev/null || fail "$tool missing"
  done
  check_state
  if ! answers; then
    stop
    mkdir -p "$runtime"
    mkdir -m 700 "$STATE"
    check_state
    mkdir -p "$STATE/data" "$STATE/run"
    chmod 700 "$STATE/run"
    dbus-daemon --session --fork --address="$BUS" --print-pid=1 >"$STATE/bus.pid" \
      || fail "the session bus did not start"
    if ! head -c 32 /dev/urandom | base64 -w0 | env -u GNOME_KEYRING_CONTROL -u SSH_AUTH_SOCK DBUS_SESSION_BUS_ADDRESS="$BUS" \
      XDG_DATA_HOME="$STATE/data" XDG_RUNTIME_DIR="$STATE/run" \
      gnome-keyring-daemon --unlock --components=secrets --control-directory="$STATE/run/keyring" \
      >/dev/null 2>"$STATE/daemon.log"; then
      fail "the keyring did not start: $(cat "$STATE/daemon.log")"
    fi
    for _ in $(seq 1 50); do
      answers && break
      sleep 0.1
    done
    answers || fail "no secret service answers on the session bus: $(cat "$STATE/daemon.log")"
    DBUS_SESSION_BUS_ADDRESS="$BUS" dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus \
      /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets \
      | awk '{print $2}' >"$STATE/keyring.pid" || true
  fi
  echo "export DBUS_SESSION_BUS_ADDRESS='$BUS'"
}

case "${1:-}" in
start) start ;;
stop) stop ;;
*) fail "usage: keyring-session.sh start|stop" ;;
esac
