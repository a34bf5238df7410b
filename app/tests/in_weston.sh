#!/usr/bin/env bash
# Runs a program beside a Wayland desktop: weston (Debian's, on its X11 backend) on a private
# Xvfb, with XWayland, as a compositor a pupil's desktop would be. The program is told the
# sockets in WESTON_WAYLAND_DISPLAY and WESTON_XWAYLAND_DISPLAY, and drives weston's window on
# the Xvfb display (DISPLAY) with the mouse and keys.
#   in_weston.sh PROGRAM [ARGS...]
set -euo pipefail

if [ "${1:-}" != --inside ]; then
    run=$(mktemp -d /tmp/seifu-weston.XXXXXX)
    trap 'rm -rf "$run"' EXIT
    chmod 700 "$run"
    status=0
    XDG_RUNTIME_DIR=$run xvfb-run --auto-servernum \
        --server-args="-screen 0 1280x800x24 -dpi 96 -nolisten tcp" \
        bash "$(readlink -f "$0")" --inside "$@" || status=$?
    exit "$status"
fi
shift
log=$XDG_RUNTIME_DIR/weston.log
socket=seifu-weston
weston --backend=x11-backend.so --xwayland --socket="$socket" --width=1200 --height=760 \
    --idle-time=0 --no-config >"$log" 2>&1 &
weston=$!
trap 'kill "$weston" 2>/dev/null || true' EXIT
# Only weston's start-up is waited for; the program runs once.
xwayland=
for _ in $(seq 1 100); do
    xwayland=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log")
    [ -S "$XDG_RUNTIME_DIR/$socket" ] && [ -n "$xwayland" ] && break
    sleep 0.1
done
if [ ! -S "$XDG_RUNTIME_DIR/$socket" ] || [ -z "$xwayland" ]; then
    echo "in_weston: weston did not start" >&2
    cat "$log" >&2
    exit 1
fi
export WESTON_WAYLAND_DISPLAY=$socket WESTON_XWAYLAND_DISPLAY=$xwayland
"$@"
