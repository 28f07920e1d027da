#!/usr/bin/env bash
# Installs what is missing, builds the program and starts it (under Xvfb when
# there is no display). Arguments other than --sample go to the program.
#   --sample  (anywhere among the arguments) starts it on a sample device
#             instead of the user's own: files with programs, measures,
#             proposals and a catalog, written into a fresh folder that serves
#             as the program's home and is removed when the program ends.
# QERN_RUN_DRY=1 prints what would be built and started, and does nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
SAMPLE=0
args=()
for arg in "$@"; do
  if [ "$arg" = "--sample" ]; then SAMPLE=1; else args+=("$arg"); fi
done
# Only what is started: the tests and benchmarks are scripts/test.sh's.
targets=(qern)
if [ "$SAMPLE" = 1 ]; then targets+=(qern_sample_device); fi
if [ -n "${QERN_RUN_DRY:-}" ]; then
  echo "build: ${targets[*]}"
  echo "start: qern${args[*]:+ ${args[*]}}"
  exit 0
fi
bash scripts/install-deps.sh
echo "run.sh: building ${targets[*]} into ${QERN_BUILD_DIR:-build}/ (the first build takes a while; its progress follows)"
bash scripts/build.sh "${targets[@]}"
BUILD_DIR="$(cd "${QERN_BUILD_DIR:-build}" && pwd)"
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi

headless=0
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then headless=1; fi
# No session bus (no desktop session, with a display or without): a session
# bus with a keyring of our own keeps the password from one start to the next
# (see scripts/keyring-session.sh). Without it QERN keeps the password until
# it is closed and says so. A bus is found as QERN finds it: its address
# given, or the login's bus socket. It is started from the user's own home,
# before --sample changes HOME: its state must outlive the sample folder, or
# its daemons would stay running with no record left to stop them by.
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] \
  && { [ -z "${XDG_RUNTIME_DIR:-}" ] || [ ! -e "$XDG_RUNTIME_DIR/bus" ]; }; then
  if session="$(bash scripts/keyring-session.sh start)"; then
    eval "$session"
  else
    echo "run.sh: no keyring could start; QERN keeps the password only until it is closed" >&2
  fi
fi

# What the run leaves behind goes when run.sh ends, however it ends.
sample_home=""
xvfb_pid=""
clean_up() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  if [ -n "$sample_home" ]; then rm -rf "$sample_home"; fi
}
trap clean_up EXIT

if [ "$SAMPLE" = 1 ]; then
  # The program finds the sample device in the Documents folder of its own home.
  sample_home="$(mktemp -d "$BUILD_DIR/sample-home.XXXXXX")"
  if ! QT_QPA_PLATFORM=offscreen "$BUILD_DIR/tests/qern_sample_device" "$sample_home/Documents" \
    >"$sample_home/seed.log" 2>&1 || [ ! -d "$sample_home/Documents/QERN" ]; then
    cat "$sample_home/seed.log" >&2
    echo "run.sh: the sample device could not be written" >&2
    exit 1
  fi
  echo "run.sh: sample device in $sample_home (removed when QERN ends)"
  export HOME="$sample_home"
  unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
fi

if [ "$headless" = 1 ]; then
  # A virtual display nobody sees, in a session of its own: Ctrl+C in the
  # terminal and a closed terminal reach the program, which saves and ends,
  # and not the display it saves on. It is stopped once the program has ended.
  auth="$BUILD_DIR/xvfb-auth"
  display_file="$BUILD_DIR/xvfb-display.$$"
  rm -f "$auth" "$display_file"
  (umask 077 && : >"$auth")
  cookie="$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')"
  # The server takes every cookie of its file, whatever display it names;
  # the display's own entry, for the program, follows once it is known.
  xauth -q -f "$auth" add :0 . "$cookie"
  setsid Xvfb -displayfd 3 -auth "$auth" -nolisten tcp -screen 0 1280x800x24 \
    3>"$display_file" 2>"$BUILD_DIR/xvfb.log" </dev/null &
  xvfb_pid=$!
  # Xvfb writes the number of the display it took once it accepts clients.
  number=""
  for _ in $(seq 1 100); do
    number="$(head -n 1 "$display_file" 2>/dev/null || true)"
    if [ -n "$number" ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then break; fi
    sleep 0.1
  done
  rm -f "$display_file"
  if [ -z "$number" ]; then
    cat "$BUILD_DIR/xvfb.log" >&2
    echo "run.sh: the virtual display (Xvfb) did not start" >&2
    exit 1
  fi
  xauth -q -f "$auth" add ":$number" . "$cookie"
  export DISPLAY=":$number" XAUTHORITY="$auth"
  echo "run.sh: QERN runs on the virtual display $DISPLAY (Xvfb, 1280x800), not on a screen."
  echo "run.sh: to look at it: DISPLAY=$DISPLAY XAUTHORITY=$XAUTHORITY import -window root qern.png"
fi
# The program stays in the terminal's process group; run.sh waits for it
# whatever signal the group gets (a trap, not an ignored signal: the program
# gets the signals' defaults and installs its own handlers).
trap : INT TERM HUP
status=0
bash -c '
  echo "run.sh: to stop it: Ctrl+C here, or kill $$"
  exec "$@"' run.sh "$BUILD_DIR/app/qern" "${args[@]}" || status=$?
exit "$status"
