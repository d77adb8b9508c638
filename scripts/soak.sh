#!/usr/bin/env bash
# The soak: MINUTES (default 60) of game time of the autopilot under ASan and UBSan, on a harsher
# configuration (a police car that catches up) so that it crashes and restarts again and again.
# Passes with no sanitizer report and memory flat after warm-up: the resident size at the end may
# exceed the one after the first fifth of the run by at most 10% (and 8 MB). Prints the figures.
# CI runs a 5-minute form (ctest soak_short in the ASan build).
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=${1:-60}
racer=${RACER:-build/asan/racer}
if [ -z "${RACER:-}" ]; then bash scripts/build.sh asan >/dev/null; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The harsher configuration: the police starts at once, fast, and catches a car that does not
# dodge perfectly.
cp -r assets "$work/assets"
config="$work/assets/Data/GameConfig1.json"
sed -E -i \
    -e 's/("timeBeforePoliceStarts"[[:space:]]*:[[:space:]]*)[0-9.eE+-]+/\11/' \
    -e 's/("policeStartingSpeed"[[:space:]]*:[[:space:]]*)[0-9.eE+-]+/\130/' \
    -e 's/("policeFinalSpeed"[[:space:]]*:[[:space:]]*)[0-9.eE+-]+/\160/' \
    -e 's/("policeAccelerationSpeed"[[:space:]]*:[[:space:]]*)[0-9.eE+-]+/\15/' \
    "$config"

# A small quarantine keeps the sanitizer's own memory from growing through the whole run.
export ASAN_OPTIONS=detect_leaks=1:halt_on_error=0:quarantine_size_mb=8:log_path="$work/sanitizer"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=0:log_path="$work/sanitizer"
seconds=$((minutes * 60))
start=$(date +%s)
"$racer" --headless --autopilot --seconds "$seconds" --seed 7 --assets "$work/assets" \
    --data-dir "$work/data" >"$work/summary" 2>"$work/stderr" &
pid=$!
: >"$work/rss"
while kill -0 "$pid" 2>/dev/null; do
    awk '/^VmRSS/ {print $2}' "/proc/$pid/status" 2>/dev/null >>"$work/rss" || true
    sleep 0.2
done
status=0
wait "$pid" || status=$?
elapsed=$(($(date +%s) - start))

reports=$(cat "$work"/sanitizer* 2>/dev/null | grep -cE "ERROR: (Address|Leak)Sanitizer|runtime error:" || true)
samples=$(wc -l <"$work/rss")
warm=$(awk -v n="$samples" 'NR == int(n / 5) + 1 {print; exit}' "$work/rss")
last=$(tail -1 "$work/rss")
peak=$(sort -n "$work/rss" | tail -1)
echo "soak: $minutes min of game time in $elapsed s wall time, exit status $status"
echo "soak: $(cat "$work/summary")"
echo "soak: sanitizer reports $reports"
echo "soak: resident memory after warm-up ${warm:-0} kB, at the end ${last:-0} kB, peak ${peak:-0} kB ($samples samples)"
[ "$reports" -eq 0 ] || { cat "$work"/sanitizer* | head -60; exit 1; }
[ "$status" -eq 0 ] || { tail -20 "$work/stderr"; exit 1; }
grep -q "crashes [1-9]" "$work/summary" || { echo "soak: the autopilot never crashed" >&2; exit 1; }
if [ -n "$warm" ] && [ -n "$last" ]; then
    allowed=$((warm / 10 > 8192 ? warm / 10 : 8192))
    [ $((last - warm)) -le "$allowed" ] || { echo "soak: memory grew after warm-up" >&2; exit 1; }
fi
