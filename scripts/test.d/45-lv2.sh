# The LV2 bundle in real hosts' ways: jalv (no GUI) against a dummy JACK server
# of its own, and our UI embedded through suil in a stand-in host's window on
# Xvfb, driven with XTest and compared with the VST editor's headless render,
# and shown in a window of its own as for hosts that do not embed. About 5 s.
# The lilv host tests and the Turtle checks run in the linux stage (ctest).
# Uses the linux stage's build tree; installs nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
linux_build="${QUILLORA_LINUX_BUILD:-$root/build/linux}"
jalv_test="$linux_build/tests/lv2/lv2_jalv_test"
ui_test="$linux_build/tests/lv2/lv2_ui_x11_test"
for program in "$jalv_test" "$ui_test"; do
    if [ ! -x "$program" ]; then
        echo "missing $program: run the linux stage first" >&2
        exit 1
    fi
done
failed=0

echo "jalv runs Quillora.lv2 on jackd -d dummy without a GUI: a note at its pitch, a control"
echo "  port set in the host, the host ending"
timeout 120 "$jalv_test" --gtest_brief=1 || failed=1

source "$root/scripts/lib/xvfb.sh"
start_xvfb 191 230
shots="$root/build/screenshots/lv2"
mkdir -p "$shots"
echo "The LV2 UI embedded through suil on Xvfb $display: the headless render's pixels, a knob"
echo "  drag inside a touch gesture reaching the host's port, the next-program button with the"
echo "  host's ports following, a port the host moves; shown in its own window without a parent"
QUILLORA_SHOT_DIR="$shots" timeout 180 "$ui_test" --gtest_brief=1 || failed=1
echo "screenshots in $shots"
exit "$failed"
