#!/usr/bin/env bash
# A whole drill cycle, keyboard only, with the screen reader that Debian ships (see
# tests/orca_session.sh), on the desktop window. With SEIFU_JAPANESE_SPEECH set, two whole
# problems as a Japanese pupil hears them instead (tests/heard_in_japanese.sh).
#   screen_reader_test.sh PROGRAM
set -euo pipefail
tests=$(dirname "$(readlink -f "$0")")/../../tests
source "$tests/orca_session.sh"
if [ "${1:-}" != --inside ]; then
    in_orca_session "$@"
    exit
fi
program=$2
start_orca

QT_QPA_PLATFORM=xcb "$program" >"$HOME/drill.out" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "${pids[-1]}" | head -n 1)
xdotool windowfocus "$window"
# The window's name is its title as it is heard (then its role, in Orca's language).
wait_for_speech '^せいのかず ふのかずの けいさんれんしゅう '
wait_for_speech '^出題 '

if [ -n "${SEIFU_JAPANESE_SPEECH:-}" ]; then
    source "$tests/heard_in_japanese.sh"
    status=0
    two_problems_heard_in_japanese || status=$?
    echo "what reached the speech engine:"
    heard_transcript | sed 's/^/    /'
    [ "$status" = 0 ] && echo PASS
    exit "$status"
fi

# The problem is said once, by the announcement; the box has a short name of its own.
press space
problem_said=$(wait_for_speech 'notification だい1もん ')
wait_for_speech '^こたえ text'
problem=${problem_said#notification だい1もん }
right=$(product_of "$problem")
echo "problem: $problem, product $right"

# shellcheck disable=SC2046
press $(keys_for $((right + 1))) Return Return
wait_for_speech 'notification ふせいかい'
press Tab space
wait_for_speech 'notification こたえが はいっていません'
# shellcheck disable=SC2046
press $(keys_for "$right") Return Return
wait_for_speech 'notification せいかい'
press space
wait_for_speech 'notification だい2もん '

echo "what the screen reader said:"
spoken | sed 's/^/    /'
echo PASS
