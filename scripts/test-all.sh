#!/usr/bin/env bash
# Sets everything up and runs every test of both builds: the stages in
# scripts/test.d run in name order; each prints what it checks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
export QUILLORA_JOBS="${QUILLORA_JOBS:-$(nproc)}"
failed=0
for stage in scripts/test.d/*.sh; do
    echo "=== $(basename "$stage" .sh)"
    if ! bash "$stage"; then
        echo "*** stage failed: $(basename "$stage" .sh)"
        failed=$((failed + 1))
    fi
done
if [ "$failed" -ne 0 ]; then
    echo "$failed stage(s) failed"
    exit 1
fi
echo "all stages passed"
