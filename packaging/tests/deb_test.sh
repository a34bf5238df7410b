#!/usr/bin/env bash
# Builds the Debian package, installs it, starts the installed program headless, and removes
# the package again, leaving the machine as it was.
set -euo pipefail
build=$1
skip() { echo "SKIP: $*"; exit 77; }

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
if dpkg-query -W -f='${Status}' seifu-drill 2>/dev/null | grep -q 'install ok installed'; then
  skip "seifu-drill is already installed on this machine; not touching it"
fi

work=$(mktemp -d)
installed=no
cleanup() {
  [ "$installed" = yes ] && dpkg --purge seifu-drill >/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

(cd "$build" && cpack -G DEB -B "$work" >/dev/null)
deb=$(ls "$work"/seifu-drill_*.deb)
echo "package: $(basename "$deb")"
dpkg-deb -f "$deb" Depends | tee "$work/depends"
grep -q 'fonts-ipafont-gothic' "$work/depends" || { echo "FAIL: no Japanese font dependency"; exit 1; }
grep -q 'qt6-translations-l10n' "$work/depends" || { echo "FAIL: no dependency on Qt's translations"; exit 1; }
dpkg-deb -f "$deb" Recommends | grep -q 'xwayland' || { echo "FAIL: XWayland is not recommended"; exit 1; }
grep -q 'libqt6widgets6' "$work/depends" || { echo "FAIL: shared-library dependencies missing"; exit 1; }

dpkg -i "$deb" >/dev/null
installed=yes
[ -x /usr/bin/seifu-drill ] || { echo "FAIL: /usr/bin/seifu-drill missing"; exit 1; }

QT_QPA_PLATFORM=offscreen /usr/bin/seifu-drill >"$work/output" 2>&1 &
pid=$!
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
  echo "FAIL: the installed program ended early:"; cat "$work/output"; exit 1
fi
kill "$pid"
wait "$pid" 2>/dev/null || true
echo "the installed program was still running after 2 s"

dpkg --purge seifu-drill >/dev/null
installed=no
[ ! -e /usr/bin/seifu-drill ] || { echo "FAIL: removal left the program behind"; exit 1; }
echo "PASS"
