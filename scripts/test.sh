#!/usr/bin/env bash
# Checks the formatting of the sources, builds the Release and the sanitizer build and runs the
# whole suite in both.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=${JOBS:-$(nproc)}
echo "== formatting"
git ls-files -z -- '*.h' '*.cpp' | xargs -0 clang-format --dry-run --Werror
for kind in release asan; do
    echo "== $kind build"
    bash scripts/build.sh "$kind"
    echo "== $kind tests"
    UBSAN_OPTIONS=print_stacktrace=1 \
        ctest --test-dir "build/$kind" --output-on-failure -j "$jobs"
done
