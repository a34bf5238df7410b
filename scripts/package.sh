#!/usr/bin/env bash
# Builds the Debian package as a distribution builds it: a Release build with Debian's default
# flags and full hardening (PIE, stack protector, fortify, relro, bindnow), stripped, and the
# same bit for bit wherever and whenever the same commit is built. Prints the package's path.
#   package.sh [BUILD_DIR] [CMAKE_ARGS...]   (BUILD_DIR defaults to build-deb)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh package >&2
source scripts/source_date.sh
build=${1:-build-deb}
shift || true

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
eval "$(dpkg-buildflags --export=sh)"
# CMake reads no CPPFLAGS; and paths of this checkout and of the build stay out of the binary.
CXXFLAGS="$CPPFLAGS $CXXFLAGS -ffile-prefix-map=$(realpath -m "$build")=build"
export CXXFLAGS LDFLAGS
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release "$@" >&2
cmake --build "$build" --parallel "$(nproc)" >&2
# CPack gives the package's own members (control.tar.gz, data.tar.gz) the modes its umask
# allows; the package is the same for everyone only under one umask.
(cd "$build" && umask 0022 && cpack -G DEB >&2)
ls "$(realpath "$build")"/seifu-drill_*.deb
