#!/usr/bin/env bash
# How long autopilot runs last on the three shipped configurations at three skills: plays RUNS
# runs (default 200) per configuration and skill with `racer --headless --autopilot --runs`,
# one row after another, each in JOBS processes (default the number of cores), and prints a
# Markdown table of run lengths, scores and what ended the runs. With --write the table also
# replaces the one in docs/run-lengths.md.
#   bash scripts/run_lengths.sh            # the table on stdout
#   RUNS=50 bash scripts/run_lengths.sh    # a quicker look
#   bash scripts/run_lengths.sh --write    # and into docs/run-lengths.md
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${RUNS:-200}
seed=${SEED:-1}
limit=${RUN_TIME_LIMIT:-300}
jobs=${JOBS:-$(nproc)}
racer=build/release/racer

write=false
[ "${1:-}" = "--write" ] && write=true

[ -x "$racer" ] || JOBS="$jobs" bash scripts/build.sh release >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

configs=(GameConfig1 GameConfig2 GameConfig3)
names=(normal easy hard)
skills=(0.3 0.7 1.0)
for config in "${configs[@]}"; do
    for skill in "${skills[@]}"; do
        start=$(date +%s%N)
        "$racer" --headless --autopilot --runs "$runs" --skill "$skill" --seed "$seed" \
            --run-time-limit "$limit" --game-config "$config" --jobs "$jobs" >"$work/$config-$skill.txt"
        end=$(date +%s%N)
        echo "wall $(((end - start) / 1000000))" >>"$work/$config-$skill.txt"
    done
done

table() {
    echo "| configuration | skill | median s | q1 s | q3 s | min s | max s | median score | traffic | barrier | police | time limit | wall s |"
    echo "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |"
    for i in "${!configs[@]}"; do
        for skill in "${skills[@]}"; do
            file="$work/${configs[$i]}-$skill.txt"
            [ -f "$file" ] || continue
            awk -v name="${configs[$i]} (${names[$i]})" -v skill="$skill" '
                /^seconds:/ { gsub(",", ""); min=$3; q1=$5; med=$7; q3=$9; max=$11 }
                /^score:/ { gsub(",", ""); score=$7 }
                /^ended by:/ { gsub(",", ""); traffic=$4; barrier=$6; police=$8; limit=$11 }
                /^wall/ { wall=sprintf("%.0f", $2 / 1000) }
                END { printf "| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |\n",
                      name, skill, med, q1, q3, min, max, score, traffic, barrier, police, limit, wall }
            ' "$file"
        done
    done
}

header="$runs runs per row, seed $seed, runs cut at $limit s, $jobs processes per row (\`JOBS=$jobs bash scripts/run_lengths.sh\`)"
rows=$(table)
printf '%s\n\n%s\n' "$header" "$rows"
if $write; then
    doc=docs/run-lengths.md
    # The table sits between the two marker lines of the document.
    awk -v body="$header"$'\n\n'"$rows" '
        /^<!-- run-lengths table begin -->/ { print; print body; skip=1; next }
        /^<!-- run-lengths table end -->/ { skip=0 }
        !skip { print }
    ' "$doc" >"$work/doc" && mv "$work/doc" "$doc"
    echo "written to $doc"
fi
