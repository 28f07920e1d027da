#!/usr/bin/env bash
# run.sh --sample without a display or XDG_RUNTIME_DIR: the keyring session
# it starts keeps its state in the user's own home, not in the sample folder
# that is removed at the end, so `keyring-session.sh stop` still finds the
# daemons and nothing is left running; with a display and no session bus,
# run.sh starts the keyring session too. Runs a copy of the scripts with the
# build, the package installation, Xvfb and the program stubbed, in a
# temporary home.
#   RunSampleSessionTest.sh <source folder>
set -euo pipefail
root="$1"
for tool in dbus-daemon dbus-send gnome-keyring-daemon; do
  command -v "$tool" >/dev/null || {
    echo "skipped: $tool missing"
    exit 77
  }
done
work="$(mktemp -d /tmp/qern-run-sample.XXXXXX)"
stop_session() { env -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME HOME="$work/home" bash "$work/repo/scripts/keyring-session.sh" stop; }
trap 'stop_session >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
mkdir -p "$work/repo/scripts" "$work/build/app" "$work/build/tests" "$work/bin" "$work/home"
cp "$root/scripts/run.sh" "$root/scripts/keyring-session.sh" "$root/scripts/keyring-common.sh" "$work/repo/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$work/repo/scripts/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$work/repo/scripts/build.sh"
# The sample device program writes a device; the program records its home,
# its bus and the ids of the bus daemon and the keyring daemon on it.
printf '#!/bin/sh\nmkdir -p "$1/QERN" && touch "$1/QERN/QERN.db"\n' >"$work/build/tests/qern_sample_device"
cat >"$work/build/app/qern" <<PROGRAM
#!/bin/bash
echo "\$HOME" >"$work/home-seen"
echo "\$DBUS_SESSION_BUS_ADDRESS" >"$work/bus"
for name in org.freedesktop.DBus org.freedesktop.secrets; do
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \\
    org.freedesktop.DBus.GetConnectionUnixProcessID string:\$name | awk '{print \$2}'
done >"$work/daemons"
PROGRAM
# Xvfb: its options skipped, a display that is none announced where it is
# asked to, then running until run.sh stops it.
cat >"$work/bin/Xvfb" <<'EOF'
#!/bin/bash
while [ "$#" -gt 0 ]; do
  if [ "$1" = -displayfd ]; then
    echo 99 >&"$2"
    shift 2
  else
    shift
  fi
done
exec sleep 60
EOF
chmod +x "$work/build/tests/qern_sample_device" "$work/build/app/qern" "$work/bin/Xvfb"

failed=0
if ! env -u DISPLAY -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME \
  HOME="$work/home" PATH="$work/bin:$PATH" QERN_BUILD_DIR="$work/build" \
  bash "$work/repo/scripts/run.sh" --sample >"$work/out" 2>&1; then
  echo "run.sh --sample failed:"
  cat "$work/out"
  exit 1
fi
state="$work/home/.cache/qern-keyring-$(id -u)"
bus="$(cat "$work/bus")"
case "$(cat "$work/home-seen")" in
"$work/build/sample-home."*) ;;
*)
  echo "the program did not run in the sample folder: HOME=$(cat "$work/home-seen")"
  failed=1
  ;;
esac
if [ "$bus" != "unix:path=$state/bus" ]; then
  echo "the program's bus is $bus, not the one of the session in the user's home ($state)"
  failed=1
fi
if [ -n "$(find "$work/build" -maxdepth 1 -name 'sample-home.*')" ]; then
  echo "the sample folder was not removed"
  failed=1
fi
# The session outlives the sample, and stop ends the daemons the program used.
mapfile -t pids <"$work/daemons"
if [ "${#pids[@]}" != 2 ] || [ -z "${pids[0]}" ] || [ -z "${pids[1]}" ]; then
  echo "the program found no bus and keyring daemon: ${pids[*]}"
  failed=1
fi
stop_session
alive() { [ -d "/proc/$1" ] && ! grep -q '^State:[[:space:]]*Z' "/proc/$1/status" 2>/dev/null; }
# Stop returns only once they have ended: no wait here.
for pid in "${pids[@]}"; do
  [ -n "$pid" ] || continue
  if alive "$pid"; then
    echo "process $pid of the session still runs after keyring-session.sh stop: $(tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null)"
    failed=1
    kill "$pid" # this run's own daemon, left behind
  fi
done

# A display without a session bus (a terminal's DISPLAY, a desktop that runs
# none): the program gets the keyring session too, not a bus of its own
# making that fails.
rm -f "$work/bus" "$work/daemons"
if ! env -u WAYLAND_DISPLAY -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR -u XDG_CACHE_HOME DISPLAY=:99 \
  HOME="$work/home" PATH="$work/bin:$PATH" QERN_BUILD_DIR="$work/build" \
  bash "$work/repo/scripts/run.sh" >"$work/out" 2>&1; then
  echo "run.sh with a display failed:"
  cat "$work/out"
  failed=1
elif [ "$(cat "$work/bus")" != "unix:path=$state/bus" ] || [ -z "$(sed -n 2p "$work/daemons")" ]; then
  echo "with a display and no session bus the program's bus is \"$(cat "$work/bus")\", not the keyring session's"
  failed=1
fi
stop_session
exit "$failed"
