# 64-bit Windows cross build: the same tests run under Wine against Quillora.dll.
set -euo pipefail
if [ ! -d "$WINEPREFIX" ]; then
    wineboot --init >/dev/null 2>&1 || true
    wineserver -w || true
fi
cmake --preset windows -G Ninja >/dev/null
cmake --build --preset windows -j "$QUILLORA_JOBS"
ctest --preset windows -j "$QUILLORA_JOBS"
