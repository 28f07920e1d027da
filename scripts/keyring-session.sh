#!/usr/bin/env bash
# A session bus with an unlocked keyring for QERN where no session bus runs
# (scripts/run.sh with no desktop session, on a display or its own Xvfb). It
# stays up between starts of the program, so a password stored in it survives
# a restart of QERN, until `stop` or, where it lives in the login's runtime
# folder, the end of the login.
#
# The keyring is made anew whenever its daemon is not running, and unlocked
# with a random password that is kept nowhere: only the running daemon can
# open it. The keyring file lies in a private folder (the login's runtime
# folder, else one in the user's cache folder), never in a shared one.
#
# Usage: eval "$(bash scripts/keyring-session.sh start)"  # exports DBUS_SESSION_BUS_ADDRESS
#        bash scripts/keyring-session.sh stop
set -euo pipefail
# shellcheck source=keyring-common.sh
source "$(dirname "${BASH_SOURCE[0]}")/keyring-common.sh"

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

# The secret service on the session's bus is this state's keyring daemon,
# unlocked. Nothing here asks the service itself, so a bus (of an older
# start) that could activate services never starts a second, locked daemon.
answers() {
  local owner
  owner="$(DBUS_SESSION_BUS_ADDRESS="$BUS" secret_service_owner)"
  [ -n "$owner" ] && process_is "$owner" gnome-keyring-daemon "--control-directory=$STATE/run/keyring" \
    && DBUS_SESSION_BUS_ADDRESS="$BUS" default_collection_unlocked
}

# Starts and stops are taken one at a time (two at once would each see the
# other's half-made folder): a lock on the folder the state lies in, which
# leaves no file behind.
take_lock() {
  mkdir -p "$runtime"
  exec 9<"$runtime"
  flock 9
}

# Signals the daemons that stop found (pids, with programs and arguments
# beside them) while each is still this state's, and waits up to the tenths
# of a second given until none is. One that ended (or is a zombie) is not.
end_daemons() { # signal, tenths of a second
  local i tick running
  for i in "${!pids[@]}"; do
    if process_is "${pids[$i]}" "${programs[$i]}" "${arguments[$i]}"; then kill "-$1" "${pids[$i]}" 2>/dev/null || true; fi
  done
  for ((tick = 0; tick <= $2; tick++)); do
    running=0
    for i in "${!pids[@]}"; do
      if process_is "${pids[$i]}" "${programs[$i]}" "${arguments[$i]}"; then running=1; fi
    done
    [ "$running" = 0 ] && return 0
    sleep 0.1
  done
  return 1
}

stop() {
  check_state
  [ -d "$STATE" ] || return 0
  # The keyring daemon ends with its bus; each is ended by the id it
  # recorded, and only while that id is still the daemon this state started
  # (a process of this user, running that program, whose command line names
  # this state's bus or socket). A record outlives its daemon (a reboot,
  # where the state lies in the cache folder; a daemon that ended) and its
  # number is then another process's: it goes with the folder, and nothing
  # is signalled for it.
  local -a pids=() programs=() arguments=()
  local pid
  if [ -s "$STATE/keyring.pid" ]; then
    pid="$(cat "$STATE/keyring.pid")"
    if process_is "$pid" gnome-keyring-daemon "--control-directory=$STATE/run/keyring"; then
      pids+=("$pid") programs+=(gnome-keyring-daemon) arguments+=("--control-directory=$STATE/run/keyring")
    fi
  fi
  if [ -s "$STATE/bus.pid" ]; then
    pid="$(cat "$STATE/bus.pid")"
    if process_is "$pid" dbus-daemon "--address=$BUS"; then
      pids+=("$pid") programs+=(dbus-daemon) arguments+=("--address=$BUS")
    fi
  fi
  # Stop returns only once they have ended, so a start right after it never
  # meets a daemon of this session: ten seconds to end on SIGTERM, then
  # SIGKILL for those same processes.
  end_daemons TERM 100 || end_daemons KILL 50 \
    || fail "a daemon of $STATE did not end: ${pids[*]}"
  rm -rf "$STATE"
}

start() {
  for tool in dbus-daemon dbus-send gnome-keyring-daemon setsid; do
    command -v "$tool" >/dev/null || fail "$tool missing"
  done
  check_state
  if ! answers; then
    stop
    mkdir -m 700 "$STATE"
    check_state
    mkdir -p "$STATE/data" "$STATE/run"
    chmod 700 "$STATE/run"
    write_private_bus_config "$STATE/bus.conf" "$BUS"
    # The daemons outlive this script: they must not keep its lock. Each
    # runs in a session of its own (the bus's --fork makes one), so the
    # hangup of the terminal that started them reaches neither.
    dbus-daemon --config-file="$STATE/bus.conf" --fork --address="$BUS" --print-pid=1 >"$STATE/bus.pid" 9<&- \
      || fail "the session bus did not start"
    if ! head -c 32 /dev/urandom | base64 -w0 | env -u GNOME_KEYRING_CONTROL -u SSH_AUTH_SOCK DBUS_SESSION_BUS_ADDRESS="$BUS" \
      XDG_DATA_HOME="$STATE/data" XDG_RUNTIME_DIR="$STATE/run" \
      setsid --wait gnome-keyring-daemon --unlock --components=secrets --control-directory="$STATE/run/keyring" \
      >/dev/null 2>"$STATE/daemon.log" 9<&-; then
      fail "the keyring did not start: $(cat "$STATE/daemon.log")"
    fi
    local waited log
    if ! waited="$(DBUS_SESSION_BUS_ADDRESS="$BUS" wait_for_own_keyring "$STATE/run/keyring")"; then
      log="$(cat "$STATE/daemon.log")"
      stop
      fail "$waited${log:+: $log}"
    fi
    echo "$waited" >"$STATE/keyring.pid"
  fi
  echo "export DBUS_SESSION_BUS_ADDRESS='$BUS'"
}

case "${1:-}" in
start) take_lock && start ;;
stop) take_lock && stop ;;
*) fail "usage: keyring-session.sh start|stop" ;;
esac
