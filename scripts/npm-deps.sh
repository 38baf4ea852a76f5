#!/usr/bin/env bash
# Installs the npm packages the browser end-to-end test needs (playwright-core) into build/npm,
# when they are missing. The browser itself is Debian's chromium, never a downloaded one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build/npm"
[ -f "$dir/node_modules/playwright-core/package.json" ] && exit 0
command -v npm >/dev/null || { echo "npm-deps: npm is not installed"; exit 1; }
mkdir -p "$dir"
[ -f "$dir/package.json" ] || echo '{"name":"quillmark-web-tests","private":true}' >"$dir/package.json"
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$dir" --no-audit --no-fund --silent playwright-core@1
