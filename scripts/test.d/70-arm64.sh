# 64-bit ARM Linux: the cross build (preset linux-arm64, Debian's aarch64
# compiler and arm64 libraries) runs its engine, plug-in and module tests under
# qemu-aarch64. qemu gets no -L prefix: the programs' loader,
# /lib/ld-linux-aarch64.so.1, and the arm64 libraries are where the multiarch
# packages put them (with the cross toolchain's root as prefix, a program that
# forks hangs). Then the same sound on both machines: the demo and the MIDI
# fixtures rendered on every voice-mix path of each must be the same floats,
# the engine's coefficients the same doubles (also where the C library picks
# the variants of a CPU without FMA), and the offline renderers of both, with
# their modules, must write the same float WAV of the demo.
set -euo pipefail
jobs=${QUILLORA_JOBS:-$(nproc)}
start=$SECONDS
arm=build/linux-arm64
echo "aarch64: engine, plug-in and module tests under qemu-aarch64 (preset linux-arm64)"
cmake --preset linux-arm64 >/dev/null
cmake --build --preset linux-arm64 -j "$jobs" --target \
    engine_tests engine_hostile_tests engine_allocation_tests \
    plugin_test plugin_stress_test plugin_allocation_test \
    Quillora module_tests module_random_host_test module_bare_load \
    quillora-render render_tool_tests render_comparison

# GCC contracts a * b + c into one rounding on aarch64 unless told not to.
fused=$(aarch64-linux-gnu-objdump -d "$arm/module/Quillora.so" |
    grep -cE '\s(fmadd|fmsub|fnmadd|fnmsub|fmla|fmls)\s' || true)
if [ "$fused" -ne 0 ]; then
    echo "FAIL: $fused fused multiply-add instructions in the arm64 module"
    exit 1
fi
echo "no fused multiply-add in the arm64 module"

ctest --preset linux-arm64 -R '^(engine_|plugin_|module_|render_)' -j "$jobs"

echo "the same renders on x86-64 (preset linux) and aarch64"
cmake --preset linux >/dev/null
cmake --build --preset linux -j "$jobs" --target Quillora quillora-render render_comparison
renders=$arm/x86-64-renders
rm -rf "$renders"
build/linux/tests/plugin/render_comparison --write "$renders"
echo "x86-64 with the C library's functions for a CPU without AVX2 and FMA:"
GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2,-FMA \
    build/linux/tests/plugin/render_comparison --compare "$renders"
echo "aarch64:"
timeout 600 qemu-aarch64 "$arm/tests/plugin/render_comparison" --compare "$renders"
build/linux/tools/quillora-render/quillora-render -q --format float -o "$renders/demo-x86-64.wav"
timeout 600 qemu-aarch64 "$arm/tools/quillora-render/quillora-render" -q --format float \
    -o "$renders/demo-aarch64.wav"
if ! cmp "$renders/demo-x86-64.wav" "$renders/demo-aarch64.wav"; then
    echo "FAIL: quillora-render's demo differs between x86-64 and aarch64"
    exit 1
fi
echo "quillora-render's float demo: the same bytes from both machines' renderer and module"
echo "stage took $((SECONDS - start)) s"
