#!/usr/bin/env bash
# Runs a program on a private X server with a real Japanese input method switched on: the ibus
# daemon with the mozc engine in hiragana mode, on a D-Bus session of its own, for Qt and GTK
# programs (the browsers) alike. Mozc refuses to run as root, so as root everything here runs as
# the unprivileged user `nobody`, with a home and runtime folder of its own that are removed
# afterwards.
#   with_input_method.sh PROGRAM [ARGS...]           (the program is copied into that home)
#   with_input_method.sh --in DIR COMMAND [ARGS...]  (DIR is copied there; COMMAND runs in it)
# SCREENSHOT_DIR, if set, receives the screenshots the program saves.
set -euo pipefail

if [ "${1:-}" = --inside ]; then
    shift
    mkdir -p "$XDG_CONFIG_HOME/mozc"
    # Mozc starts in hiragana mode rather than in direct input.
    printf 'engines {\n  name: "mozc-jp"\n  longname: "Mozc"\n  layout: "default"\n  rank: 80\n}\nactive_on_launch: True\n' \
        >"$XDG_CONFIG_HOME/mozc/ibus_config.textproto"
    ibus-daemon --panel=disable --emoji-extension=disable --config=disable --cache=refresh \
        >"$HOME/ibus.log" 2>&1 &
    # Only the helpers' start-up is waited for and retried; the program runs once.
    engine_set=no
    for _ in $(seq 1 100); do
        # `ibus engine NAME` can report failure although the engine was set: ask again.
        ibus engine mozc-jp >/dev/null 2>&1 || true
        if [ "$(ibus engine 2>/dev/null)" = mozc-jp ]; then
            engine_set=yes
            break
        fi
        sleep 0.2
    done
    if [ "$engine_set" != yes ]; then
        echo "with_input_method: ibus did not take the mozc engine" >&2
        cat "$HOME/ibus.log" >&2
        exit 1
    fi
    IBUS_ADDRESS=$(ibus address)
    export IBUS_ADDRESS QT_IM_MODULE=ibus GTK_IM_MODULE=ibus QT_QPA_PLATFORM=xcb
    status=0
    "$@" || status=$?
    ibus exit >/dev/null 2>&1 || true
    exit "$status"
fi

home=$(mktemp -d /tmp/seifu-ime.XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run" "$home/shots"
# The unprivileged user may not reach the checkout or the build tree: what it runs and reads
# is copied into its home, and the screenshots are copied back.
cp "$(readlink -f "$0")" "$home/with_input_method.sh"
if [ "$1" = --in ]; then
    cp -r "$2/." "$home/work"
    shift 2
    command=(bash -c 'cd "$HOME/work" && exec "$@"' in-work "$@")
else
    cp "$1" "$home/program"
    shift
    command=("$home/program" "$@")
fi
lsan=${LSAN_OPTIONS:-}
if [[ $lsan == *suppressions=* ]]; then
    suppressions=${lsan#*suppressions=}
    suppressions=${suppressions%%:*}
    cp "$suppressions" "$home/lsan.supp"
    lsan=${lsan/"$suppressions"/"$home/lsan.supp"}
fi
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown -R nobody:nogroup "$home"
    as_user=(runuser -u nobody --)
fi
status=0
"${as_user[@]}" env -i PATH=/usr/bin:/bin HOME="$home" XDG_RUNTIME_DIR="$home/run" \
    XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" LANG=C.UTF-8 \
    GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 SCREENSHOT_DIR="$home/shots" \
    ASAN_OPTIONS="${ASAN_OPTIONS:-}" LSAN_OPTIONS="$lsan" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" \
    xvfb-run --auto-servernum --server-args="-screen 0 1024x768x24 -dpi 96 -nolisten tcp" \
    dbus-run-session -- bash "$home/with_input_method.sh" --inside "${command[@]}" ||
    status=$?
if [ -n "${SCREENSHOT_DIR:-}" ] && compgen -G "$home/shots/*.png" >/dev/null; then
    mkdir -p "$SCREENSHOT_DIR"
    cp "$home"/shots/*.png "$SCREENSHOT_DIR"/
fi
exit "$status"
