#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the installed tree: the program, its
# desktop entry, icon and metadata in their standard places, each valid.
set -euo pipefail
build=$1
id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*"; exit 1; }
expect_file() { [ -f "$prefix/$1" ] || fail "$1 is not installed"; echo "installed: $1"; }

expect_file bin/seifu-drill
[ -x "$prefix/bin/seifu-drill" ] || fail "bin/seifu-drill is not executable"
expect_file "share/applications/$id.desktop"
expect_file "share/metainfo/$id.metainfo.xml"
expect_file "share/icons/hicolor/32x32/apps/$id.png"
expect_file share/doc/seifu-drill/LICENSE

cmp -s "$prefix/share/icons/hicolor/32x32/apps/$id.png" "$(dirname "$0")/../../assets/icon.png" ||
  fail "the installed icon is not the window's icon"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "desktop entry names another icon"
if readelf -d "$prefix/bin/seifu-drill" | grep -qE 'RPATH|RUNPATH'; then
  fail "the installed program carries a library search path"
fi

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"
echo "PASS"
