#!/usr/bin/env bash
# Remakes the pictures in docs/screenshots/ from the release build, under a private X display:
# the main menu, the car shop (as a new player sees it, asking to confirm a buy, and the moment a
# car is unlocked), the settings and their controls, the leaderboard empty and with five players,
# the road, the road with the doubler running, two frames of a crash, the police catching the car,
# the fail window (with CONTINUE, and after a watched continue ad without it) and the road in a
# landscape window, each at a fixed frame of the game's frame step, on fresh player data unless a
# picture needs a save of its own (made by the game itself, then changed with sqlite3).
set -euo pipefail
cd "$(dirname "$0")/.."
racer=build/release/racer
out=docs/screenshots
server=build/release/racer-server
[ -x "$racer" ] && [ -x "$server" ] || { echo "build first: bash scripts/build.sh release" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "needs xvfb-run (package xvfb)" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "needs sqlite3 (package sqlite3)" >&2; exit 1; }
mkdir -p "$out"
scratch=$(mktemp -d)
server_pid=
trap '[ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null; rm -rf "$scratch"' EXIT
# shot_on NAME DATA FRAMES SCRIPT [racer arguments]: a picture on the save in DATA.
shot_on() {
    local name=$1 data=$2 frames=$3 script=$4
    shift 4 # any further arguments go to racer as they stand (for example --window)
    ALSOFT_DRIVERS=null xvfb-run -a -s '-screen 0 1280x1024x24' "$racer" --data-dir "$data" \
        --quality high --seed 1 --screenshot "$out/$name.png" --frames "$frames" ${script:+--input-script "$script"} "$@" \
        >"$scratch/$name.log" 2>&1 || { cat "$scratch/$name.log" >&2; exit 1; }
    echo "$out/$name.png"
}
# shot NAME FRAMES SCRIPT [racer arguments]: a picture on fresh player data.
shot() {
    local name=$1
    shift
    rm -rf "$scratch/data"
    shot_on "$name" "$scratch/data" "$@"
}
# saved DIR SQL: a save made by a short headless start, then changed by SQL.
saved() {
    rm -rf "$1"
    "$racer" --headless --data-dir "$1" --seconds 0.5 >/dev/null 2>&1
    sqlite3 "$1/player-data.db" "$2"
}
# named DIR NAME [racer arguments]: a save whose player took NAME on the leaderboard.
named() {
    local dir=$1 name=$2
    shift 2
    printf 'wait 2\nclick LeaderboardButton\nwait 2\ntype LeaderboardNameInput %s\nclick LeaderboardSubmitNameButton\nwait 2\n' \
        "$name" >"$scratch/name.txt"
    "$racer" --headless --data-dir "$dir" --script "$scratch/name.txt" "$@" >"$scratch/name-$name.log" 2>&1 ||
        { cat "$scratch/name-$name.log" >&2; exit 1; }
}
crash="30:click PlayButton; 110:swipe up; 200:swipe up; 290:swipe up"
dodge="$crash; 380:swipe left"
# Continued once through the test ad, the run ends again (the police catches it): no CONTINUE.
continued="$crash; 640:click ContinueWithRewardedAdButton; 900:click TestAdCloseButton; 960:swipe up; 1000:swipe up; 1040:swipe up"
shot menu 90 ""
shot shop 120 "40:click CarsButton"
# 1500 coins and the pickup bought: BUY on the sports car (1200) asks, then unlocks it.
saved "$scratch/rich" "update entries set value = 1500 where key = 'CoinCount';
                       update entries set value = 1 where key = 'Car_Pickup'"
shot_on shop-confirm "$scratch/rich" 150 "40:click CarsButton; 120:click BuyButton"
saved "$scratch/rich" "update entries set value = 1500 where key = 'CoinCount';
                       update entries set value = 1 where key = 'Car_Pickup'"
shot_on shop-unlocked "$scratch/rich" 178 "40:click CarsButton; 120:click BuyButton; 170:click ConfirmBuyButton"
shot settings 150 "90:click SettingsButton"
shot controls 220 "90:click SettingsButton; 150:click ControlsButton"
# A named player on a board without scores (a new week, say): the board says so.
rm -rf "$scratch/alone"
named "$scratch/alone" Mel
sqlite3 "$scratch/alone/backend.db" "delete from statistics"
shot_on leaderboard-empty "$scratch/alone" 160 "40:click LeaderboardButton"
# Five players of one racer-server, each naming themself and playing a minute with the autopilot.
"$server" --db "sqlite:$scratch/boards.db" --listen 127.0.0.1:0 --quiet >"$scratch/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do grep -q 'listening on' "$scratch/server.log" && break; sleep 0.1; done
url=$(grep -o 'http://[0-9.:]*' "$scratch/server.log")
[ -n "$url" ] || { cat "$scratch/server.log" >&2; exit 1; }
seed=10
for player in Ann Ben Cleo Dev Mel; do
    seed=$((seed + 1))
    rm -rf "$scratch/$player"
    named "$scratch/$player" "$player" --backend-url "$url"
    "$racer" --headless --autopilot --skill 0.2 --seconds 60 --seed "$seed" --data-dir "$scratch/$player" \
        --backend-url "$url" >"$scratch/run-$player.log" 2>&1 || { cat "$scratch/run-$player.log" >&2; exit 1; }
done
shot_on leaderboard "$scratch/Mel" 160 "40:click LeaderboardButton" --backend-url "$url"
kill "$server_pid"
server_pid=
shot road 400 "$dodge"
shot road-powerup 500 "$dodge"
shot crash 433 "$crash"
shot crash-after 460 "$crash"
shot caught 640 "$dodge"
shot fail 620 "$crash"
shot fail-no-continue 1600 "$continued"
shot landscape 300 "$crash" --window 1280x720
