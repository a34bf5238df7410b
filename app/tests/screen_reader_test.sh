#!/usr/bin/env bash
# A whole drill cycle, keyboard only, with the screen reader that Debian ships: Orca on its
# own D-Bus session and accessibility bus, speaking through speech-dispatcher and espeak-ng to
# a null sound device, on a private X server. What Orca says is read from its debug log.
#   screen_reader_test.sh PROGRAM
set -euo pipefail

if [ "${1:-}" != --inside ]; then
    home=$(mktemp -d /tmp/seifu-orca.XXXXXX)
    trap 'rm -rf "$home"' EXIT
    mkdir -m 700 "$home/run"
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/run" \
        XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" LANG=C.UTF-8 \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
        xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
        dbus-run-session -- bash "$(readlink -f "$0")" --inside "$1"
    exit
fi
program=$2
log=$HOME/orca.log
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT

# Speech goes nowhere: with the default PulseAudio output speech-dispatcher stops after the
# first utterance when there is no sound server.
mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
printf 'AudioOutputMethod "libao"\nAddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\nDefaultModule espeak-ng\n' \
    >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
echo default_driver=null >"$HOME/.libao"

spoken() { grep -a 'SPEECH OUTPUT' "$log" 2>/dev/null | sed "s/^.*SPEECH OUTPUT: '//; s/'[ ]*{.*$//; s/\r//g"; }
said_count() { spoken | wc -l; }

# Waits for Orca to say something matching the pattern after line $mark of what it has said.
wait_for_speech() {
    local pattern=$1 line
    for _ in $(seq 1 100); do
        line=$(spoken | tail -n +"$((mark + 1))" | grep -E -m 1 -- "$pattern" || true)
        if [ -n "$line" ]; then
            printf '%s\n' "$line"
            return 0
        fi
        sleep 0.1
    done
    echo "FAIL: the screen reader did not say /$pattern/; it said:" >&2
    spoken | tail -n +"$((mark + 1))" | sed 's/^/    /' >&2
    return 1
}

# Only the helpers' start-up is retried, never a check of the drill.
started=no
for attempt in 1 2 3; do
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$HOME/atspi.log" 2>&1 &
    pids+=($!)
    # Orca buffers its debug file unless it is a terminal: `script` gives it one, and writes
    # each line through to the log at once.
    script --quiet --flush --command 'orca --replace --debug-file=/dev/stdout' "$log" \
        </dev/null >/dev/null 2>&1 &
    pids+=($!)
    mark=0
    if wait_for_speech 'Screen reader on' >/dev/null 2>&1; then
        started=yes
        break
    fi
    echo "screen reader start-up $attempt failed; trying again" >&2
    kill "${pids[@]}" 2>/dev/null || true
    pids=()
    rm -f "$log"
done
[ "$started" = yes ] || { echo "FAIL: Orca did not start"; tail -n 20 "$log"; exit 1; }

mark=$(said_count)
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$program" >"$HOME/drill.out" 2>&1 &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --pid "${pids[-1]}" | head -n 1)
xdotool windowfocus "$window"
wait_for_speech '計算練習 frame'
wait_for_speech '^出題 push button'

press() {
    mark=$(said_count)
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.15
    done
}
keys_for() { sed 's/-/minus /; s/[0-9]/& /g' <<<"$1"; }

press space
problem_said=$(wait_for_speech 'notification 第1問 ')
wait_for_speech '＝ text'
problem=${problem_said#notification 第1問 }
# "(+3)×(-4)＝": each factor is a signed number in parentheses or a bare 0.
read -r a b < <(sed 's/[()]//g; s/×/ /; s/＝//' <<<"$problem")
right=$((a * b))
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
