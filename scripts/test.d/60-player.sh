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

# A display number nobody uses.
display=""
for n in $(seq 101 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=":$n"
        break
    fi
done
[ -n "$display" ] || { echo "no free X display number" >&2; exit 1; }

Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null || true' EXIT
export DISPLAY="$display"
for _ in $(seq 1 100); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.1
done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start on $display" >&2; exit 1; }

echo "quillora on jackd -d dummy: a note's pitch and onset, program change, sustain pedal,"
echo "  a period changed live, other rates, the bank saved and read back, a damaged bank set"
echo "  aside, SIGKILL leaves the saved bank, no server, a server that goes away, connections,"
echo "  --list-ports; on Xvfb $display: the window's title, the computer keyboard, the editor's"
echo "  knob turned with XTest, closing the window"
timeout 300 "$test_program" --gtest_brief=1
