#!/usr/bin/env bash
# Builds the browser version with Debian's Emscripten into BUILD_DIR/app/web/site.
#   scripts/build-web.sh [BUILD_DIR] [DATA_ROOT] [TARGET...]
# BUILD_DIR defaults to build/wasm; DATA_ROOT (the level packs) to build/release/data; TARGETs are
# built beside the site (scripts/figures.sh asks for its minimal page). QM_JOBS caps the jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build/wasm}"
data="${2:-$root/build/release/data}"
shift $(( $# < 2 ? $# : 2 ))
mkdir -p "$out"
out="$(cd "$out" && pwd)"
case "$data" in /*) ;; *) data="$(pwd)/$data" ;; esac
command -v emcmake >/dev/null || { echo "build-web: emscripten is not installed (scripts/deps.sh)"; exit 3; }
# Emscripten's JavaScript optimiser needs Debian's node packages (acorn and friends).
acorn_dir="$(dpkg -L node-acorn 2>/dev/null | grep -m1 -E '/node_modules/acorn$' || true)"
export NODE_PATH="${acorn_dir%/acorn}${NODE_PATH:+:$NODE_PATH}"
[ -n "${acorn_dir}" ] || export NODE_PATH=/usr/share/nodejs
# The JSON library is header-only; give the cross build its headers without the host's others.
shim="$out/host-headers"
mkdir -p "$shim/include" "$shim/cmake"
ln -sfn /usr/include/nlohmann "$shim/include/nlohmann"
cat >"$shim/cmake/nlohmann_jsonConfig.cmake" <<CFG
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$shim/include")
endif()
CFG
emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQM_TESTS=OFF -DQM_BENCH=OFF \
  -DQM_GENERATE_PACKS=OFF -DQM_DATA_ROOT="$data" -Dnlohmann_json_DIR="$shim/cmake" >"$out/configure.log" 2>&1 \
  || { tail -n 40 "$out/configure.log"; exit 1; }
cmake --build "$out" --target quillmark-web-site "$@" -j "${QM_JOBS:-$(nproc)}"
echo "web build: $out/app/web/site"
