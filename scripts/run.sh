#!/usr/bin/env bash
# Installs what is missing, builds and starts the application (under Xvfb when
# there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
BUILD_DIR="${QERN_BUILD_DIR:-build}"
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No desktop session: a session bus with a keyring of our own keeps the
  # password from one start to the next (see scripts/keyring-session.sh).
  # Without it QERN keeps the password until it is closed and says so.
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    if session="$(bash scripts/keyring-session.sh start)"; then
      eval "$session"
    else
      echo "run.sh: no keyring could start; QERN keeps the password only until it is closed" >&2
    fi
  fi
  exec xvfb-run -a -s "-screen 0 1280x800x24" "$BUILD_DIR/app/qern" "$@"
fi
exec "$BUILD_DIR/app/qern" "$@"
