#!/usr/bin/env bash
# Installs the npm packages the browser end-to-end tests need into build/npm, when any is
# missing: playwright-core to drive the browser, axe-core and @axe-core/playwright to check the
# page's accessibility. The browser itself is Debian's chromium, never a downloaded one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build/npm"
packages=(playwright-core@1 axe-core@4 @axe-core/playwright@4)
missing=0
for p in "${packages[@]}"; do
  [ -f "$dir/node_modules/${p%@*}/package.json" ] || missing=1
done
[ "$missing" = 0 ] && exit 0
command -v npm >/dev/null || { echo "npm-deps: npm is not installed"; exit 1; }
mkdir -p "$dir"
[ -f "$dir/package.json" ] || echo '{"name":"quillmark-web-tests","private":true}' >"$dir/package.json"
PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm install --prefix "$dir" --no-audit --no-fund --silent "${packages[@]}"
