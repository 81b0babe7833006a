#!/bin/bash
# cmake --install with a prefix P puts Quillora.lv2 into P/lib/lv2 beside the
# VST module in P/lib/vst, and the bundle installed there is whole.
# check-install.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$1" --prefix "$prefix" > /dev/null
[ -f "$prefix/lib/vst/Quillora.so" ] || { echo "FAIL: no VST module in $prefix/lib/vst" >&2; exit 1; }
[ -f "$prefix/lib/lv2/Quillora.lv2/licences/README.txt" ] || { echo "FAIL: no licence notes in the bundle" >&2; exit 1; }
bash "$here/check-bundle.sh" "$prefix/lib/lv2"
