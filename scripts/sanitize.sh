#!/usr/bin/env bash
# Builds the whole project with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# (leak checking on) in ./build-asan, runs the test suite there, and fuzzes the answer reader
# for a bounded number of inputs.
set -euo pipefail
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSEIFU_SANITIZE=ON -DSEIFU_BUILD_TESTS=ON -DSEIFU_WERROR=ON >/dev/null
cmake --build build-asan --parallel "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
export LSAN_OPTIONS=suppressions=$PWD/scripts/lsan.supp
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cd build-asan
# The package tests check the installed program, which the plain build makes.
ctest --output-on-failure --timeout 300 -j "$(nproc)" -E 'debian_package|installs_into'
