#!/usr/bin/env bash
# Quick start: installs what is missing, builds, and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
bash scripts/build.sh -DSEIFU_BUILD_TESTS=ON
(cd build && ctest --output-on-failure --timeout 300 -j "$(nproc)")
# The same suite under the sanitizers, with a bounded fuzz run of the answer reader.
bash scripts/sanitize.sh
