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
for _ in $(seq 1 50); do
    [ -n "$(accessibility_bus 2>/dev/null)" ] && break
    sleep 0.1
done
[ "$(accessibility_status)" = "IsEnabled=false ScreenReaderEnabled=false" ] ||
    { echo "FAIL: the accessibility status is already on; the test would prove nothing"; exit 1; }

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
applications=$(accessible_applications)
echo "on the accessibility bus:"
sed 's/^/    /' <<<"$applications"
drills=$(awk -v pid="$drill" '$2 == pid' <<<"$applications")
if [ -z "$drills" ] || [ "$(wc -l <<<"$drills")" != 1 ] || [ "$(awk '{ print $3 }' <<<"$drills")" != Qt ]; then
    echo "FAIL: the drill's process (pid $drill) is not exactly one Qt application on the bus"
    exit 1
fi
windows=$(application_windows "$(awk '{ print $1 }' <<<"$drills")")
echo "its windows: $windows"
# On native Wayland the drill's own frame holds it, under the same name.
[ "$windows" = "せいのかず ふのかずの けいさんれんしゅう" ] ||
    { echo "FAIL: the drill's windows on the bus: $windows"; exit 1; }
echo PASS
