#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the installed tree: the program, its
# desktop entry, icon and metadata in their standard places, each valid.
set -euo pipefail
# The tools' reports are read below, in their untranslated words.
export LC_ALL=C.UTF-8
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
# A PNG's width and height, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }
for size in 16 24 32 48 64 128 256; do
  icon="share/icons/hicolor/${size}x${size}/apps/$id.png"
  expect_file "$icon"
  [ "$(png_size "$prefix/$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$prefix/$icon")"
done
expect_file "share/icons/hicolor/scalable/apps/$id.svg"
expect_file share/doc/seifu-drill/copyright
expect_file share/doc/seifu-drill/changelog.gz
expect_file share/man/man1/seifu-drill.1.gz
expect_file share/man/ja/man1/seifu-drill.1.gz
# The manual pages read without a warning from groff, in both languages.
for page in share/man/man1/seifu-drill.1.gz share/man/ja/man1/seifu-drill.1.gz; do
  warnings=$(MANWIDTH=80 man --warnings -l "$prefix/$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page: $warnings"
done
MANWIDTH=80 man -l "$prefix/share/man/ja/man1/seifu-drill.1.gz" | grep -q '正の数・負の数' ||
  fail "the Japanese manual page is not in Japanese"
# The English page read with no locale at all (an ssh session, a root shell), where the
# terminal shows no Japanese: whole, the window's Japanese words named by their readings.
plain=$(env -u LC_ALL -u LANG -u LANGUAGE MANWIDTH=80 man --warnings -l \
  "$prefix/share/man/man1/seifu-drill.1.gz" 2>&1)
! grep -q -i 'warning' <<<"$plain" || fail "the English page warns without a locale: $plain"
! grep -q '""' <<<"$plain" || fail "the English page shows empty quotes without a locale"
grep -q '"Shutsudai" (pose)' <<<"$plain" || fail "the English page does not read 出題 without a locale"

cmp -s "$prefix/share/icons/hicolor/32x32/apps/$id.png" "$(dirname "$0")/../../assets/icon.png" ||
  fail "the installed icon is not the window's icon"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "desktop entry names another icon"
if readelf -d "$prefix/bin/seifu-drill" | grep -qE 'RPATH|RUNPATH'; then
  fail "the installed program carries a library search path"
fi

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --pedantic --no-net "$prefix/share/metainfo/$id.metainfo.xml"

# What a distribution's catalogue makes of the installed tree: software centres list only
# what lands in it.
catalogue=$(mktemp -d)
trap 'rm -rf "$prefix" "$catalogue"' EXIT
appstreamcli compose --no-net --no-color --prefix=/ --origin=seifu-drill --result-root="$catalogue" \
  --print-report=full "$prefix" | tee "$catalogue/report.txt"
if grep -q -E 'Run failed|^ *E: ' "$catalogue/report.txt"; then fail "the catalogue reports errors"; fi
zcat "$catalogue/share/swcatalog/xml/seifu-drill.xml.gz" | grep -q "<id>$id</id>" ||
  fail "the drill is not in the catalogue"
for size in 64x64 128x128; do
  [ -f "$catalogue/share/swcatalog/icons/seifu-drill/$size/$id.png" ] ||
    fail "the catalogue has no $size icon"
done
echo "PASS"
