#!/usr/bin/env bash
# Fails when folders include each other in a cycle (plugin/ including editor/
# and editor/ including plugin/, or any longer loop), and names the folders of
# the loop. Checked twice: between the top-level folders, and between folders
# at every depth, so that the parts of one folder (lv2/dsp, lv2/ui,
# lv2/common) keep their own layering. An include counts where it names a
# file of the tree ("editor/Editor.h", or a test fixture under tests/);
# same-folder and system includes do not.
# Usage: check-include-cycles.sh [source root]
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
cd "$root"

# "folder-of-includer folder-of-included", one pair a line.
folder_edges=$(
    find . \( -path ./build -o -path ./.git \) -prune -o -type f \
        \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print | sed 's#^\./##' |
        while read -r file; do
            from=$(dirname "$file")
            sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$file" |
                while read -r included; do
                    if [ -f "$included" ]; then
                        to=$(dirname "$included")
                    elif [ -f "tests/$included" ]; then
                        to=$(dirname "tests/$included")
                    else
                        continue
                    fi
                    if [ "$from" != "$to" ]; then echo "$from $to"; fi
                done
        done | sort -u
)
top_edges=$(printf '%s\n' "$folder_edges" | awk 'NF == 2 {
    split($1, a, "/"); split($2, b, "/"); if (a[1] != b[1]) print a[1], b[1] }' | sort -u)

failed=0
check() { # check LEVEL EDGES
    local loop
    if ! loop=$(printf '%s\n' "$2" | tsort 2>&1 >/dev/null) || [ -n "$loop" ]; then
        echo "$1 include each other in a cycle:" >&2
        printf '%s\n' "$loop" | sed -n 's/^tsort: //p' | grep -v 'input contains a loop' >&2 || true
        failed=1
    fi
}
check "top-level folders" "$top_edges"
check "folders" "$folder_edges"
[ "$failed" -eq 0 ] || exit 1
echo "no include cycle between $(printf '%s\n' "$top_edges" | tr ' ' '\n' | sort -u | grep -c .) top-level folders" \
    "nor between $(printf '%s\n' "$folder_edges" | tr ' ' '\n' | sort -u | grep -c .) folders"
