#!/usr/bin/env bash
# Installs what the browser edition needs, then builds it with emscripten into ./build-web;
# the page is build-web/www/ (index.html at its root), ready for any static file server.
# Arguments go to CMake, e.g. -DSEIFU_BUILD_TESTS=ON.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh web
# The page's own npm packages (the QR code library), pinned in package-lock.json.
[ -d node_modules/qrcode-generator ] || bash scripts/node_packages.sh --omit=dev >&2
source scripts/source_date.sh
# Debian's emscripten runs its JavaScript tools with the machine's Node, which finds
# emscripten's own packages (acorn) only here.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=Release -DSEIFU_BUILD_TESTS=OFF "$@" >/dev/null
cmake --build build-web --parallel "$(nproc)"
echo "The page is in $PWD/build-web/www/"
