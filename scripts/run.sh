#!/usr/bin/env bash
# Builds the game and starts it; any arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh release
exec build/release/racer "$@"
