#!/usr/bin/env bash
# Builds the web version, serves it on a free local port and plays it in headless Chromium:
# every tests/web/e2e*.cjs script in turn.
#   run-e2e.sh SOURCE_DIR BUILD_DIR DATA_ROOT
# Exits 77 (skipped) when Emscripten, Chromium, node or an npm package of scripts/npm-deps.sh is
# missing.
set -uo pipefail
src="$1"; build="$2"; data="$3"
art="$build/tests/web/artifacts"; wasm="$build/web-wasm"
mkdir -p "$art"
chromium_bin="$(command -v chromium || command -v chromium-browser || true)"
for need in emcmake node python3; do
  command -v "$need" >/dev/null || { echo "skip: $need is not installed"; exit 77; }
done
[ -n "$chromium_bin" ] || { echo "skip: chromium is not installed"; exit 77; }
modules="$src/build/npm/node_modules"
for need in playwright-core axe-core @axe-core/playwright; do
  [ -f "$modules/$need/package.json" ] || { echo "skip: $need missing (scripts/npm-deps.sh)"; exit 77; }
done

if ! "$src/scripts/build-web.sh" "$wasm" "$data" >"$art/build.log" 2>&1; then
  tail -n 40 "$art/build.log"; echo "web build failed"; exit 1
fi
site="$wasm/app/web/site"

# What a phone downloads, compressed.
size=$(cat "$site/index.html" "$site/quillmark.js" "$site/quillmark.wasm" | gzip -9 | wc -c)
echo "download (gzip -9 of html+js+wasm): $size bytes" | tee "$art/size.txt"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
# The project's own server, compressing as ./play --web does.
python3 "$src/scripts/serve.py" "$site" --port "$port" >"$art/http.log" 2>&1 &
server=$!
trap 'kill $server 2>/dev/null' EXIT
for _ in $(seq 200); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done
# Every e2e*.cjs script runs against the same build and server (shared helpers in pagekit.cjs).
rc=0
for script in "$src"/tests/web/e2e*.cjs; do
  name=$(basename "$script" .cjs)
  echo "== $name"
  QM_URL="http://127.0.0.1:$port/" QM_ARTIFACTS="$art/$name" QM_CHROMIUM="$chromium_bin" NODE_PATH="$modules" \
    timeout 300 node "$script" || rc=1
done
exit $rc
