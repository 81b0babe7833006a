#!/bin/bash
# scripts/check-include-cycles.sh on small trees of its own: a cycle between
# top-level folders and one between the parts of a folder both fail and name
# their folders; layered trees pass.
set -euo pipefail
checker="$(cd "$(dirname "$0")/.." && pwd)/scripts/check-include-cycles.sh"
failed=0

# tree NAME FILE:INCLUDED ...: a tree in which FILE includes INCLUDED.
tree() {
    local dir="$work/$1" pair file included
    shift
    for pair in "$@"; do
        file=${pair%%:*}
        included=${pair#*:}
        mkdir -p "$dir/$(dirname "$file")" "$dir/$(dirname "$included")"
        touch "$dir/$included"
        echo "#include \"$included\"" >>"$dir/$file"
    done
    echo "$dir"
}

# expect NAME pass|fail FOLDER... FILE:INCLUDED...
expect() {
    local name=$1 want=$2 output got
    shift 2
    local folders=()
    while [ "$#" -gt 0 ] && [[ "$1" != *:* ]]; do
        folders+=("$1")
        shift
    done
    got=pass
    output=$(bash "$checker" "$(tree "$name" "$@")" 2>&1) || got=fail
    if [ "$got" != "$want" ]; then
        echo "FAIL: $name: $got, expected $want: $output" >&2
        failed=1
    fi
    for folder in "${folders[@]}"; do
        grep -qx "$folder" <<<"$output" || { echo "FAIL: $name: $folder not named: $output" >&2; failed=1; }
    done
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
expect layered pass a/x.h:b/y.h b/y.h:c/z.h
expect top-level-cycle fail a b a/x.h:b/y.h b/y.h:a/z.h
expect nested-cycle fail lv2/dsp lv2/ui lv2/dsp/d.h:lv2/ui/u.h lv2/ui/v.h:lv2/dsp/e.h
expect nested-layered pass lv2/dsp/d.h:lv2/common/c.h lv2/ui/u.h:lv2/common/c.h lv2/ui/u.h:core/i.h
expect same-folder-by-path pass a/x.h:b/y.h a/x.h:a/z.h
[ "$failed" -eq 0 ] && echo "include cycle check: 5 trees judged as expected"
exit "$failed"
