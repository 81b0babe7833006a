#!/usr/bin/env bash
# Fails when the top-level folders include each other in a cycle (plugin/
# including editor/ and editor/ including plugin/, or any longer loop), and
# names the folders of the loop. An include counts where it names a file of
# the tree ("editor/Editor.h", or a test fixture under tests/); same-folder
# and system includes do not. Usage: check-include-cycles.sh [source root]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

edges=$(
    find . \( -path ./build -o -path ./.git \) -prune -o -type f \
        \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print | sed 's#^\./##' |
        while read -r file; do
            from=${file%%/*}
            sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$file" |
                while read -r included; do
                    if [ -f "$included" ]; then
                        to=${included%%/*}
                    elif [ -f "tests/$included" ]; then
                        to=tests
                    else
                        continue
                    fi
                    [ "$from" != "$to" ] && echo "$from $to"
                done
        done | sort -u
)

if ! loop=$(printf '%s\n' "$edges" | tsort 2>&1 >/dev/null) || [ -n "$loop" ]; then
    echo "folders include each other in a cycle:" >&2
    printf '%s\n' "$loop" | sed -n 's/^tsort: //p' | grep -v 'input contains a loop' >&2 || true
    exit 1
fi
echo "no include cycle between $(printf '%s\n' "$edges" | tr ' ' '\n' | sort -u | wc -l) folders"
