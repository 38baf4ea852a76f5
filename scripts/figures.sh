#!/usr/bin/env bash
# Measures the game's start-up, memory, page and idle figures side by side with their baselines
# in one run and prints one table (figure, game, baseline, ratio, target). Not part of ./test.
#   scripts/figures.sh              everything (about 8 minutes)
#   FIGURES_RUNS=15                 interleaved runs per start-up figure (the median is shown)
#   FIGURES_SLOW_RUNS=5             interleaved page loads over slow 4G
#   FIGURES_IDLE_RUNS=3             30-second idle samples of the browser
#   FIGURES_TASK_BEFORE_MS=117      the page's longest task up to its first frame at 4x, measured
#                                   by this script before the first frame was split into tasks
#   FIGURES_SKIP="web desktop level" any of these parts left out
# Builds build/release (the game, the minimal SDL2 window, the level start benchmarks) and
# build/wasm (the page and the minimal Emscripten page) as needed. Raw figures go to build/figures.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
runs="${FIGURES_RUNS:-15}"
idle_runs="${FIGURES_IDLE_RUNS:-3}"
skip=" ${FIGURES_SKIP:-} "
jobs=$(( $(nproc) < 6 ? $(nproc) : 6 ))
rel="$root/build/release"
wasm="$root/build/wasm"
out="$root/build/figures"
mkdir -p "$out"
rm -f "$out"/*.json  # a part left out shows nothing rather than an old figure
say() { echo "figures: $*" >&2; }

say "building the release tree"
cmake -S . -B "$rel" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_WERROR=ON >"$out/configure.log" 2>&1 \
  || { tail -n 30 "$out/configure.log"; exit 1; }
cmake --build "$rel" -j "$jobs" --target quillmark min_sdl_window first_frame_stamp puzzle_bench \
  puzzle_level_start qm_packs quillmark-headless desktop_frame_cost >"$out/build.log" 2>&1 || { tail -n 30 "$out/build.log"; exit 1; }

# --- level start ---
if [[ "$skip" != *" level "* ]]; then
  say "level start: benchmark and instruction counts"
  "$rel/bench/puzzle/puzzle_bench" --benchmark_filter='WholeSequence' --benchmark_format=json \
    >"$out/level_bench.json" 2>/dev/null
  # Instructions per start: (N starts - 0 starts) / N, for the game and for the frozen reference.
  starts=1000
  for which in model reference; do
    for n in 0 "$starts"; do
      valgrind --tool=callgrind --callgrind-out-file="$out/callgrind.$which.$n" \
        "$rel/bench/puzzle/puzzle_level_start" "$n" $([ "$which" = reference ] && echo reference) \
        >/dev/null 2>"$out/callgrind.$which.$n.log" || true
    done
  done
  python3 - "$out" "$starts" <<'PY'
import json, os, sys
out, starts = sys.argv[1], int(sys.argv[2])
def total(which, n):
    path = f"{out}/callgrind.{which}.{n}"
    if not os.path.exists(path):
        return None
    for line in open(path):
        if line.startswith("totals:") or line.startswith("summary:"):
            return int(line.split()[1])
def per(which):
    a, b = total(which, 0), total(which, starts)
    return (b - a) / starts if a is not None and b is not None else None
bench = json.load(open(f"{out}/level_bench.json"))
med = {b["run_name"]: b["real_time"] / (1000.0 if b["time_unit"] == "ns" else 1.0)
       for b in bench["benchmarks"] if b.get("aggregate_name") == "median"}
game = next((v for k, v in med.items() if "Reference" not in k), None)
ref = next((v for k, v in med.items() if "Reference" in k), None)
json.dump({"medianUs": game, "referenceUs": ref, "instructions": per("model"),
           "referenceInstructions": per("reference")}, open(f"{out}/level.json", "w"))
PY
fi

# --- desktop ---
if [[ "$skip" != *" desktop "* ]]; then
  say "desktop: $runs interleaved starts of the game and of a minimal SDL2 window under Xvfb"
  python3 bench/frontends/desktop_figures.py --game "$rel/app/desktop/quillmark" --data "$rel/data" \
    --min "$rel/bench/frontends/min_sdl_window" --stamp "$rel/bench/frontends/libfirst_frame_stamp.so" \
    --frame-cost "$rel/bench/frontends/desktop_frame_cost" --runs "$runs" --out "$out/desktop.json"
fi

# --- web ---
if [[ "$skip" != *" web "* ]]; then
  say "web: building the page and the minimal Emscripten page"
  QM_JOBS="$jobs" scripts/build-web.sh "$wasm" "$rel/data" min_page >"$out/web-build.log" 2>&1 \
    || { tail -n 30 "$out/web-build.log"; exit 1; }
  site="$wasm/app/web/site"; min="$wasm/bench/frontends/min_page"
  gz() { cat "$@" | gzip -9 | wc -c; }
  echo "{\"game\": $(gz "$site/index.html" "$site/quillmark.js" "$site/quillmark.wasm"), \"min\": $(gz "$min/index.html" "$min/min.js" "$min/min.wasm")}" >"$out/size.json"
  scripts/npm-deps.sh
  serve="$out/serve"; rm -rf "$serve"; mkdir -p "$serve"
  ln -s "$site" "$serve/game"; ln -s "$min" "$serve/min"
  echo '<!doctype html><html><head><meta charset="utf-8"><title>empty</title></head><body></body></html>' >"$serve/empty.html"
  port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
  # The project's own server (compressed, as ./play --web serves), for both pages.
  python3 scripts/serve.py "$serve" --port "$port" --quiet >"$out/http.log" 2>&1 &
  server=$!
  trap 'kill $server 2>/dev/null || true' EXIT
  for _ in $(seq 300); do
    python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/empty.html')" 2>/dev/null && break
    sleep 0.1
  done
  say "web: $runs interleaved first frames (plain and at 4x CPU), ${FIGURES_SLOW_RUNS:-5} over slow 4G, taps and the wave at 4x, the first visit's bytes, then $idle_runs idle samples of 30 s"
  base="http://127.0.0.1:$port"
  # The longest level of EXPERT, as a store that makes it the pack's current level.
  expert=$(cd "$rel/data/Data/CG/EXPERT" && for f in lst_*.txt; do echo "$(wc -c <"$f") ${f#lst_}"; done \
    | sort -n | tail -n 1 | awk '{print $2}'); expert="${expert%.txt}"
  rm -f "$out/expert.prefs"
  printf 'set-int 0_EXPERT %s\n' "$expert" | "$rel/app/headless/quillmark-headless" --data "$rel/data" \
    --prefs "$out/expert.prefs" --script - >/dev/null 2>&1 || true
  QM_FIG_GAME_URL="$base/game/" QM_FIG_MIN_URL="$base/min/" QM_FIG_EMPTY_URL="$base/empty.html" \
    QM_FIG_RUNS="$runs" QM_FIG_IDLE_RUNS="$idle_runs" QM_FIG_SLOW_RUNS="${FIGURES_SLOW_RUNS:-5}" \
    QM_FIG_EXPERT_PREFS="$out/expert.prefs" QM_FIG_EXPERT_LEVEL="$expert" QM_FIG_HZ="$(getconf CLK_TCK)" QM_FIG_OUT="$out/web.json" \
    QM_CHROMIUM="$(command -v chromium || command -v chromium-browser)" NODE_PATH="$root/build/npm/node_modules" \
    node bench/frontends/web_figures.cjs
  kill $server 2>/dev/null || true
fi

FIGURES_TASK_BEFORE_MS="${FIGURES_TASK_BEFORE_MS:-117}" python3 bench/frontends/figures_table.py "$out"
