#!/usr/bin/env bash
# The README's promises about ./play that need no window: with no display (or a stale one) it
# says so and prints a level as text; ./play LEVEL_FILE prints that level's board. Run by ./test
# after its builds.
set -uo pipefail
cd "$(dirname "$0")/../.."
fail=0
check() {  # check NAME EXPECTED_TEXT COMMAND...
  local name="$1" want="$2"; shift 2
  local out rc=0
  out=$("$@" 2>&1) || rc=$?
  if [ "$rc" -ne 0 ] || ! grep -qF -- "$want" <<<"$out"; then
    echo "play test: $name failed (exit $rc); wanted \"$want\" in:"; tail -n 20 <<<"$out"; fail=1
  else
    echo "play test: $name passed"
  fi
}
check "no display" "letters to find" env -u DISPLAY -u WAYLAND_DISPLAY ./play
check "no display says so" "No display to open a window on" env -u DISPLAY -u WAYLAND_DISPLAY ./play
# A display that is not there (a stale DISPLAY): the game says so and does not run unseen.
stale=987
while [ -e "/tmp/.X11-unix/X$stale" ]; do stale=$((stale + 1)); done
check "a stale display" "letters to find" timeout 300 env -u WAYLAND_DISPLAY DISPLAY=":$stale" ./play
check "a stale display says so" "no display to open a window on" \
  timeout 300 env -u WAYLAND_DISPLAY DISPLAY=":$stale" ./play
check "a level file" "Kindness / Anonymous" env -u DISPLAY -u WAYLAND_DISPLAY \
  ./play tests/game/data/Data/CG/EASY/lst_0.txt

# ./play --web builds the browser version and serves it on 127.0.0.1:8080, compressed (brotli
# or gzip, as the browser accepts) and revalidated.
if command -v emcmake >/dev/null && ! python3 -c "import socket; s=socket.socket(); s.connect(('127.0.0.1', 8080))" 2>/dev/null; then
  log=$(mktemp)
  setsid ./play --web >"$log" 2>&1 &
  pid=$!
  served=0
  for _ in $(seq 600); do
    if python3 - <<'PY' 2>/dev/null; then served=1; break; fi
import gzip, subprocess, urllib.error, urllib.request
def get(path, enc=None, tag=None):
    req = urllib.request.Request("http://127.0.0.1:8080" + path)
    if enc: req.add_header("Accept-Encoding", enc)
    if tag: req.add_header("If-None-Match", tag)
    try:
        r = urllib.request.urlopen(req, timeout=5)
        return r.status, r.headers, r.read()
    except urllib.error.HTTPError as e:
        return e.code, e.headers, b""
_, h, page = get("/")
assert b"quillmark" in page and h["Content-Encoding"] is None, "plain page"
assert h["Cache-Control"] == "no-cache" and h["ETag"], "the page is revalidated"
code, _, _ = get("/", tag=h["ETag"])
assert code == 304, "an unchanged page answers 304"
_, h, wasm = get("/quillmark.wasm")
assert wasm[:4] == b"\0asm" and h["Content-Type"] == "application/wasm"
_, h, body = get("/quillmark.wasm", "gzip")
assert h["Content-Encoding"] == "gzip" and "Accept-Encoding" in h["Vary"] and gzip.decompress(body) == wasm
_, h, body = get("/quillmark.wasm", "gzip, deflate, br")
assert h["Content-Encoding"] == "br" and len(body) < len(wasm) // 2
out = subprocess.run(["brotli", "-d", "-c"], input=body, stdout=subprocess.PIPE).stdout
assert out == wasm, "brotli body decodes to the program"
assert get("/../../etc/passwd")[0] == 404
PY
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.5
  done
  kill -- -"$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  if [ "$served" -eq 1 ] && grep -qF "Serving the game on http://127.0.0.1:8080/" "$log"; then
    echo "play test: --web passed"
  else
    echo "play test: --web failed; it printed:"; tail -n 20 "$log"; fail=1
  fi
  rm -f "$log"
else
  echo "play test: --web skipped (no Emscripten, or port 8080 in use)"
fi
exit $fail
