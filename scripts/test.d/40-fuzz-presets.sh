# Fuzzing the preset reader: the program line and whole preset and bank files,
# each for a bounded time under AddressSanitizer and UBSan, from the committed
# seeds. New inputs go to build/fuzz/presets-corpus, never into the repo.
set -euo pipefail
seconds="${QUILLORA_FUZZ_SECONDS:-25}"
cmake --preset fuzz -G Ninja >/dev/null
cmake --build --preset fuzz --target fuzz_program_line fuzz_program_files -j "$QUILLORA_JOBS"
for target in program_line program_files; do
    work="build/fuzz/presets-corpus/$target"
    mkdir -p "$work"
    echo "fuzz_$target for ${seconds}s"
    "build/fuzz/presets/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="build/fuzz/presets-corpus/$target-" \
        "$work" "presets/fuzz/corpus/$target" 2>&1 | grep -E '^(Done|stat::number_of_executed_units)|ERROR|SUMMARY' || true
    test "${PIPESTATUS[0]}" -eq 0
done
