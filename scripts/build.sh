#!/usr/bin/env bash
# Configures and builds one build: release (default), debug, asan or tsan.
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
jobs=${JOBS:-$(nproc)}
case "$kind" in
    release) cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null ;;
    debug) cmake -S . -B build/debug -DCMAKE_BUILD_TYPE=Debug -DRACER_BENCH=OFF -DBUILD_TESTING=ON >/dev/null ;;
    # Line tables only (-g1): the sanitizers' reports name every frame's file and line, and the
    # build compiles a quarter faster than with full debug information.
    asan) cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRACER_SANITIZE=ON -DRACER_BENCH=OFF \
              -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DBUILD_TESTING=ON >/dev/null ;;
    tsan) cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRACER_TSAN=ON -DRACER_BENCH=OFF \
              -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DBUILD_TESTING=ON >/dev/null ;;
    *) echo "unknown build '$kind' (release, debug, asan or tsan)" >&2; exit 2 ;;
esac
cmake --build "build/$kind" -j "$jobs"
