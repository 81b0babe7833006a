# AddressSanitizer and UndefinedBehaviorSanitizer: the plug-in and effect-layer
# unit tests (hostile parameter values, sample rates, block sizes and event
# lists through the effect record), the seeded random host through the C
# interface (20 s), the editor tests (views and pictures released once,
# opened and closed), the UI kit's tests (views freed from inside their own
# events) and the LV2 plug-in through our lilv host (its messages, state and
# worker), with preset linux-asan.
set -euo pipefail
echo "plugin, vst layer, editor, UI kit and the LV2 plug-in under AddressSanitizer + UndefinedBehaviorSanitizer"
cmake --preset linux-asan >/dev/null
cmake --build --preset linux-asan -j "${QUILLORA_JOBS:-$(nproc)}" --target plugin_test vst_layer_test module_random_host_test editor_tests gui_tests lv2_host_tests
export ASAN_OPTIONS="detect_leaks=1 ${ASAN_OPTIONS:-}"
export UBSAN_OPTIONS="print_stacktrace=1 halt_on_error=1 ${UBSAN_OPTIONS:-}"
QUILLORA_RANDOM_HOST_SECONDS=20 \
    ctest --preset linux-asan -R '^(plugin_test|vst_layer_test|module_random_host_test|editor_tests|gui_tests|lv2_host_tests)$'
