#!/usr/bin/env bash
# Builds what playing and installing need (racer, racer-server, racer-load and the icons: all that
# `cmake --install` installs, without tests or benchmarks) and starts the game; any arguments go
# to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh play
build=build/release
mkdir -p "$build"
# A first configure leaves the tests out; a build folder that has them keeps them.
configure=(-DCMAKE_BUILD_TYPE=Release)
[ -f "$build/CMakeCache.txt" ] || configure+=(-DBUILD_TESTING=OFF)
echo "racer: building the game (the first build takes a few minutes; the log is in $build/build.log)"
if ! { cmake -S . -B "$build" "${configure[@]}" && cmake --build "$build" --target racer_installed -j "${JOBS:-$(nproc)}"; } \
        >"$build/build.log" 2>&1; then
    tail -n 30 "$build/build.log" >&2
    echo "racer: the build failed; the whole log is in $build/build.log" >&2
    exit 1
fi
exec "$build/racer" "$@"
