#!/usr/bin/env bash
# Installs the npm packages pinned in package-lock.json (the page's server, and for the tests
# and the benchmark the browsers' drivers and the type checker), once this machine's Node.js is
# one they run on.
#   node_packages.sh [NPM_CI_OPTIONS...]   e.g. --omit=dev for the server alone
set -euo pipefail
cd "$(dirname "$0")/.."
# package.json says which Node.js the packages need (">=18").
oldest=$(node -p 'require("./package.json").engines.node.replace(/^>=\s*/, "")')
if ! node -e 'process.exit(+process.versions.node.split(".")[0] >= +process.argv[1] ? 0 : 1)' "$oldest"; then
    echo "node_packages: the page's tools need Node.js $oldest or newer; $(command -v node) is $(node --version)" >&2
    exit 1
fi
npm ci --no-audit --no-fund "$@"
