#!/usr/bin/env bash
# Quick start: installs what is missing, builds, and opens the drill window.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh -DSEIFU_BUILD_TESTS=OFF
exec ./build/app/seifu-drill
