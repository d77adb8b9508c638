#!/usr/bin/env bash
# Remakes the pictures in docs/screenshots/ from the release build, under a private X display:
# the main menu, the car shop, the settings, the road, the road with the doubler running, two
# frames of a crash, the police catching the car, the fail window (with CONTINUE, and after a
# watched continue ad without it) and the road in a landscape window, each at a fixed frame of
# the game's frame step on fresh player data.
set -euo pipefail
cd "$(dirname "$0")/.."
racer=build/release/racer
out=docs/screenshots
[ -x "$racer" ] || { echo "build first: bash scripts/build.sh release" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "needs xvfb-run (package xvfb)" >&2; exit 1; }
mkdir -p "$out"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
shot() {
    local name=$1 frames=$2 script=$3
    shift 3 # any further arguments go to racer as they stand (for example --window)
    rm -rf "$scratch/data"
    ALSOFT_DRIVERS=null xvfb-run -a -s '-screen 0 1280x1024x24' "$racer" --data-dir "$scratch/data" \
        --quality high --seed 1 --screenshot "$out/$name.png" --frames "$frames" ${script:+--input-script "$script"} "$@" \
        >"$scratch/$name.log" 2>&1 || { cat "$scratch/$name.log" >&2; exit 1; }
    echo "$out/$name.png"
}
crash="30:click PlayButton; 110:swipe up; 200:swipe up; 290:swipe up"
dodge="$crash; 380:swipe left"
# Continued once through the test ad, the run ends again (the police catches it): no CONTINUE.
continued="$crash; 640:click ContinueWithRewardedAdButton; 900:click TestAdCloseButton; 960:swipe up; 1000:swipe up; 1040:swipe up"
shot menu 90 ""
shot shop 120 "40:click CarsButton"
shot settings 150 "90:click SettingsButton"
shot road 400 "$dodge"
shot road-powerup 500 "$dodge"
shot crash 433 "$crash"
shot crash-after 460 "$crash"
shot caught 640 "$dodge"
shot fail 620 "$crash"
shot fail-no-continue 1600 "$continued"
shot landscape 300 "$crash" --window 1280x720
