#!/usr/bin/env bash
# Sets everything up and runs every test of both builds: the stages in
# scripts/test.d run in name order; each prints what it checks. The last line
# adds up what ctest ran in all stages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"
export QUILLORA_JOBS="${QUILLORA_JOBS:-$(nproc)}"
mkdir -p build
log=build/test-all.log
: >"$log"
failed_stages=0
for stage in scripts/test.d/*.sh; do
    echo "=== $(basename "$stage" .sh)" | tee -a "$log"
    if ! bash "$stage" 2>&1 | tee -a "$log"; then
        echo "*** stage failed: $(basename "$stage" .sh)" | tee -a "$log"
        failed_stages=$((failed_stages + 1))
    fi
done
# ctest closes with "NN% tests passed, F tests failed out of T".
read -r passed failed < <(awk '/tests passed, [0-9]+ tests? failed out of/ {
    t = $NF; f = $4; p += t - f; n += f } END { print p + 0, n + 0 }' "$log")
if [ "$failed_stages" -ne 0 ]; then
    echo "$failed_stages stage(s) failed"
    echo "$passed passed, $((failed > 0 ? failed : failed_stages)) failed"
    exit 1
fi
echo "all stages passed"
echo "$passed passed, $failed failed"
