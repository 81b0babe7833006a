#!/bin/bash
# check-readme-lv2-lines.sh SOURCE_DIR BUILD_DIR: the README's lines that try
# Quillora.lv2 without installing it work as written, run from the sources
# (their build/linux stands for BUILD_DIR). lilv takes only an absolute
# LV2_PATH: a relative one crashes lv2info and jalv.
set -euo pipefail
source_dir=$1
build_dir=$2
mapfile -t lines < <(grep -E '^LV2_PATH=' "$source_dir/README.md" | sed 's/ *#.*//')
[ "${#lines[@]}" -gt 0 ] || { echo "FAIL: the README has no LV2_PATH line" >&2; exit 1; }
for line in "${lines[@]}"; do
    [ "${line%% *}" = "${lines[0]%% *}" ] ||
        { echo "FAIL: the README's LV2_PATH lines differ: $line" >&2; exit 1; }
done
line=$(printf '%s\n' "${lines[@]}" | grep -E '^LV2_PATH=[^ ]+ lv2info ')
line=${line//'$PWD/build/linux'/$build_dir}
out=$(cd "$source_dir" && bash -c "$line" 2>&1) || { echo "FAIL: '$line' fails: $out" >&2; exit 1; }
grep -q 'Name: *Quillora' <<<"$out" || { echo "FAIL: '$line' does not show Quillora: $out" >&2; exit 1; }
echo "the README's '$line' shows Quillora"
