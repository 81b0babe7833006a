# 64-bit Windows cross build: the same tests run under Wine against Quillora.dll.
set -euo pipefail
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$(pwd)/build/wineprefix}"
# The tests' Wine session ends with the stage, not some time after it.
trap 'timeout 30 wineserver -w || wineserver -k || true' EXIT
if [ ! -d "$WINEPREFIX" ]; then
    wineboot --init >/dev/null 2>&1 || true
    wineserver -w || true
fi
cmake --preset windows >/dev/null
cmake --build --preset windows -j "${QUILLORA_JOBS:-$(nproc)}"
ctest --preset windows -j "${QUILLORA_JOBS:-$(nproc)}"
