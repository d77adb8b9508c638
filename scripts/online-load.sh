#!/usr/bin/env bash
# The online back end under load: racer-load on SQLite and on PostgreSQL + Redis, with 100,000
# and 1,000,000 players and one and three racer-server processes, each run on a fresh store.
# Starts its own throw-away PostgreSQL 15 (fsync on, in a folder on this disk) and redis-server on
# loopback, stops them at the end, and prints the disk's commit rate from pg_test_fsync first.
#   bash scripts/online-load.sh [SECONDS]    (default 20 seconds of requests per run)
# PLAYERS="100000" SERVERS="3" STORES="postgres" narrow the matrix.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
players=${PLAYERS:-"100000 1000000"}
servers=${SERVERS:-"1 3"}
stores=${STORES:-"sqlite postgres"}
load=build/release/racer-load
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

echo "== the disk's commit rate (pg_test_fsync, one 8 kB write and sync per commit)"
"${as_db[@]}" "$bin/pg_test_fsync" -s 3 -f "$work/fsync.test" | sed -n "/one 8kB write/,/^$/p"

"${as_db[@]}" "$bin/initdb" -D "$work/data" -A trust -U racer --no-sync >/dev/null
"${as_db[@]}" "$bin/pg_ctl" -D "$work/data" -w -l "$work/postgres.log" \
    -o "-k $work -p 5432 -c listen_addresses='' -c max_connections=300 -c shared_buffers=1GB -c max_wal_size=8GB" \
    start >/dev/null
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
redis-server --port "$port" --bind 127.0.0.1 --save '' --appendonly no --dir "$work" >/dev/null &
redis_pid=$!
sleep 0.5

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
            "$load" --db "$db" "${extra[@]}" --players "$n" --servers "$k" --seconds "$seconds" \
                --label "$label" ${LOAD_OPTIONS:-} || echo "(run failed)"
            rm -f "$work"/run$run.db*
        done
    done
done
