#!/usr/bin/env bash
# On X11 the drill's mapped window carries the class that its desktop entry names, so a dock
# or task bar shows the running window under its launcher. Run under Xvfb.
set -euo pipefail
program=$1
desktop_entry=$2

expected=$(sed -n 's/^StartupWMClass=//p' "$desktop_entry")
[ -n "$expected" ] || { echo "FAIL: the desktop entry names no StartupWMClass"; exit 1; }

QT_QPA_PLATFORM=xcb "$program" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$pid" | head -n 1)
[ -n "$window" ] || { echo "FAIL: no window was mapped"; exit 1; }

class=$(xprop -id "$window" WM_CLASS)
echo "mapped window: $class; desktop entry: StartupWMClass=$expected"
# WM_CLASS(STRING) = "instance", "class": a dock matches the entry against the class.
[[ $class == *", \"$expected\"" ]] || { echo "FAIL: the window's class is not $expected"; exit 1; }
echo "PASS"
