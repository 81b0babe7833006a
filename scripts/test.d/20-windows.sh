# 64-bit Windows cross build: the same tests run under Wine against Quillora.dll.
# Then the same sound as on Linux: the demo and the MIDI fixtures rendered on
# every voice-mix path and through Quillora.dll must be the floats that x86-64
# Linux (preset linux, built by the linux stage) renders, and the engine's
# coefficients the same doubles.
set -euo pipefail
jobs=${QUILLORA_JOBS:-$(nproc)}
source scripts/lib/wine.sh
start_wine
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"

start=$SECONDS
echo "the same renders on Windows (preset windows, under Wine) and x86-64 Linux (preset linux)"
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$jobs" --target render_comparison Quillora
renders=build/windows/linux-renders
rm -rf "$renders"
build/linux/tests/plugin/render_comparison --write "$renders" \
    --module build/linux/module/Quillora.so >/dev/null
if ! timeout 600 wine build/windows/tests/plugin/render_comparison.exe --compare "$renders" \
    --module build/windows/module/Quillora.dll; then
    echo "FAIL: Windows renders differ from those of x86-64 Linux"
    exit 1
fi
echo "comparison took $((SECONDS - start)) s"
