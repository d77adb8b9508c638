#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (their own build, build/fuzz: the GCC sanitizer build
# cannot give libFuzzer its coverage hooks) and runs each for SECONDS (default 20): first over its
# kept regression inputs and seed corpus, then fuzzing from the seeds. New inputs go to a scratch
# folder, not into the tree. A finding stops the script with the crashing input saved in
# build/fuzz/findings/; keep it in fuzz/regressions/TARGET/ once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
jobs=${JOBS:-$(nproc)}
targets=(AssetReaderFuzz ConfigLoadersFuzz StoreFileFuzz ScriptParserFuzz TuningNumberFuzz)

CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRACER_FUZZ=ON \
    -DRACER_DESKTOP=OFF -DRACER_BENCH=OFF >/dev/null
cmake --build build/fuzz -j "$jobs" --target "${targets[@]}"

findings=build/fuzz/findings
mkdir -p "$findings"
# The targets' scratch files go to a folder of this run, in memory where there is one (the store
# target syncs on every save, which costs nothing there); it is removed at the end.
scratch_root=/tmp
[ -d /dev/shm ] && [ -w /dev/shm ] && scratch_root=/dev/shm
TMPDIR=$(mktemp -d -p "$scratch_root" racer-fuzz-XXXXXX)
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
for target in "${targets[@]}"; do
    seeds=fuzz/corpus/$target
    regressions=fuzz/regressions/$target
    work=$(mktemp -d)
    inputs=()
    [ -d "$regressions" ] && inputs+=("$regressions")
    echo "== $target: ${seconds} s"
    if [ -d "$regressions" ]; then
        # Every kept finding once, as a regression case.
        "build/fuzz/$target" -runs=0 "$regressions" >/dev/null 2>"$work/regressions.log" ||
            { cat "$work/regressions.log"; echo "$target: a kept finding fails again" >&2; exit 1; }
    fi
    if ! "build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$findings/$target-" "$work" "$seeds" >"$work/log" 2>&1; then
        tail -40 "$work/log"
        echo "$target: a finding, saved under $findings/" >&2
        exit 1
    fi
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$work/log" | tr -s ' \n' ' '
    echo
    rm -rf "$work"
done
