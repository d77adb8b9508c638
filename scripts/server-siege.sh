#!/usr/bin/env bash
# racer-server under a siege: 10,000 idle kept-alive connections and 1,000 clients sending one byte
# a second, held open all through a racer-load run of 16 clients; and the same run without them.
# Prints, for both, racer-load's pushes and reads per second and what a well-behaved client saw
# (the p50 / p99 / max of GET /healthz and of the top ten) and the server's resident memory; then
# the well-behaved client alone under the siege, on the store the load left (no racer-load).
#   bash scripts/server-siege.sh [SECONDS]     (default 30 seconds of requests per run)
# IDLE=10000 SLOW=1000 PLAYERS=20000 CLIENTS=16 ROUNDS=2 set the siege and the load.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
idle=${IDLE:-10000}
slow=${SLOW:-1000}
players=${PLAYERS:-20000}
clients=${CLIENTS:-16}
rounds=${ROUNDS:-2}
build=build/release
for program in racer-load racer-server racer-siege; do
    [ -x "$build/$program" ] || { echo "build first: bash scripts/build.sh release" >&2; exit 2; }
done
# Both ends hold every connection: the siege's and the server's.
ulimit -n "$(ulimit -Hn)"
[ "$(ulimit -n)" -ge $((idle + slow + 2000)) ] ||
    { echo "needs $((idle + slow + 2000)) open files (ulimit -Hn is $(ulimit -Hn))" >&2; exit 2; }
work=$(mktemp -d "$PWD/build/server-siege.XXXXXX")
trap 'rm -rf "$work"' EXIT

export SIEGE_SERVER=$PWD/$build/racer-server
export SIEGE_MAX_SECONDS=$((seconds + 600))
run() {  # LABEL IDLE SLOW
    local label=$1
    export SIEGE_IDLE=$2 SIEGE_SLOW=$3 SIEGE_REPORT=$work/$label.siege
    rm -f "$work/$label.db"*
    "$build/racer-load" --db "sqlite:$work/$label.db" --players "$players" --clients "$clients" \
        --seconds "$seconds" --sync normal --server-program "$PWD/$build/racer-siege" \
        --server-option=--max-connections --server-option=$((idle + slow + 1000)) \
        --label "$label" >"$work/$label.load" 2>&1 || { cat "$work/$label.load"; echo "(run failed)"; }
    grep -E "^$label|pushes|top ten|around" "$work/$label.load" | sed 's/^/  /'
    sed 's/^/  siege: /' "$SIEGE_REPORT"
}
probe_alone() {  # LABEL DATABASE
    local label=$1
    export SIEGE_IDLE=$idle SIEGE_SLOW=$slow SIEGE_REPORT=$work/$label.siege
    "$build/racer-siege" --db "sqlite:$2" --listen 127.0.0.1:0 --quiet --sync normal \
        --address-rate 10000000 --session-rate 1000000 --max-connections $((idle + slow + 1000)) \
        >"$work/$label.out" 2>&1 &
    local pid=$!
    for _ in $(seq 600); do grep -q "listening on" "$work/$label.out" && break; sleep 0.1; done
    sleep "$seconds"
    kill -TERM "$pid"
    wait "$pid" || true
    sed 's/^/  siege: /' "$SIEGE_REPORT"
}
echo "== $(date -u '+%F %H:%M') UTC, load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores"
for round in $(seq "$rounds"); do
    echo "== round $round: without the siege"
    run "plain$round" 0 0
    echo "== round $round: with $idle idle and $slow slow connections"
    run "siege$round" "$idle" "$slow"
    echo "== round $round: the well-behaved client alone under the siege"
    probe_alone "alone$round" "$work/siege$round.db"
done
