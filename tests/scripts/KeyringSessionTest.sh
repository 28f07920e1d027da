#!/usr/bin/env bash
# keyring-session.sh keeps its bus and keyring in a folder of the user's own:
# the login's runtime folder, else the user's cache folder, made with mode
# 700; a folder that is there already is refused unless the user owns it and
# no one else can write to it. Runs in a temporary home and runtime folder.
set -euo pipefail
script="$1"
uid="$(id -u)"
work="$(mktemp -d /tmp/qern-keyring-test.XXXXXX)"
standins=()
trap 'XDG_RUNTIME_DIR="$work/run" HOME="$work/home" bash "$script" stop >/dev/null 2>&1 || true
      HOME="$work/home" bash -c "unset XDG_RUNTIME_DIR; bash \"$script\" stop" >/dev/null 2>&1 || true
      for pid in "${standins[@]}"; do kill "$pid" 2>/dev/null || true; done
      rm -rf "$work"' EXIT
failures=0
check() { # what, then the command that must succeed
  local what="$1"
  shift
  if "$@"; then echo "ok: $what"; else
    echo "FAILED: $what"
    failures=$((failures + 1))
  fi
}

# Runs the script with the runtime folder given (empty: none); its standard
# error goes to $work/err.
run() {
  local runtime="$1"
  shift
  if [ -n "$runtime" ]; then
    env -u XDG_CACHE_HOME HOME="$work/home" XDG_RUNTIME_DIR="$runtime" bash "$script" "$@" 2>"$work/err"
  else
    env -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME HOME="$work/home" bash "$script" "$@" 2>"$work/err"
  fi
}
refused() { # runtime folder, the words the message must hold
  local out
  if out="$(run "$1" start)"; then
    echo "  started although it should refuse: $out"
    return 1
  fi
  grep -q -- "$2" "$work/err" || {
    echo "  message: $(cat "$work/err")"
    return 1
  }
  [ -z "$out" ]
}
mode_of() { stat -c %a "$1"; }

mkdir -p "$work/home" "$work/run"
chmod 700 "$work/run"
state="$work/run/qern-keyring-$uid"

# Folders made by someone else first are refused and left as they are.
mkdir -m 777 "$state"
chmod 777 "$state"
check "a folder others can write to is refused" refused "$work/run" "can be written by other users"
check "and left as it was" test "$(mode_of "$state")" = 777
rmdir "$state"
mkdir -m 750 "$work/elsewhere"
ln -s "$work/elsewhere" "$state"
check "a symbolic link is refused" refused "$work/run" "symbolic link"
rm "$state"
touch "$state"
check "a file is refused" refused "$work/run" "not a folder"
rm "$state"
if [ "$uid" = 0 ] && id nobody >/dev/null 2>&1; then
  mkdir -m 700 "$state"
  chown nobody "$state"
  check "another user's folder is refused" refused "$work/run" "belongs to another user"
  check "stop leaves it alone" bash -c "! env HOME='$work/home' XDG_RUNTIME_DIR='$work/run' bash '$script' stop 2>/dev/null && test -d '$state'"
  rm -rf "$state"
fi

# Where the tools are installed, a start makes the folder private and puts
# the bus in it; without a runtime folder it goes into the cache folder.
if command -v dbus-daemon >/dev/null && command -v dbus-send >/dev/null && command -v gnome-keyring-daemon >/dev/null; then
  for runtime in "$work/run" ""; do
    if [ -n "$runtime" ]; then expected="$state"; else expected="$work/home/.cache/qern-keyring-$uid"; fi
    out="$(run "$runtime" start)" || {
      echo "FAILED: start (${runtime:-no runtime folder}): $(cat "$work/err")"
      failures=$((failures + 1))
      continue
    }
    check "start (${runtime:-no runtime folder}) names a bus in $expected" test "$out" = "export DBUS_SESSION_BUS_ADDRESS='unix:path=$expected/bus'"
    check "the folder has mode 700" test "$(mode_of "$expected")" = 700
    check "a second start uses the running one" test "$(run "$runtime" start)" = "$out"
    run "$runtime" stop
    check "stop removes it" test ! -e "$expected"
  done

  # Records that outlived their daemons (the cache folder survives a reboot)
  # name whatever process has the number now: neither stop nor start
  # signals it, while stop still ends the daemons a start recorded.
  alive() { [ -d "/proc/$1" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }
  # Stop returns only once its daemons have ended: no wait here.
  ended() { ! alive "$1"; }
  cached="$work/home/.cache/qern-keyring-$uid"
  stale_records() {
    mkdir -p "${cached%/*}"
    mkdir -m 700 "$cached"
    # One stand-in even calls itself what the bus daemon is called.
    bash -c 'exec -a dbus-daemon sleep 300' &
    standins+=("$!")
    echo "$!" >"$cached/bus.pid"
    sleep 300 &
    standins+=("$!")
    echo "$!" >"$cached/keyring.pid"
  }
  standins_alive() {
    local pid
    for pid in "${standins[@]}"; do alive "$pid" || return 1; done
  }
  stale_records
  run "" stop
  check "stop leaves the processes of stale records alone" standins_alive
  check "and removes the records" test ! -e "$cached"
  stale_records
  if run "" start >/dev/null; then
    check "start leaves the processes of stale records alone" standins_alive
    daemons=("$(cat "$cached/bus.pid")" "$(cat "$cached/keyring.pid")")
    check "start recorded its own daemons" test "${daemons[0]}" != "${standins[-2]}" -a "${daemons[1]}" != "${standins[-1]}"
    run "" stop
    check "stop leaves them alone after a start too" standins_alive
    for pid in "${daemons[@]}"; do check "stop ends the daemon $pid the start recorded" ended "$pid"; done
  else
    echo "FAILED: start over stale records: $(cat "$work/err")"
    failures=$((failures + 1))
  fi
else
  echo "skipped the start: dbus-daemon, dbus-send or gnome-keyring-daemon missing"
fi

[ "$failures" = 0 ]
