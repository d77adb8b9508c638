#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private Xvfb server, started here and stopped afterwards.
# Exits 77 (reported by CTest as skipped) when Xvfb is not installed.
set -uo pipefail
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "SKIPPED: Xvfb is not installed (apt-get install xvfb, or run bash scripts/setup.sh)"
    exit 77
fi
fifo=$(mktemp -u)
mkfifo "$fifo"
# -displayfd picks a free display number and writes it to the pipe, so parallel runs never clash.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r -t 20 display <"$fifo"
rm -f "$fifo"
if [ -z "${display:-}" ]; then
    echo "Xvfb did not start"
    kill "$xvfb" 2>/dev/null
    exit 1
fi
DISPLAY=":$display" "$@"
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
exit $status
