#!/usr/bin/env bash
# Checks the formatting of the sources and the test suites' names, builds the Release and the
# sanitizer build and runs the whole suite in both (with a short crash-safety check and a
# five-minute soak), builds the web page and plays it in headless Chromium, then fuzzes each fuzz
# target for 20 seconds in its own clang build (as many targets at a time as there are cores).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=${JOBS:-$(nproc)}
echo "== formatting"
git ls-files -z -- '*.h' '*.cpp' | xargs -0 clang-format --dry-run --Werror
echo "== test names"
bash scripts/check-test-names.sh
echo "== desktop entry and AppStream metadata"
desktop-file-validate packaging/io.github.racer_game.Racer.desktop
appstreamcli validate --no-net packaging/io.github.racer_game.Racer.metainfo.xml
echo "== release build"
bash scripts/build.sh release
# The sanitizer build compiles beside the Release suite, whose time is mostly frames, sound and
# servers waiting (the suite is made to pass on a loaded machine): on two cores that saves most
# of the suite's minutes. Its output goes to build/asan-build.log, shown when it fails.
echo "== asan build (beside the release tests, output in build/asan-build.log)"
# In a process group of its own (job control on for that one command), so that a failing
# Release suite stops it, compiler and all.
set -m
bash scripts/build.sh asan >build/asan-build.log 2>&1 &
asan_build=$!
set +m
trap 'kill -- -"$asan_build" 2>/dev/null || true' EXIT
for kind in release asan; do
    if [ "$kind" = asan ]; then
        if ! wait "$asan_build"; then
            tail -60 build/asan-build.log
            echo "the asan build failed (build/asan-build.log)"
            exit 1
        fi
        trap - EXIT
    fi
    echo "== $kind tests"
    # A test that fails is run once more before the suite counts it failed: a few desktop tests
    # still play in real time under a software renderer (the sound through the audio device,
    # frames paced to the clock), and on a crowded machine a first try can miss its window. A
    # fault that shows twice still fails the suite, and every first failure stays in the output.
    UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir "build/$kind" --output-on-failure -j "$jobs" --repeat until-pass:2
done
# The game as a WebAssembly page, played in headless Chromium at three phone sizes with touch,
# from a racer-server of the release build (tests/web/browser_test.py).
echo "== web build"
bash scripts/setup.sh web
bash scripts/build.sh web
echo "== browser tests"
/usr/bin/python3 tests/web/browser_test.py --server build/release/racer-server --racer build/release/racer \
    --site build/web/site
# The fuzz targets, each for a bounded time (scripts/fuzz.sh SECONDS for longer runs).
echo "== fuzzing"
bash scripts/fuzz.sh 20
