#!/usr/bin/env bash
# Checks that each test file FooTest.cpp holds only the suites Foo (plain tests) and FooTest (a
# fixture), so that a failing test's name tells which file it is in.
set -euo pipefail
cd "$(dirname "$0")/.."
status=0
while IFS= read -r -d '' file; do
    base=$(basename "$file" Test.cpp)
    while IFS= read -r suite; do
        if [ "$suite" != "$base" ] && [ "$suite" != "${base}Test" ]; then
            echo "$file: suite '$suite' should be '$base' (or the fixture '${base}Test')" >&2
            status=1
        fi
    done < <(grep -oE '^\s*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(\s*[A-Za-z0-9_]+' "$file" |
        sed -E 's/.*\(\s*//' | sort -u)
done < <(git ls-files -z -- 'tests/*Test.cpp')
exit "$status"
