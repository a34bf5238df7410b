#!/usr/bin/env bash
# A pupil opens the drill, then turns the screen reader on: on a desktop where none has run, the
# accessibility status is off when the drill starts (see tests/orca_session.sh). Orca, started
# afterwards, must find the drill and speak the problem after 出題. Under the platform theme
# given (none, gtk3 or qt6ct), the accessibility bus holds exactly one application for the
# drill's process, the drill itself.
#   screen_reader_turned_on_later_test.sh PROGRAM none|gtk3|qt6ct
set -euo pipefail
tests=$(dirname "$(readlink -f "$0")")/../../tests
source "$tests/orca_session.sh"
source "$tests/accessibility_bus.sh"
if [ "${1:-}" != --inside ]; then
    in_orca_session "$@"
    exit
fi
program=$2
theme=$3

start_accessibility_bus
for _ in $(seq 1 50); do
    [ -n "$(accessibility_bus 2>/dev/null)" ] && break
    sleep 0.1
done
status=$(accessibility_status)
echo "before the drill: $status"
[ "$status" = "IsEnabled=false ScreenReaderEnabled=false" ] ||
    { echo "FAIL: the accessibility status is already on; the test would prove nothing"; exit 1; }

theme_setting=()
[ "$theme" = none ] || theme_setting=(QT_QPA_PLATFORMTHEME="$theme")
env QT_QPA_PLATFORM=xcb "${theme_setting[@]}" "$program" >"$HOME/drill.out" 2>&1 &
drill=$!
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$drill" | head -n 1)
sleep 1 # the drill has settled, as a pupil's has before they reach for the screen reader

start_orca
echo "with Orca: $(accessibility_status)"
xdotool windowfocus "$window"
wait_for_speech '^出題 '
press space
problem_said=$(wait_for_speech 'notification だい1もん ')
wait_for_speech '^こたえ text'
echo "heard: $problem_said"

# One application for the drill's process: no second one that a screen reader would list.
applications=$(accessible_applications)
echo "on the accessibility bus:"
sed 's/^/    /' <<<"$applications"
drills=$(awk -v pid="$drill" '$2 == pid' <<<"$applications")
if [ "$(wc -l <<<"$drills")" != 1 ] || [ "$(awk '{ print $3 }' <<<"$drills")" != Qt ]; then
    echo "FAIL: the drill's process (pid $drill) is not exactly one Qt application on the bus"
    exit 1
fi
windows=$(application_windows "$(awk '{ print $1 }' <<<"$drills")")
[ "$windows" = "せいのかず ふのかずの けいさんれんしゅう" ] ||
    { echo "FAIL: the drill's windows on the bus: $windows"; exit 1; }
echo PASS
