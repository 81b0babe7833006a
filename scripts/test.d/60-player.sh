# The standalone player against real JACK servers (jackd's dummy driver; the
# tests start and stop each one by its process id under a name of their own)
# and its window on Xvfb, driven by XTest. Uses the linux stage's build tree.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
linux_build="${QUILLORA_LINUX_BUILD:-$root/build/linux}"
test_program="$linux_build/tests/player/player_jack_test"
if [ ! -x "$test_program" ]; then
    echo "missing $test_program: run the linux stage first" >&2
    exit 1
fi

source "$root/scripts/lib/xvfb.sh"
start_xvfb 101 140

echo "quillora on jackd -d dummy: a note's pitch and onset, program change, sustain pedal,"
echo "  a period changed live (applied on the main thread, silent until then), other rates,"
echo "  the bank saved and read back, a damaged bank or program file set aside, SIGKILL leaves"
echo "  the saved bank, stale temporaries removed, a second player on the same state, a state"
echo "  that cannot be saved told at once, clipping told, no server, a server that goes away,"
echo "  connections and the hint without MIDI, --list-ports; on Xvfb $display: the window's"
echo "  title (names that are not UTF-8 too), the computer keyboard, the editor's knob turned"
echo "  with XTest, closing the window, a window destroyed by another program, an X server"
echo "  of the test's own killed, a failed start shown on the desktop (stand-in zenity and"
echo "  kdialog, else a window of the player's own) unless a terminal shows it"
timeout 300 "$test_program" --gtest_brief=1
