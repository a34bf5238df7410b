#!/usr/bin/env bash
# Quick start: installs what is missing, builds, and runs the whole test suite headless.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh test
bash scripts/build.sh -DSEIFU_BUILD_TESTS=ON -DSEIFU_WERROR=ON
(cd build && ctest --output-on-failure --timeout 300 -j "$(nproc)")
# The browser edition: the logic and flow suites in WebAssembly under Node, the number reader
# against this build's bit for bit, the page's scripts against their types, and the page in
# Chromium, WebKit and Firefox.
bash scripts/build-web.sh -DSEIFU_BUILD_TESTS=ON -DSEIFU_WERROR=ON \
  -DSEIFU_NATIVE_READER_TABLE="$PWD/build/drill/tests/reader_table"
bash scripts/node_packages.sh
(cd build-web && ctest --output-on-failure --timeout 300 -j "$(nproc)")
# The same suite under the sanitizers, with a bounded fuzz run of the answer reader.
bash scripts/sanitize.sh
# The Debian package and the page as a distribution builds them, twice, compared bit for bit;
# lintian on the package.
bash packaging/tests/reproducible_test.sh
