# Engine under AddressSanitizer and UndefinedBehaviorSanitizer: the hostile
# values test (NaN, infinities, huge, negative and subnormal parameters, sample
# rates from 1 Hz to 1 GHz, block sizes 1 to 16384) and the engine unit tests
# must run without a single report.
set -euo pipefail
echo "engine: hostile values and unit tests under ASan + UBSan (preset linux-asan)"
cmake --preset linux-asan >/dev/null
cmake --build --preset linux-asan -j "${QUILLORA_JOBS:-$(nproc)}" \
    --target engine_hostile_tests engine_tests engine_allocation_tests
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --preset linux-asan -R '^engine_' -j "${QUILLORA_JOBS:-$(nproc)}"
