#!/usr/bin/env bash
# Without any display the drill says so in one line and exits with status 1: no abort, no
# core dump, no page of toolkit advice.
set -u
program=$1
output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" 2>&1)
status=$?
echo "exit status: $status"
echo "output: $output"
[ "$status" -eq 1 ] || { echo "FAIL: expected exit status 1"; exit 1; }
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || { echo "FAIL: expected one line"; exit 1; }
[[ $output == "seifu-drill: cannot open the window: no display could be reached (DISPLAY is not set)" ]] ||
  { echo "FAIL: unexpected message"; exit 1; }
echo "PASS"
