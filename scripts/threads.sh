#!/usr/bin/env bash
# The thread check: builds the ThreadSanitizer build (build/tsan/) and runs the suite in it, the
# desktop front end's tests left out (the software GL driver's own threads are not instrumented).
# Passes with no data race reported. It takes about as long as the ASan build and suite together,
# so scripts/test.sh leaves it out; the two-games-on-two-threads test runs there under ASan.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh tsan
jobs=${JOBS:-$(nproc)}
TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}" \
    ctest --test-dir build/tsan --output-on-failure -j "$jobs" -E '^desktop_'
