#!/usr/bin/env bash
# Installs what seifu-drill needs on Debian 12: `setup.sh` for building and running it,
# `setup.sh web` for building its browser edition, `setup.sh test` for running all its tests
# as well, `setup.sh bench` for its benchmarks too.
# Idempotent: when everything is there it only checks, and installs nothing.
set -euo pipefail

packages=(
  build-essential cmake
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins
  fonts-ipafont-gothic fontconfig
)
if [ "${1:-}" = web ] || [ "${1:-}" = test ] || [ "${1:-}" = bench ]; then
  packages+=(emscripten)
fi
if [ "${1:-}" = test ] || [ "${1:-}" = bench ]; then
  packages+=(
    googletest libgtest-dev qt6-base-private-dev
    xvfb xauth x11-utils
    locales
    desktop-file-utils appstream appstream-compose dpkg-dev
    clang libclang-rt-14-dev fonts-dejavu-core
    ibus ibus-mozc dbus-bin dbus-daemon xdotool qt6-gtk-platformtheme
    orca at-spi2-core speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
    nodejs chromium webkit2gtk-driver firefox-esr
  )
fi
if [ "${1:-}" = bench ]; then
  packages+=(libbenchmark-dev libxcb1-dev pkg-config)
fi

as_root=()
if [ "$(id -u)" -ne 0 ]; then as_root=(sudo); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  "${as_root[@]}" apt-get update -qq
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The number reader is tested under a locale whose decimal mark is a comma.
if { [ "${1:-}" = test ] || [ "${1:-}" = bench ]; } && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "setup: generating the de_DE.UTF-8 locale for the tests"
  if ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'de_DE.UTF-8 UTF-8' | "${as_root[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${as_root[@]}" locale-gen >/dev/null
fi
