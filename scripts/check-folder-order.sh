#!/usr/bin/env bash
# Call down, signal up, inside a layer too: each layer's folders stand in one order, lowest first,
# and a file includes headers of its own folder and of folders below it in its layer only (an
# upper folder is reached through an event or a small interface it binds or implements). A
# folder's internals (its detail/ folder) are included from that folder alone. The run's
# controller is not included by the road's actors or the heads-up display, which raise events
# the run binds when the scene is built.
#
# The orders below are the one place where a layer's folders are placed; a new folder is added
# to its layer's line (the check fails for a folder it does not know).
set -euo pipefail
cd "$(dirname "$0")/.."

# The engine's lowest folders know no scene (the log, the SQLite wrapper, the store, the assets,
# the platform services); the core holds the scene and its loop, and runs the systems above it
# (input, physics, UI, tweens) through core/SceneSystem.h without including them.
declare -A order=(
    [engine]="log sqlite store assets services core input animation audio physics ui tween render"
    [framework]="game resources playerdata sound widgets pool ads windows online session debug"
    [racing]="config road hud actors run scene"
)

status=0
fail() {
    echo "$1" >&2
    status=1
}

for layer in "${!order[@]}"; do
    declare -A rank=()
    i=0
    for folder in ${order[$layer]}; do
        rank[$folder]=$i
        i=$((i + 1))
    done
    for dir in "$layer"/*/; do
        folder=$(basename "$dir")
        [ -n "${rank[$folder]+x}" ] || fail "$layer/$folder: a folder the order of $layer does not place (scripts/check-folder-order.sh)"
    done
    while IFS= read -r -d '' file; do
        relative=${file#"$layer"/}
        from=${relative%%/*}
        [ -n "${rank[$from]+x}" ] || continue
        while IFS= read -r included; do
            to=${included%%/*}
            [ -n "${rank[$to]+x}" ] || continue  # another layer's folder, or the standard library
            if [[ "$included" == */detail/* ]] && [ "$to" != "$from" ]; then
                fail "$file: includes \"$included\", an internal of $layer/$to/"
            fi
            if [ "${rank[$to]}" -gt "${rank[$from]}" ]; then
                fail "$file: includes \"$included\", but $layer/$to/ stands above $layer/$from/ (order: ${order[$layer]})"
            fi
        done < <(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]+"([^"]+)".*/\1/p' "$file")
    done < <(find "$layer" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
    unset rank
done

# No other layer reaches into a layer's internals either (the tests may: they test them).
while IFS= read -r line; do
    fail "$line: an internal of a lower layer"
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[a-z]+/detail/' \
    backend framework racing tools app server stores load bench fuzz 2>/dev/null || true)

exit "$status"
