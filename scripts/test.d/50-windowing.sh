# The UI kit's native back-ends tried for real on a display of their own:
# the X11 window under Xvfb (XTest input, read-back) and the Windows window
# under Wine on the same Xvfb (SendInput, read-back, native menu and edit box);
# then the module's editor in a stand-in host's window on both, against the
# headless render, with its file commands, and its X11 speed figures.
# Uses the build trees of the linux and windows stages; installs nothing.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
linux_build="${QUILLORA_LINUX_BUILD:-$root/build/linux}"
windows_build="${QUILLORA_WINDOWS_BUILD:-$root/build/windows}"
x11_test="$linux_build/tests/platform/platform_x11_window_test"
win32_test="$windows_build/tests/platform/platform_win32_window_test.exe"
x11_editor_test="$linux_build/tests/module/module_editor_x11_test"
win32_editor_test="$windows_build/tests/module/module_editor_win32_test.exe"
editor_bench="$linux_build/bench/editor_x11_bench"
shots="$root/build/screenshots/windowing"
export WINEDEBUG=-all
export WINEPREFIX="${WINEPREFIX:-$root/build/wineprefix}"

for program in "$x11_test" "$win32_test" "$x11_editor_test" "$win32_editor_test"; do
    if [ ! -x "$program" ] && [ ! -f "$program" ]; then
        echo "missing $program: run the linux and windows stages first" >&2
        exit 1
    fi
done

source "$root/scripts/lib/xvfb.sh"
start_xvfb 71 99

mkdir -p "$shots"
export QUILLORA_SHOT_DIR="$shots"
failed=0

echo "X11 on Xvfb $display: child of a host window, XTest click/drag/wheel, keys left to the"
echo "  host's window, read-back equals the presented surface (XShm and plain), the kit's frame"
echo "  equals its offscreen render after the same click and drag and while its menu is open,"
echo "  modal pop-up menu (click, keys, Escape, beside, grabs gone at close, read-back equals"
echo "  its offscreen drawing), inline editor (typing, caret keys, UTF-8, Escape, click beside,"
echo "  limit, clipboard, read-back, focus given back), several windows, the host destroying"
echo "  its window first"
timeout 180 "$x11_test" --gtest_brief=1 || failed=1
echo "The module's editor on X11, opened by a stand-in host through effEditOpen: XTest drags,"
echo "  wheel, buttons, menu, renaming, about picture, reopening, a second instance, the host"
echo "  destroying its window first, each compared with the headless render; the file commands"
echo "  from its menu with a stand-in zenity first on PATH, and its message without one"
timeout 180 "$x11_editor_test" --gtest_brief=1 || failed=1
if [ -x "$editor_bench" ]; then
    echo "The editor's speed through the X11 back-end (wall clock, plug-in side)"
    timeout 120 "$editor_bench" --benchmark_min_time=0.2 || failed=1
fi

# Each Wine program after the session before it has ended: a session left
# from the windows stage would keep its desktop on another display.
under_wine() {
    timeout 30 wineserver -w || true
    timeout 240 wine "$1" --gtest_brief=1 || failed=1
}
echo "Windows under Wine on $display: child of a host HWND, class registration, SendInput"
echo "  click/drag with capture, wheel, keys (unused ones passed to the host's window), read-back"
echo "  and PrintWindow, the kit's frame equals its offscreen render, TrackPopupMenu with column"
echo "  breaks (keys, Escape, click), EDIT box (typing, Escape, focus loss, limit), several windows"
under_wine "$win32_test"
echo "The module's editor under Wine, opened by a stand-in host through effEditOpen: SendInput"
echo "  drags, wheel, buttons, native menu and edit box, about picture, reopening, a second"
echo "  instance, the host destroying its window first, each compared with the headless render;"
echo "  save and load through the real common dialogs"
under_wine "$win32_editor_test"
# What a timed-out test left of this session goes before the display does.
timeout 30 wineserver -w || wineserver -k || true

if command -v convert >/dev/null; then
    for bmp in "$shots"/*.bmp; do
        [ -e "$bmp" ] && convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
    done
fi
echo "screenshots in $shots"
exit "$failed"
