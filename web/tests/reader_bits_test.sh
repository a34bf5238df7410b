#!/usr/bin/env bash
# The number reader gives the same double, bit for bit, in the desktop build and in
# WebAssembly, over a generated table of texts (subnormals, 1e±999, long mantissas, halfway
# cases, full-width digits).
#   reader_bits_test.sh NATIVE_READER_TABLE NODE WASM_READER_TABLE_JS
set -euo pipefail
native=$1
node=$2
wasm=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$native" generate "$work/table.txt"
"$native" read "$work/table.txt" >"$work/native.txt"
"$node" --no-experimental-fetch "$wasm" read "$work/table.txt" >"$work/wasm.txt"
count=$(wc -l <"$work/table.txt")
[ "$(wc -l <"$work/native.txt")" -eq "$count" ] || { echo "FAIL: the native reader skipped lines"; exit 1; }
if ! diff <(paste "$work/table.txt" "$work/native.txt") <(paste "$work/table.txt" "$work/wasm.txt") \
    >"$work/diff.txt"; then
    echo "FAIL: the readings differ (text, bits; < native, > WebAssembly):"
    head -n 20 "$work/diff.txt"
    exit 1
fi
echo "PASS: $count texts read to the same bits natively and in WebAssembly"
