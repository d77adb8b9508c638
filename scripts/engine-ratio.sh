#!/usr/bin/env bash
# The engine frame against the same scene written by hand on flat arrays, as one ratio:
# BM_EngineFrame/500 over BM_EngineFrameFloor/500, both run in turns (interleaved repetitions)
# on one pinned core, medians of the repetitions; then the cost of one car, from the frames
# with 50 and 800 cars of each. Run it on a Release build:
#   bash scripts/build.sh release && bash scripts/engine-ratio.sh [core] [repetitions]
set -euo pipefail
cd "$(dirname "$0")/.."
core="${1:-2}"
repetitions="${2:-5}"
bench="${BENCH:-build/release/racer_bench}"
[ -x "$bench" ] || { echo "engine-ratio: $bench is missing (bash scripts/build.sh release)" >&2; exit 1; }
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
taskset -c "$core" "$bench" --benchmark_filter='^BM_EngineFrame(Cars)?(Floor)?/' \
    --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
    --benchmark_format=json >"$out"
python3 - "$out" <<'PY'
import json, statistics, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
times, contacts = {}, {}
for r in runs:
    if r.get("run_type") != "iteration":
        continue
    times.setdefault(r["run_name"], []).append(r["real_time"] if r["time_unit"] == "us" else r["real_time"] / 1000)
    contacts[r["run_name"]] = int(r["contacts"])
m = {k: statistics.median(v) for k, v in times.items()}
engine, floor = m["BM_EngineFrame/500"], m["BM_EngineFrameFloor/500"]
print(f"BM_EngineFrame/500       {engine:8.1f} us  contacts {contacts['BM_EngineFrame/500']}")
print(f"BM_EngineFrameFloor/500  {floor:8.1f} us  contacts {contacts['BM_EngineFrameFloor/500']}")
print(f"ratio engine / floor     {engine / floor:8.2f}")
for name in ("BM_EngineFrameCars", "BM_EngineFrameCarsFloor"):
    a, b = m[f"{name}/50"], m[f"{name}/800"]
    print(f"{name + ' per car':32s} {(b - a) / 750 * 1000:6.0f} ns  (50 cars {a:.1f} us, 800 cars {b:.1f} us)")
same = all(contacts[f"{e}/{n}"] == contacts[f"{f}/{n}"] for e, f in (("BM_EngineFrameCars", "BM_EngineFrameCarsFloor"),) for n in (50, 200, 800))
print("contacts equal at every size" if same and contacts["BM_EngineFrame/500"] == contacts["BM_EngineFrameFloor/500"] else "CONTACTS DIFFER")
PY
