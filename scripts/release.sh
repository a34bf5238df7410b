#!/usr/bin/env bash
# Makes a release of the commit checked out (HEAD) in dist/:
#   seifu-drill-VERSION-web.zip     the page (www/, with teacher.html), ready to copy onto any
#                                   static web server; the nginx and Apache configurations
#                                   (serving/); README-ja.txt, how to put it up; LICENSE
#   seifu-drill_VERSION_amd64.deb   the desktop program, as scripts/package.sh builds it
#   seifu-drill-VERSION.tar.gz      the commit's source
#   SHA256SUMS                      their SHA-256 (cd dist && sha256sum -c SHA256SUMS)
# All of it is built from the commit itself, in a folder of its own, never from uncommitted
# changes; time stamps come from the commit, so that two runs for one commit, from any two
# clones, make the same files bit for bit.
#   release.sh [CMAKE_ARGS...]   (for the package's build, such as -DSEIFU_WERROR=ON)
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
bash scripts/setup.sh release >&2
commit=$(git rev-parse --verify HEAD)
version=$(git show HEAD:CMakeLists.txt | sed -n 's/^project(seifu-drill VERSION \([0-9.]*\).*/\1/p')
[ -n "$version" ] || { echo "release: CMakeLists.txt names no version" >&2; exit 1; }
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "release: uncommitted changes are left out: this is commit ${commit:0:12}" >&2
fi
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct "$commit")
export SOURCE_DATE_EPOCH

work=$(mktemp -d /tmp/seifu-release.XXXXXX)
trap 'rm -rf "$work"' EXIT
name=seifu-drill-$version
git archive --format=tar --prefix="$name/" "$commit" | gzip -9n >"$work/$name.tar.gz"
tar -xzf "$work/$name.tar.gz" -C "$work"
source=$work/$name
echo "release: building $name (commit ${commit:0:12})" >&2
(cd "$source" && bash scripts/package.sh build-deb "$@" >"$work/deb" && bash scripts/build-web.sh >&2)

# The web archive: what a school's web server needs, and how to put it up.
web=$work/web/$name-web
mkdir -p "$web"
cp -r "$source/build-web/www" "$web/www"
cp -r "$source/web/serving" "$web/serving"
sed "s/@VERSION@/$version/g" "$source/packaging/README-web-ja.txt" >"$web/README-ja.txt"
cp "$source/LICENSE" "$web/LICENSE"
# Entries in name order, each dated by the commit, with the same modes whoever makes it.
python3 - "$work/web" "$work/$name-web.zip" "$SOURCE_DATE_EPOCH" <<'PYTHON'
import os, sys, time, zipfile
root, archive, epoch = sys.argv[1], sys.argv[2], int(sys.argv[3])
stamp = time.gmtime(max(epoch, 315532800))[:6]  # a zip's dates begin in 1980
entries = []
for folder, folders, files in os.walk(root):
    relative = os.path.relpath(folder, root)
    if relative != '.':
        entries.append((relative.replace(os.sep, '/') + '/', None))
    entries += [(os.path.relpath(os.path.join(folder, f), root).replace(os.sep, '/'),
                 os.path.join(folder, f)) for f in files]
with zipfile.ZipFile(archive, 'w') as out:
    for entry, path in sorted(entries):
        info = zipfile.ZipInfo(entry, stamp)
        info.create_system = 3  # Unix, whose modes follow
        if path is None:
            info.external_attr = (0o40755 << 16) | 0x10
            out.writestr(info, b'')
        else:
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, 'rb') as f:
                out.writestr(info, f.read(), compresslevel=9)
PYTHON

rm -rf dist
mkdir dist
cp "$work/$name-web.zip" "$work/$name.tar.gz" dist/
cp "$(cat "$work/deb")" dist/
(cd dist && sha256sum -- *.deb *.tar.gz *.zip >SHA256SUMS)
echo "release: $top/dist/" >&2
ls -l dist >&2
