#!/usr/bin/env bash
# The long crash-safety check: an autopilot session on one data folder killed with SIGKILL at
# 200 random moments (ROUNDS to change it); after each kill the save must open, pass the full
# integrity check and have no total gone backwards. CI runs a short form of the same test.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=${1:-200}
bash scripts/build.sh release >/dev/null
RACER_KILL_ROUNDS=$rounds build/release/app_tests --gtest_filter='CrashSafety.*'
