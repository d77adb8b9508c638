#!/usr/bin/env bash
# Namespaces follow the layers: what a file of a layer defines is in that layer's namespace (or
# one inside it). Another layer's namespace may be opened only to forward-declare its types or to
# name them with using-declarations, never to define something in it.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A space=(
    [engine]=Engine [backend]=Backend [framework]=Framework [racing]=Racing [tools]=Tools
    [app/drawing]=Drawing [app/desktop]=Desktop [app/web]=Web [server]=Server [stores]=Stores
    [load]=Load
)

status=0
for folder in "${!space[@]}"; do
    while IFS= read -r -d '' file; do
        # A block at the left margin, "namespace NAME {" to "}", of a namespace other than the
        # layer's: every line in it must be blank, a comment, a forward declaration, a
        # using-declaration or a nested namespace's braces.
        awk -v own="${space[$folder]}" -v file="$file" '
            {
                code = $0
                gsub(/"([^"\\]|\\.)*"/, "", code)  # string literals
                gsub(/\x27([^\x27\\]|\\.)*\x27/, "", code)  # character literals
                sub(/\/\/.*/, "", code)  # comments
                opens = gsub(/\{/, "{", code); closes = gsub(/\}/, "}", code)
            }
            # The outermost namespace a line stands in: opened at brace depth 0.
            depth == 0 { outer = "" }
            depth == 0 && /^namespace [A-Za-z_:]+ \{/ { outer = $2; sub(/::.*/, "", outer) }
            depth > 0 && outer != "" && outer != own && !/^namespace [A-Za-z_]+ \{$/ {
                line = $0; sub(/^[ \t]+/, "", line)
                if (!(line == "" || line ~ /^\/\// || line ~ /^(class|struct) [A-Za-z_]+;$/ ||
                      line ~ /^enum class [A-Za-z_]+( : [a-z:_0-9]+)?;$/ || line ~ /^using [A-Za-z_:]+;$/ ||
                      line ~ /^}/ || line ~ /^template <[^>]*> *(class|struct) [A-Za-z_]+;$/)) {
                    printf "%s:%d: defines in namespace %s, but the files of this folder are in %s\n", file, NR, outer, own
                    bad = 1; exit
                }
            }
            { depth += opens - closes }
            END { exit bad }' "$file" || status=1
    done < <(find "$folder" -maxdepth 3 -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done
exit "$status"
