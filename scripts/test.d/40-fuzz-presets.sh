# Fuzzing the preset reader: the program line and whole preset and bank files,
# each for a bounded time under AddressSanitizer and UBSan, from the committed
# seeds. New inputs go to build/fuzz/presets-corpus, never into the repo.
set -euo pipefail
seconds="${QUILLORA_FUZZ_SECONDS:-25}"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target fuzz_program_line fuzz_program_files -j "${QUILLORA_JOBS:-$(nproc)}"
out=build/fuzz/presets-corpus
for target in program_line program_files; do
    mkdir -p "$out/$target"
    echo "fuzz_$target for ${seconds}s"
    status=0
    "build/fuzz/presets/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$out/$target-" "$out/$target" "presets/fuzz/corpus/$target" \
        >"$out/$target.log" 2>&1 || status=$?
    grep -E '^Done|^stat::number_of_executed_units' "$out/$target.log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 40 "$out/$target.log"
        exit 1
    fi
done
