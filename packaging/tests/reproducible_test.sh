#!/usr/bin/env bash
# Makes the release (scripts/release.sh) twice, as two people would: from two clean clones of
# the commit checked out, in folders of different names, at different times, under different
# umasks (0022 and 0002), the first time with the tests built and warnings as errors (Debian's
# default flags). Every file of the two releases must be the same bit for bit (diffoscope shows
# what differs), and their checksums must check. Then lintian checks the package (no error, no
# warning, nothing to note: the hardening among it), and the web archive, unpacked onto nginx,
# must give a working drill and teachers' page (web/tests/browser/release.test.mjs).
#   reproducible_test.sh   (from anywhere in the checkout; takes a few minutes)
# A release is made from a commit: uncommitted changes are not in it, nor tested here.
set -euo pipefail
top=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
commit=$(git -C "$top" rev-parse --verify HEAD)
if [ -n "$(git -C "$top" status --porcelain --untracked-files=no)" ]; then
  echo "reproducible: uncommitted changes are not tested; this is commit ${commit:0:12}"
fi
work=$(mktemp -d /tmp/seifu-reproducible.XXXXXX)
trap 'rm -rf "$work"' EXIT
first=$work/first/seifu-drill
second=$work/second-clone-of-the-same-commit/src

release_in() {
  local dir=$1 mask=$2
  shift 2
  (umask "$mask" &&
    git clone --quiet --no-checkout "$top" "$dir" &&
    git -C "$dir" checkout --quiet --detach "$commit" &&
    cd "$dir" && bash scripts/release.sh "$@" >"$dir.log" 2>&1) ||
    { tail -n 30 "$dir.log"; return 1; }
}
echo "reproducible: the release of ${commit:0:12} in $first (umask 0022, with the tests)"
release_in "$first" 0022 -DSEIFU_BUILD_TESTS=ON -DSEIFU_WERROR=ON
sleep 2 # the second is made at another time
echo "reproducible: the release in $second (umask 0002)"
release_in "$second" 0002

failed=no
(cd "$first/dist" && sha256sum -c SHA256SUMS) || failed=yes
for file in "$first"/dist/*; do
  name=${file##*/}
  if cmp -s "$file" "$second/dist/$name"; then
    echo "the same in both releases: $name"
  else
    echo "FAIL: the two releases differ in $name:"
    diffoscope --text - "$file" "$second/dist/$name" || true
    failed=yes
  fi
done
[ "$(ls "$first/dist")" = "$(ls "$second/dist")" ] || { echo "FAIL: the releases hold different files"; failed=yes; }

echo "lintian:"
lintian --fail-on error,warning,info --display-info --pedantic "$first"/dist/*.deb || failed=yes

echo "the web archive, unpacked onto nginx:"
mkdir "$work/unpacked"
python3 -m zipfile -e "$first"/dist/*-web.zip "$work/unpacked"
web=$(echo "$work"/unpacked/*-web)
chmod -R a+rX "$work" # readable by nginx's workers
(cd "$top" && SEIFU_RELEASE_WEB=$web node --test web/tests/browser/release.test.mjs) || failed=yes
[ "$failed" = no ] && echo PASS || exit 1
