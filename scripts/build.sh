#!/usr/bin/env bash
# Configures and builds one build: release (default), debug, asan, tsan, or web (the game as a
# WebAssembly page in build/web/site, after `bash scripts/setup.sh web`).
set -euo pipefail
cd "$(dirname "$0")/.."
kind=${1:-release}
jobs=${JOBS:-$(nproc)}
case "$kind" in
    release) cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON >/dev/null ;;
    debug) cmake -S . -B build/debug -DCMAKE_BUILD_TYPE=Debug -DRACER_BENCH=OFF -DBUILD_TESTING=ON >/dev/null ;;
    # Line tables only (-g1): the sanitizers' reports name every frame's file and line, and the
    # build compiles a quarter faster than with full debug information. -O1, the level the
    # sanitizers are made for: it compiles over a quarter faster than -O2, and the suite runs
    # about as fast.
    asan) cmake -S . -B build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRACER_SANITIZE=ON -DRACER_BENCH=OFF \
              -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DBUILD_TESTING=ON >/dev/null ;;
    tsan) cmake -S . -B build/tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRACER_TSAN=ON -DRACER_BENCH=OFF \
              -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DBUILD_TESTING=ON >/dev/null ;;
    web)
        # Debian's Emscripten; its JavaScript tools need Debian's acorn.
        export NODE_PATH=/usr/share/nodejs
        # The libraries compiled to WebAssembly, from Debian's source packages, unpacked here once.
        src=build/web/src
        mkdir -p "$src"
        for package in libsdl2 imgui sqlite3 libsodium cpp-httplib; do
            if ! compgen -G "$src/$package-[0-9]*/" >/dev/null; then
                (cd "$src" && apt-get source -qq "$package" >/dev/null 2>&1) ||
                    { echo "cannot get the source package $package (run: bash scripts/setup.sh web)" >&2; exit 1; }
            fi
        done
        # SQLite's single-file form, made by its own makefile from the source package.
        if [ ! -f "$src/sqlite-amalgamation/sqlite3.c" ]; then
            mkdir -p "$src/sqlite-make" "$src/sqlite-amalgamation"
            (cd "$src/sqlite-make" && ../sqlite3-[0-9]*/configure --disable-tcl >/dev/null && make -s sqlite3.c >/dev/null)
            cp "$src/sqlite-make/sqlite3.c" "$src/sqlite-make/sqlite3.h" "$src/sqlite-amalgamation/"
        fi
        emcmake cmake -S . -B build/web/game -DCMAKE_BUILD_TYPE=Release -DRACER_WEB_SOURCES="$PWD/$src" \
            -DRACER_WEB_SITE="$PWD/build/web/site" >/dev/null
        cmake --build build/web/game -j "$jobs" --target racer_web
        echo "web build: build/web/site (serve it: build/release/racer-server --db sqlite:racer.db --web build/web/site)"
        exit 0 ;;
    *) echo "unknown build '$kind' (release, debug, asan, tsan or web)" >&2; exit 2 ;;
esac
cmake --build "build/$kind" -j "$jobs"
