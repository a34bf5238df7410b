#!/usr/bin/env bash
# The drill on native Wayland (weston, see in_weston.sh) started while the desktop's
# accessibility status is off, which is then turned on as a screen reader turns it on: the
# accessibility bus holds the drill, once, with its window, for the screen reader to find.
#   accessible_on_wayland_test.sh PROGRAM
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
if [ "${1:-}" != --inside ]; then
    exec bash "$here/in_weston.sh" dbus-run-session -- bash "$(readlink -f "$0")" --inside "$@"
fi
program=$2
source "$here/../../tests/accessibility_bus.sh"
export GSETTINGS_BACKEND=memory

/usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
launcher=$!
drill=
trap 'kill $drill $launcher 2>/dev/null || true' EXIT
until_bus_up_with_status_off

env -u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$WESTON_WAYLAND_DISPLAY" "$program" \
    >"$XDG_RUNTIME_DIR/drill.out" 2>&1 &
drill=$!
sleep 3 # the drill's window is up
kill -0 "$drill" || { echo "FAIL: the drill did not start"; cat "$XDG_RUNTIME_DIR/drill.out"; exit 1; }

dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
    variant:boolean:true >/dev/null
sleep 1
echo "status: $(accessibility_status)"
# On native Wayland the drill's own frame holds it, under the same name.
expect_the_drill_once "$drill"
echo PASS
