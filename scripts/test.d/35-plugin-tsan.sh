# ThreadSanitizer: the plug-in's render thread against program selection,
# parameter changes, renames and suspend/resume from another thread (a few
# seconds), plus the plug-in unit tests, with preset linux-tsan; and the
# editor tests, among them the audio thread's automation against the editor
# opening and closing.
set -euo pipefail
echo "plugin under ThreadSanitizer: render thread against UI-thread selection, parameters, names, editor"
cmake --preset linux-tsan -G Ninja >/dev/null
cmake --build --preset linux-tsan -j "${QUILLORA_JOBS:-$(nproc)}" --target plugin_stress_test plugin_test editor_tests
export TSAN_OPTIONS="halt_on_error=1 ${TSAN_OPTIONS:-}"
QUILLORA_STRESS_SECONDS=4 ctest --preset linux-tsan -R '^(plugin_(stress_)?test|editor_tests)$'
