#!/usr/bin/env bash
# The online back end under load: racer-load on SQLite and on PostgreSQL + Redis, with 100,000
# and 1,000,000 players and one and three racer-server processes, each run on a fresh store.
# Starts its own throw-away PostgreSQL 15 (fsync on, in a folder on this disk) and redis-server on
# loopback, stops them at the end. Right before each run it measures the ceilings that run is held
# against, on the same servers and cores: the disk's commit rate (pg_test_fsync: one 8 kB write
# and fdatasync per commit), PostgreSQL's own update+insert rate at the run's client count
# (pgbench's simple-update script, prepared statements) and Redis's own ZREVRANK rate at 16
# clients (redis-benchmark on a board of the run's size); after each run it prints every figure
# beside its ceiling as a ratio.
#   bash scripts/online-load.sh [SECONDS]    (default 20 seconds of requests per run)
# PLAYERS="100000" SERVERS="3" STORES="postgres" narrow the matrix; LOAD_OPTIONS is passed on to
# racer-load (--clients and --push-share, say). Pin it as a whole: taskset -c 5-14 bash ...
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
players=${PLAYERS:-"100000 1000000"}
servers=${SERVERS:-"1 3"}
stores=${STORES:-"sqlite postgres"}
load=${LOAD:-build/release/racer-load}
bin=/usr/lib/postgresql/15/bin
[ -x "$load" ] || { echo "build first: bash scripts/build.sh release" >&2; exit 2; }
[ -x "$bin/postgres" ] && command -v redis-server >/dev/null || { echo "needs postgresql-15 and redis-server (scripts/setup.sh)" >&2; exit 2; }

work=$(mktemp -d "$PWD/build/online-load.XXXXXX")
as_db=()
if [ "$(id -u)" -eq 0 ]; then chown postgres "$work"; as_db=(runuser -u postgres --); fi
redis_pid=""
cleanup() {
    [ -n "$redis_pid" ] && kill "$redis_pid" 2>/dev/null && wait "$redis_pid" 2>/dev/null || true
    "${as_db[@]}" "$bin/pg_ctl" -D "$work/data" -m fast stop >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT

clients=$(sed -n 's/.*--clients[ =]\([0-9]*\).*/\1/p' <<<"${LOAD_OPTIONS:-}")
clients=${clients:-32}

# The ceilings, each measured just before the run it is held against.
fsync_rate=0 pgbench_rate=0 zrevrank_rate=0
measure_fsync() {
    fsync_rate=$("${as_db[@]}" "$bin/pg_test_fsync" -s 2 -f "$work/fsync.test" |
        sed -n "/one 8kB write/,/^$/p" | awk '$1 == "fdatasync" {print int($2); exit}')
    fsync_rate=${fsync_rate:-0}
}
measure_pgbench() {
    pgbench_rate=$(pgbench -h "$work" -U racer -n -b simple-update -M prepared -c "$clients" \
        -j "$(( clients < 8 ? clients : 8 ))" -T 5 ceiling 2>/dev/null |
        awk '/^tps/ {print int($3); exit}')
    pgbench_rate=${pgbench_rate:-0}
}
# A sorted set of `n` members, filled in one pipe, and ZREVRANK of random members at 16 clients.
measure_zrevrank() {
    local n=$1
    python3 -c "
import sys
n = int(sys.argv[1])
out = sys.stdout
for start in range(0, n, 1000):
    args = []
    for i in range(start, min(n, start + 1000)):
        args += [str(i * 7 % 100003), 'member:%d' % i]
    parts = ['ZADD', 'ceiling:board'] + args
    out.write('*%d\r\n' % len(parts) + ''.join('\$%d\r\n%s\r\n' % (len(p), p) for p in parts))
" "$n" | redis-cli -p "$port" --pipe >/dev/null
    zrevrank_rate=$(redis-benchmark -p "$port" -c 16 -n 200000 -r "$n" -q \
        ZREVRANK ceiling:board member:__rand_int__ 2>/dev/null | tr '\r' '\n' |
        awk '/requests per second/ {for (i = 1; i <= NF; i++) if ($i == "requests") v = $(i - 1)} END {print int(v)}')
    zrevrank_rate=${zrevrank_rate:-0}
    redis-cli -p "$port" DEL ceiling:board >/dev/null
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }
# racer-load's report, with each figure beside its ceiling.
report() {
    local out=$1 store=$2
    cat "$out"
    local pushes top around
    pushes=$(awk '$1 == "pushes" {print $6; exit}' "$out")
    top=$(awk '$1 == "top" {print $7; exit}' "$out")
    around=$(awk '$1 == "around" {print $6; exit}' "$out")
    [ -n "$pushes" ] || return 0
    echo "  beside the ceilings of this run:"
    if [ "$store" = sqlite ]; then
        printf '    pushes %s/s against the disk'"'"'s %s commits/s: %s\n' "$pushes" "$fsync_rate" "$(ratio "$pushes" "$fsync_rate")"
    else
        printf '    pushes %s/s against pgbench update+insert at %s clients, %s/s: %s (the disk: %s commits/s)\n' \
            "$pushes" "$clients" "$pgbench_rate" "$(ratio "$pushes" "$pgbench_rate")" "$fsync_rate"
        local reads
        reads=$(awk -v a="$top" -v b="$around" 'BEGIN {printf "%d", a + b}')
        printf '    reads (top ten + around) %s/s against Redis ZREVRANK at 16 clients, %s/s: %s\n' \
            "$reads" "$zrevrank_rate" "$(ratio "$reads" "$zrevrank_rate")"
    fi
}

"${as_db[@]}" "$bin/initdb" -D "$work/data" -A trust -U racer --no-sync >/dev/null
"${as_db[@]}" "$bin/pg_ctl" -D "$work/data" -w -l "$work/postgres.log" \
    -o "-k $work -p 5432 -c listen_addresses='' -c max_connections=300 -c shared_buffers=1GB -c max_wal_size=8GB" \
    start >/dev/null
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
redis-server --port "$port" --bind 127.0.0.1 --save '' --appendonly no --dir "$work" >/dev/null &
redis_pid=$!
sleep 0.5
psql -q -h "$work" -U racer -d postgres -c "CREATE DATABASE ceiling" >/dev/null
pgbench -h "$work" -U racer -i -s 10 -q ceiling >/dev/null 2>&1

run=0
for store in $stores; do
    for n in $players; do
        for k in $servers; do
            run=$((run + 1))
            if [ "$store" = sqlite ]; then
                db="sqlite:$work/run$run.db"
                extra=()
                label="SQLite"
            else
                psql -q -h "$work" -U racer -d postgres -c "CREATE DATABASE run$run" >/dev/null
                redis-cli -p "$port" FLUSHALL >/dev/null
                db="postgres:host=$work port=5432 user=racer dbname=run$run"
                extra=(--boards "redis://127.0.0.1:$port")
                label="PostgreSQL + Redis"
            fi
            echo "== $label, $n players, $k server(s)"
            measure_fsync
            if [ "$store" = postgres ]; then
                measure_pgbench
                measure_zrevrank "$n"
            fi
            "$load" --db "$db" "${extra[@]}" --players "$n" --servers "$k" --seconds "$seconds" \
                --label "$label" ${LOAD_OPTIONS:-} >"$work/report.txt" || echo "(run failed)"
            report "$work/report.txt" "$store"
            rm -f "$work"/run$run.db*
        done
    done
done
