# The standalone player's tests under ThreadSanitizer: the player, the module
# and the tests built with preset linux-tsan, against real dummy JACK servers
# and on Xvfb as in the player stage. JACK's notification thread announcing
# format changes, its process thread rendering, the main thread with the
# editor, the window and the saved state. Every report fails the stage,
# the player's as much as the tests'.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
echo "player under ThreadSanitizer: the player's unit, real-time and JACK/window tests"
cmake --preset linux-tsan -G Ninja >/dev/null
cmake --build --preset linux-tsan -j "${QUILLORA_JOBS:-$(nproc)}" \
    --target quillora Quillora player_parts_test player_realtime_test player_jack_test

source "$root/scripts/lib/xvfb.sh"
start_xvfb 101 140

tests="$root/build/linux-tsan/tests/player"
reports="$root/build/linux-tsan/player-tsan-reports"
rm -rf "$reports"
mkdir -p "$reports"
# Reports go to files: the players the tests start write theirs there too.
# No halt: a test program that stopped at once would leave its servers and
# players running.
export TSAN_OPTIONS="halt_on_error=0 exitcode=66 log_path=$reports/report suppressions=$root/tests/player/ThreadSanitizer.supp ${TSAN_OPTIONS:-}"
status=0
for program in player_parts_test player_realtime_test player_jack_test; do
    timeout 600 "$tests/$program" --gtest_brief=1 || status=1
done
if compgen -G "$reports/report.*" >/dev/null; then
    cat "$reports"/report.*
    echo "ThreadSanitizer reported in $(ls "$reports" | wc -l) process(es)" >&2
    status=1
fi
exit "$status"
