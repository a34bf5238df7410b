#!/usr/bin/env bash
# Runs the reader fuzzer for a bounded number of inputs, starting from the committed seeds:
#   run_fuzzer.sh FUZZER [RUNS] [MAX_SECONDS]
# New inputs it finds go to a scratch corpus, never into the repository.
set -euo pipefail
fuzzer=$1
runs=${2:-300000}
max_seconds=${3:-0}
seeds=$(dirname "$0")/seeds
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$fuzzer" -runs="$runs" -max_len=4096 -max_total_time="$max_seconds" -print_final_stats=1 \
  -artifact_prefix="$scratch/" "$scratch" "$seeds" 2>&1 | tail -n 25
