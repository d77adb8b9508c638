#!/usr/bin/env bash
# The web build's figures (not a test): the road's frames per second in headless Chromium pinned
# to two cores at 390x844, the time from the page request to the first drawn menu, the download
# size as sent compressed, and the game's frame without drawing under Node against the native
# build of the same program. Needs `bash scripts/build.sh release` and `bash scripts/build.sh web`.
#   bash scripts/web-bench.sh [CORES]     (default: 0,1)
set -euo pipefail
cd "$(dirname "$0")/.."
cores=${1:-0,1}
export NODE_PATH=/usr/share/nodejs
cmake --build build/release --target racer-server racer_game_frame >/dev/null
cmake --build build/web/game --target web_game_frame >/dev/null
echo "== the browser, pinned to cores $cores"
taskset -c "$cores" /usr/bin/python3 bench/web_bench.py --server build/release/racer-server --site build/web/site
echo "== the game's frame without drawing, one core"
core=${cores%%,*}
echo -n "native:  " && taskset -c "$core" build/release/racer_game_frame assets 6000
echo -n "node:    " && taskset -c "$core" node --no-experimental-fetch build/web/game/web_game_frame.js assets 6000
