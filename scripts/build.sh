#!/usr/bin/env bash
# Configures and builds seifu-drill in ./build; a second call rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/source_date.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build --parallel "$(nproc)"
