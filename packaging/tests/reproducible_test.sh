#!/usr/bin/env bash
# Builds the Debian package and the browser edition twice from the same sources, as two people
# would: in folders of different names, at different times, under different umasks (0022 and
# 0002), the first time with the tests built too (a Release build with Debian's default flags,
# warnings as errors). The two .deb files, and every file of the two pages, must be the same
# bit for bit; where they are not, diffoscope shows what differs. Then lintian checks the
# package: no error, no warning, nothing to note (the hardening among it).
#   reproducible_test.sh   (from anywhere in the checkout; takes a few minutes)
set -euo pipefail
top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
source "$top/scripts/source_date.sh"
work=$(mktemp -d /tmp/seifu-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
first=$work/first/seifu-drill
second=$work/second-build-of-the-same-commit/src
mkdir -p "$first" "$second"
# The sources as they are in this checkout (committed or not), without anything built.
(cd "$top" && git ls-files -z --cached --others --exclude-standard |
  xargs -0 tar --create --file=- --no-recursion) | tee >(tar -x -C "$first") | tar -x -C "$second"
sleep 1  # the two copies are made at different times too

build_in() {
  local dir=$1 mask=$2
  shift 2
  (umask "$mask" && cd "$dir" && bash scripts/package.sh build-deb "$@" >"$dir/deb-path" &&
    bash scripts/build-web.sh >/dev/null)
}
echo "reproducible: building in $first (umask 0022, with the tests)"
build_in "$first" 0022 -DSEIFU_BUILD_TESTS=ON -DSEIFU_WERROR=ON
sleep 2
echo "reproducible: building in $second (umask 0002)"
build_in "$second" 0002

deb_first=$(cat "$first/deb-path")
deb_second=$(cat "$second/deb-path")
pages() { (cd "$1/build-web/www" && find . -type f -print0 | sort -z | xargs -0 sha256sum); }
sha256sum "$deb_first" "$deb_second" | sed "s|$work/||"
failed=no
if ! cmp -s "$deb_first" "$deb_second"; then
  echo "FAIL: the two packages differ:"
  diffoscope --text - "$deb_first" "$deb_second" || true
  failed=yes
fi
if ! diff <(pages "$first") <(pages "$second"); then
  echo "FAIL: the two pages differ:"
  diffoscope --text - "$first/build-web/www" "$second/build-web/www" || true
  failed=yes
else
  echo "the pages: $(pages "$first" | wc -l) files, the same in both builds"
fi

echo "lintian:"
lintian --fail-on error,warning,info --display-info --pedantic "$deb_first" || failed=yes
[ "$failed" = no ] && echo PASS || exit 1
