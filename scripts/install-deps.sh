#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the application need.
# Idempotent: does nothing (quietly) when everything is already there.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config git
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite
  qt6-httpserver-dev qt6-websockets-dev
  qt6-webengine-dev qt6-webengine-dev-tools
  qt6-pdf-dev qt6-multimedia-dev qt6-svg-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  qtkeychain-qt6-dev gnome-keyring dbus
  libsqlite3-dev zlib1g-dev libzip-dev nlohmann-json3-dev libsimdjson-dev libxxhash-dev
  libgl-dev
  xvfb xauth x11-utils fonts-liberation2 imagemagick
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null; then
    {
      echo "install-deps.sh: these packages are missing: ${missing[*]}"
      echo "Installing them needs root, and sudo is not installed. As root, run"
      echo "  apt-get update && apt-get install --no-install-recommends ${missing[*]}"
      echo "(or install sudo and give this user the right to use it), then run this command again."
    } >&2
    exit 1
  fi
  SUDO="sudo"
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
