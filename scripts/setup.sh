#!/usr/bin/env bash
# Installs what seifu-drill needs on Debian 12:
#   setup.sh          building and running it (what scripts/build.sh and open.sh need)
#   setup.sh web      building and serving its browser edition too (build-web.sh, open-web.sh)
#   setup.sh package  building its Debian package too (scripts/package.sh)
#   setup.sh test     running all its tests as well (scripts/test.sh)
#   setup.sh bench    its benchmarks too (scripts/bench.sh)
#   setup.sh release  making a release: the package and the page (scripts/release.sh)
# Idempotent: when everything is there it only checks, and installs nothing. It changes
# nothing on the machine but the packages it installs.
set -euo pipefail
set_=${1:-build}

packages=(
  build-essential cmake git
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-qpa-plugins qt6-translations-l10n
  fonts-ipafont-gothic fontconfig
)
case $set_ in web | test | bench | release)
  packages+=(emscripten nodejs)
  # Debian packages npm apart from Node.js; a Node.js from elsewhere (NodeSource's) has its own.
  command -v npm >/dev/null || packages+=(npm)
  ;;
esac
case $set_ in package | test | bench | release) packages+=(dpkg-dev) ;; esac
if [ "$set_" = release ]; then packages+=(python3); fi
if [ "$set_" = test ] || [ "$set_" = bench ]; then
  packages+=(
    googletest libgtest-dev qt6-base-private-dev
    xvfb xauth x11-utils
    locales
    desktop-file-utils appstream appstream-compose man-db lintian diffoscope-minimal
    clang libclang-rt-14-dev fonts-dejavu-core
    ibus ibus-mozc ibus-gtk3 ibus-gtk4 dbus-bin dbus-daemon xdotool qt6-gtk-platformtheme qt6ct
    weston xwayland qt6-wayland
    orca at-spi2-core speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
    open-jtalk open-jtalk-mecab-naist-jdic
    chromium webkit2gtk-driver firefox-esr nginx apache2-bin media-types python3 zbar-tools
  )
fi
if [ "$set_" = bench ]; then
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
  "${as_root[@]}" apt-get update -qq
  # Nothing asked (DEBIAN_FRONTEND through env, which sudo keeps); only apt's summary shown:
  # what it downloads, and the room it takes.
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}" |
    sed -n 's/^\(Need to get\|After this operation\)/setup: &/p'
fi

