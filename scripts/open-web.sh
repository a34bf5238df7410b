#!/usr/bin/env bash
# Builds the browser edition and serves it on 127.0.0.1; open the printed address in a browser.
#   open-web.sh [PORT]   (8080 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build-web.sh
exec node web/serve.mjs build-web/www "${1:-8080}"
