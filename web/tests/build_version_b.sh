#!/usr/bin/env bash
# Builds a second version of the page, as the next release would be: its page, its style
# sheet, its page script and its C++ (the version the drill reports) each differ from this
# checkout's, which is version A. The sources are copied from the checkout and changed in the
# copy; the page is built as any other, with emscripten.
#   build_version_b.sh SOURCE_FOLDER OUT_FOLDER   (the page lands in OUT_FOLDER/www)
set -euo pipefail
source_folder=$(readlink -f "$1")
out=$2
rm -rf "$out"
mkdir -p "$out/source"
cp -r "$source_folder"/{CMakeLists.txt,assets,drill,flow,web} "$out/source/"
# The page's npm packages (the QR code library) as the checkout has them.
ln -s "$source_folder/node_modules" "$out/source/node_modules"
cd "$out/source"
# Each part says which version it belongs to: the page and its script by an attribute of the
# page, the style sheet by a property, the C++ by its version number (A's with ".1" after it).
sed -i 's/^project(seifu-drill VERSION \([0-9.]*\)/project(seifu-drill VERSION \1.1/' CMakeLists.txt
sed -i 's/<html lang="ja">/<html lang="ja" data-edition="B">/' web/page/index.html
printf ':root { --edition: "B"; }\n' >>web/page/drill.css
printf "document.documentElement.dataset.scriptEdition = 'B';\n" >>web/page/drill-page.js
grep -q 'data-edition="B"' web/page/index.html
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build --target page --parallel "$(nproc)" >/dev/null
mv build/www "$out/www"
echo "version B: $(ls "$out/www" | tr '\n' ' ')"
