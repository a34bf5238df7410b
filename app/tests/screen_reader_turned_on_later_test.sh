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
until_bus_up_with_status_off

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

# On the bus, the drill alone: no second application that a screen reader would list.
expect_the_drill_once "$drill"
echo PASS
