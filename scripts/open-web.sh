#!/usr/bin/env bash
# Builds the browser edition and serves it; open the printed address in a browser.
#   open-web.sh [--host ADDRESS] [PORT]   (127.0.0.1 and 8080 by default)
# --host 0.0.0.0 serves the class's network: the addresses pupils type are printed.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web.sh >/dev/null
# The server's own packages (pinned in package-lock.json), unless they are there already.
[ -d node_modules/serve-static ] || bash scripts/node_packages.sh --omit=dev
exec node web/serve.mjs build-web/www "$@"
