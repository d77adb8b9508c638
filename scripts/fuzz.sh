#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (their own build, build/fuzz: the GCC sanitizer build
# cannot give libFuzzer its coverage hooks) and runs each for SECONDS (default 20): first over its
# kept regression inputs and seed corpus, then fuzzing from the seeds. The targets run side by
# side, as many at a time as there are cores (JOBS), each for its full SECONDS. New inputs go to a
# scratch folder, not into the tree. A finding fails the script with the crashing input saved in
# build/fuzz/findings/; keep it in fuzz/regressions/TARGET/ once it is fixed.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
jobs=${JOBS:-$(nproc)}
targets=(AssetReaderFuzz ConfigLoadersFuzz StoreFileFuzz ScriptParserFuzz TuningNumberFuzz RequestPathFuzz)

# Line tables only (-g1), as in the sanitizer build: findings name file and line, the build is faster.
CC=clang CXX=clang++ cmake -S . -B build/fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRACER_FUZZ=ON \
    -DRACER_DESKTOP=OFF -DRACER_BENCH=OFF -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" >/dev/null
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
# One target: its report on stdout, non-zero on a finding.
fuzz_target() {
    local target=$1
    local seeds=fuzz/corpus/$target
    local regressions=fuzz/regressions/$target
    local work
    work=$(mktemp -d)
    echo "== $target: ${seconds} s"
    if [ -d "$regressions" ]; then
        # Every kept finding once, as a regression case.
        "build/fuzz/$target" -runs=0 "$regressions" >/dev/null 2>"$work/regressions.log" ||
            { cat "$work/regressions.log"; echo "$target: a kept finding fails again"; return 1; }
    fi
    if ! "build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$findings/$target-" "$work" "$seeds" >"$work/log" 2>&1; then
        tail -40 "$work/log"
        echo "$target: a finding, saved under $findings/"
        return 1
    fi
    grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$work/log" | tr -s ' \n' ' '
    echo
    rm -rf "$work"
}

reports=$TMPDIR/reports
mkdir -p "$reports"
declare -A running=()
failed=0
# Waits for one running target and notes whether it failed.
reap() {
    local pid
    wait -n -p pid || failed=1
    unset "running[$pid]"
}
for target in "${targets[@]}"; do
    while [ "${#running[@]}" -ge "$jobs" ]; do reap; done
    fuzz_target "$target" >"$reports/$target" 2>&1 &
    running[$!]=$target
done
while [ "${#running[@]}" -gt 0 ]; do reap; done
for target in "${targets[@]}"; do cat "$reports/$target"; done
[ "$failed" -eq 0 ] || { echo "fuzzing found a fault (see above)" >&2; exit 1; }
