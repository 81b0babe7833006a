# ThreadSanitizer: the plug-in's render thread against program selection,
# parameter changes, renames, sample rates, bank loads and suspend/resume from
# another thread (a few seconds), the audio thread timed while each request's
# other side is held, the plug-in unit tests, the seeded random host through
# the C interface (20 s, with a second thread on some seeds), and the editor
# tests, among them the audio thread's automation against the editor opening
# and closing, and the LV2 DSP's run against its worker and state save and
# restore on other threads, with preset linux-tsan.
set -euo pipefail
echo "plugin under ThreadSanitizer: render thread against UI-thread requests; random host; editor"
cmake --preset linux-tsan >/dev/null
cmake --build --preset linux-tsan -j "${QUILLORA_JOBS:-$(nproc)}" --target plugin_stress_test plugin_test module_random_host_test editor_tests lv2_dsp_threads_test
export TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}"
QUILLORA_STRESS_SECONDS=4 QUILLORA_RANDOM_HOST_SECONDS=20 \
    ctest --preset linux-tsan -R '^(plugin_(stress_)?test|module_random_host_test|editor_tests|lv2_dsp_threads_test)$'
