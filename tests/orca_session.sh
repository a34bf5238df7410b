# Orca, the screen reader Debian ships, for a test: on its own D-Bus session and accessibility
# bus, on a private X server. What Orca says is read from its debug log. Sourced by a test
# script:
#   source orca_session.sh; in_orca_session "$@"   # runs the script again inside the session
#   start_orca; press KEY...; wait_for_speech PATTERN
# By default Orca runs in the C locale and speaks through speech-dispatcher and espeak-ng to a
# null sound device, its words passed through untouched. With SEIFU_JAPANESE_SPEECH naming a
# folder that holds a ja_JP.UTF-8 locale (locales/) and Open JTalk's voice (*.htsvoice), it
# runs as on a Japanese pupil's desktop instead: Orca in ja_JP.UTF-8, speech-dispatcher with
# Debian's own configuration (symbols spoken by its rules, at Orca's punctuation level) and a
# Japanese voice, Open JTalk, that takes as long as its speech lasts (open_jtalk_engine.sh).
# KEEP_ORCA_HOME=1 keeps the session's home, with Orca's and the engine's logs, for a look.

# Runs the sourcing script again, with --inside before its arguments, in a clean environment
# with a private X server, D-Bus session and home; returns its status.
in_orca_session() {
    home=$(mktemp -d /tmp/seifu-orca.XXXXXX)
    # A browser's helpers may still be writing to their profiles for a moment.
    trap 'sleep 1; [ -n "${KEEP_ORCA_HOME:-}" ] || rm -rf "$home" 2>/dev/null || true' EXIT
    mkdir -m 700 "$home/run"
    local language=(LANG=C.UTF-8)
    if [ -n "${SEIFU_JAPANESE_SPEECH:-}" ]; then
        language=(LANG=ja_JP.UTF-8 LOCPATH="$SEIFU_JAPANESE_SPEECH/locales"
            SEIFU_JAPANESE_SPEECH="$SEIFU_JAPANESE_SPEECH")
    fi
    env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/run" \
        XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" "${language[@]}" \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
        xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -nolisten tcp" \
        dbus-run-session -- bash "$(readlink -f "$0")" --inside "$@"
}

orca_log=$HOME/orca.log
pids=()
trap 'kill "${pids[@]}" 2>/dev/null || true' EXIT

# Everything Orca has said, one utterance a line.
spoken() { grep -a 'SPEECH OUTPUT' "$orca_log" 2>/dev/null | sed "s/^.*SPEECH OUTPUT: '//; s/'[ ]*{.*$//; s/\r//g"; }
said_count() { spoken | wc -l; }

# Waits for Orca to say something matching the pattern after line $mark of what it has said;
# prints it.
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

# Fails if Orca said something matching the pattern after line $mark.
expect_not_said() {
    local pattern=$1
    if spoken | tail -n +"$((mark + 1))" | grep -E -q -- "$pattern"; then
        echo "FAIL: the screen reader said /$pattern/:" >&2
        spoken | tail -n +"$((mark + 1))" | sed 's/^/    /' >&2
        return 1
    fi
}

# What the Japanese engine began to say, one utterance a line (see open_jtalk_engine.sh).
engine_log=$HOME/engine.log
# The keys pressed, one a line: <seconds since the epoch> <key>.
keys_log=$HOME/keys.log

# speech-dispatcher as Debian configures it, with Open JTalk added as the voice for Japanese.
configure_japanese_speech() {
    local config=$XDG_CONFIG_HOME/speech-dispatcher voice
    voice=$(find "$SEIFU_JAPANESE_SPEECH" -name '*.htsvoice' | head -n 1)
    mkdir -p "$XDG_CONFIG_HOME"
    cp -r /etc/speech-dispatcher "$config"
    cat >"$config/modules/openjtalk.conf" <<CONF
GenericExecuteSynth "exec bash '$(dirname "${BASH_SOURCE[0]}")/open_jtalk_engine.sh' \\'\$DATA\\' '$engine_log' '$voice'"
GenericCmdDependency "open_jtalk"
GenericLanguage "ja" "ja" "utf-8"
AddVoice "ja" "MALE1" "nitech"
DefaultVoice "nitech"
CONF
    cat >>"$config/speechd.conf" <<'CONF'
AudioOutputMethod "libao"
AddModule "openjtalk" "sd_generic" "openjtalk.conf"
DefaultModule openjtalk
DefaultLanguage "ja"
CONF
    : >"$engine_log"
}

# The desktop's accessibility bus, as a session starts it before any screen reader: its status
# stays off until Orca turns it on. start_orca starts it too, where it is not running yet.
start_accessibility_bus() {
    /usr/libexec/at-spi-bus-launcher --launch-immediately >"$HOME/atspi.log" 2>&1 &
    bus_launcher=$!
    pids+=($!)
}

start_orca() {
    # Sound goes nowhere: with the default PulseAudio output speech-dispatcher fails when
    # there is no sound server.
    echo default_driver=null >"$HOME/.libao"
    if [ -n "${SEIFU_JAPANESE_SPEECH:-}" ]; then
        configure_japanese_speech
    else
        mkdir -p "$XDG_CONFIG_HOME/speech-dispatcher"
        printf 'AudioOutputMethod "libao"\nAddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"\nDefaultModule espeak-ng\n' \
            >"$XDG_CONFIG_HOME/speech-dispatcher/speechd.conf"
    fi
    # Only the helpers' start-up is retried, never a check of what is tested. A bus started
    # before (and what runs on it) is kept.
    local own_bus=no
    if [ -z "${bus_launcher:-}" ]; then own_bus=yes; fi
    for attempt in 1 2 3; do
        if [ "$own_bus" = yes ]; then start_accessibility_bus; fi
        # Orca buffers its debug file unless it is a terminal: `script` gives it one, and
        # writes each line through to the log at once.
        script --quiet --flush --command 'orca --replace --debug-file=/dev/stdout' "$orca_log" \
            </dev/null >/dev/null 2>&1 &
        local orca=$!
        pids+=($!)
        mark=0
        if wait_for_speech 'Screen reader on' >/dev/null 2>&1; then
            mark=$(said_count)
            return 0
        fi
        echo "screen reader start-up $attempt failed; trying again" >&2
        kill "$orca" 2>/dev/null || true
        if [ "$own_bus" = yes ]; then kill "$bus_launcher" 2>/dev/null || true; fi
        rm -f "$orca_log"
    done
    echo "FAIL: Orca did not start"
    tail -n 20 "$orca_log"
    return 1
}

# Presses the keys, as a pupil would, one after another; what Orca says next counts from here.
press() {
    mark=$(said_count)
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.15
    done
}
# The keys that type a whole number: "-12" → minus 1 2.
keys_for() { sed 's/-/minus /; s/[0-9]/& /g' <<<"$1"; }

# The product of the problem that ends what is heard: "だい1もん マイナス8 かける プラス1" → -8.
product_of() {
    local a b
    read -r a b < <(grep -o -E '(マイナス|プラス)?[0-9]+' <<<"$1" | tail -n 2 |
        sed 's/マイナス/-/; s/プラス//' | tr '\n' ' ')
    echo $((a * b))
}
