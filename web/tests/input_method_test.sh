#!/usr/bin/env bash
# The page in Chromium and Firefox ESR with a real Japanese input method switched on
# (browser/input-method.test.mjs), under window/tests/with_input_method.sh as the window's own
# test runs: what the test needs is copied into the unprivileged user's home.
#   input_method_test.sh WWW_FOLDER
set -euo pipefail
here=$(dirname "$(readlink -f "$0")")
top=$(readlink -f "$here/../..")
stage=$(mktemp -d /tmp/seifu-ime-page.XXXXXX)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$stage/web/tests/browser" "$stage/web/page" "$stage/node_modules"
cp "$top/web/serve.mjs" "$stage/web/"
cp "$top"/web/page/{qr-modules.js,package.json} "$stage/web/page/"
cp "$here"/browser/{engines,page-state,input-method.test}.mjs "$stage/web/tests/browser/"
cp -r "$1" "$stage/www"
# The browsers' drivers and the server's packages; not the type checker.
for package in "$top"/node_modules/* "$top"/node_modules/.package-lock.json; do
    case ${package##*/} in typescript | @types) ;; *) cp -r "$package" "$stage/node_modules/" ;; esac
done
bash "$top/window/tests/with_input_method.sh" --in "$stage" \
    env SEIFU_WWW=www node --test web/tests/browser/input-method.test.mjs
