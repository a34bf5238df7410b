#!/usr/bin/env bash
# The program's command line, with no display at all: --help and --version answer on standard
# output and exit 0 without opening a window; an unknown option or an argument gets one line
# and exit 2; Qt's own options reach Qt; and without any display the drill says so in one line
# and exits with status 1 (no abort, no core dump, no page of toolkit advice).
set -u
program=$1
version=$2
failures=0

# run ARGS...: sets status, out and err.
run() {
    local o e
    o=$(mktemp) e=$(mktemp)
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 10 "$program" "$@" >"$o" 2>"$e"
    status=$?
    out=$(cat "$o") err=$(cat "$e")
    rm -f "$o" "$e"
}
check() {
    local what=$1 expected_status=$2 out_pattern=$3 err_pattern=$4
    shift 4
    run "$@"
    if [ "$status" -eq "$expected_status" ] && [[ $out =~ $out_pattern ]] && [[ $err =~ $err_pattern ]]; then
        echo "ok: $what"
    else
        echo "FAIL: $what: status $status, stdout [$out], stderr [$err]"
        failures=$((failures + 1))
    fi
}
one_line='^seifu-drill: [^'$'\n'']*$'

check "--help"              0 '^Usage: seifu-drill \[options\]'$'\n'.*'--version' '^$' --help
check "-h"                  0 '^Usage: seifu-drill '                                '^$' -h
check "--version"           0 "^seifu-drill $version\$"                            '^$' --version
check "-v"                  0 "^seifu-drill $version\$"                            '^$' -v
check "--help among Qt's"   0 '^Usage: seifu-drill '                                '^$' -style fusion --help
check "an unknown option"   2 '^$' "$one_line"                                      --bogus
check "an unknown -option"  2 '^$' "$one_line"                                      -frobnicate
check "an argument"         2 '^$' "$one_line"                                      lesson.txt
check "a Qt option, no value" 2 '^$' "$one_line"                                    -platform
check "no display at all"   1 '^$' '^seifu-drill: cannot open the window: no display could be reached \(DISPLAY is not set\)$'

# A Qt option reaches Qt: with -platform offscreen the window opens without any display.
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" -platform offscreen >/dev/null 2>&1 &
pid=$!
sleep 1.5
if kill -0 "$pid" 2>/dev/null; then
    echo "ok: -platform offscreen reaches Qt (the drill runs without a display)"
    kill "$pid"
    wait "$pid" 2>/dev/null
else
    wait "$pid"
    echo "FAIL: -platform offscreen: the drill ended with status $?"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo PASS || { echo "$failures failed"; exit 1; }
