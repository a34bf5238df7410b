#!/usr/bin/env bash
# A whole drill cycle, keyboard only, with the screen reader that Debian ships (see
# tests/orca_session.sh), on the desktop window.
#   screen_reader_test.sh PROGRAM
set -euo pipefail
source "$(dirname "$(readlink -f "$0")")/../../tests/orca_session.sh"
if [ "${1:-}" != --inside ]; then
    in_orca_session "$@"
    exit
fi
program=$2
start_orca

QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$HOME/drill.out" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "${pids[-1]}" | head -n 1)
xdotool windowfocus "$window"
wait_for_speech '計算練習 frame'
wait_for_speech '^出題 push button'

press space
problem_said=$(wait_for_speech 'notification 第1問 ')
wait_for_speech '＝ text'
problem=${problem_said#notification 第1問 }
right=$(product_of "$problem")
echo "problem: $problem, product $right"

# shellcheck disable=SC2046
press $(keys_for $((right + 1))) Return Return
wait_for_speech 'notification 不正解'
press Tab space
wait_for_speech 'notification 答えが入っていません'
# shellcheck disable=SC2046
press $(keys_for "$right") Return Return
wait_for_speech 'notification 正解'
press space
wait_for_speech 'notification 第2問 '

echo "what the screen reader said:"
spoken | sed 's/^/    /'
echo PASS
