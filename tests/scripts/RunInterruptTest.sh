#!/usr/bin/env bash
# Ctrl+C to run.sh's process group without a display, while the program holds
# an edit: the program saves on SIGINT, which takes a while and needs its
# display to the end, and run.sh ends with the program's status once it has
# ended; the virtual display is gone after it. Runs a copy of run.sh with the
# build and the package installation stubbed and a program that stands for
# QERN, under the real Xvfb, in a temporary home.
#   RunInterruptTest.sh <source folder>
set -euo pipefail
root="$1"
for tool in Xvfb xauth xdpyinfo setsid; do
  command -v "$tool" >/dev/null || {
    echo "skipped: $tool missing"
    exit 77
  }
done
work="$(mktemp -d /tmp/qern-run-interrupt.XXXXXX)"
run_pid=""
# The virtual display of this run: the Xvfb that names run.sh's authority file.
xvfb_of_run() {
  local file
  for file in $(grep -las -- "$work/build/xvfb-auth" /proc/[0-9]*/cmdline); do
    case "$(tr '\0' ' ' 2>/dev/null <"$file")" in
    Xvfb\ * | */Xvfb\ *)
      file="${file#/proc/}"
      echo "${file%/cmdline}"
      ;;
    esac
  done
}
finish() {
  if [ -n "$run_pid" ] && kill -0 "$run_pid" 2>/dev/null; then kill -KILL -- "-$run_pid" 2>/dev/null || true; fi
  for pid in $(xvfb_of_run); do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap finish EXIT
mkdir -p "$work/repo/scripts" "$work/build/app" "$work/home"
cp "$root/scripts/run.sh" "$work/repo/scripts/"
printf '#!/bin/sh\nexit 0\n' >"$work/repo/scripts/install-deps.sh"
printf '#!/bin/sh\nexit 0\n' >"$work/repo/scripts/build.sh"
# The program: an edit held in memory; SIGINT saves it, a save that takes a
# second and talks to the display at its end, as QERN's window does.
cat >"$work/build/app/qern" <<PROGRAM
#!/bin/bash
save() {
  sleep 1
  if ! xdpyinfo >/dev/null 2>&1; then
    echo "The X11 connection broke" >&2
    exit 1
  fi
  echo "the edit" >"$work/stored"
  exit 0
}
trap save INT
xdpyinfo >/dev/null || exit 2
touch "$work/edited"
while :; do sleep 0.1; done
PROGRAM
chmod +x "$work/build/app/qern"

# A process group of its own, as a terminal's job is, with SIGINT's default
# (a background job of a script starts with it ignored).
env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY HOME="$work/home" DBUS_SESSION_BUS_ADDRESS=disabled: \
  QERN_BUILD_DIR="$work/build" env --default-signal=INT setsid bash "$work/repo/scripts/run.sh" \
  >"$work/out" 2>&1 </dev/null &
run_pid=$!
for _ in $(seq 1 300); do
  [ -e "$work/edited" ] || ! kill -0 "$run_pid" 2>/dev/null && break
  sleep 0.1
done
if [ ! -e "$work/edited" ]; then
  echo "the program did not start on a display:"
  cat "$work/out"
  exit 1
fi
xvfb="$(xvfb_of_run)"
kill -INT -- "-$run_pid" # Ctrl+C: the terminal signals the whole group
status=0
wait "$run_pid" || status=$?
run_pid=""

failed=0
if [ "$status" != 0 ]; then
  echo "run.sh ended with $status after Ctrl+C, not 0:"
  cat "$work/out"
  failed=1
fi
if [ ! -e "$work/stored" ]; then
  echo "the edit was not stored"
  failed=1
fi
if [ -z "$xvfb" ]; then
  echo "no Xvfb of run.sh's own was found while the program ran"
  failed=1
fi
for _ in $(seq 1 50); do
  [ -z "$(xvfb_of_run)" ] && break
  sleep 0.1
done
if [ -n "$(xvfb_of_run)" ]; then
  echo "the virtual display still runs after run.sh ended"
  failed=1
fi
exit "$failed"
