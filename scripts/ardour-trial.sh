#!/usr/bin/env bash
# Tries the built Linux module as a musician would, in Ardour 7 on an Xvfb
# display of its own: a session with Quillora on a MIDI track (made headless
# with ardour7-lua), Ardour's window, the mixer, the plug-in's own editor
# opened from its strip, a knob turned and a program picked with XTest, and
# screenshots of each step in build/screenshots/ardour/.
# A manual trial, not a CI stage: Ardour's layout is Ardour's, so the clicks
# are found from its windows but may need mending for another version.
# Everything it makes lives under build/ardour (a HOME of its own).
# Needs: ardour (Debian), xdotool, x11-utils, imagemagick; Quillora.so built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
module="${QUILLORA_MODULE:-$root/build/linux/module/Quillora.so}"
work="$root/build/ardour"
shots="$root/build/screenshots/ardour"
[ -f "$module" ] || { echo "missing $module: build the linux preset first" >&2; exit 1; }
for tool in ardour ardour7-lua Xvfb xdpyinfo xdotool xwininfo import; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

rm -rf "$work"
mkdir -p "$work/home/.vst" "$work/home/.config/ardour7" "$shots"
export HOME="$work/home"
# Older than the scanner's cache file, or Ardour takes the cache as stale.
cp -p "$module" "$HOME/.vst/"
touch -d "-1 minute" "$HOME/.vst/Quillora.so"
# No first-run wizard; the dummy audio back-end, remembered as the last one used.
touch "$HOME/.config/ardour7/.a7"
cat >"$HOME/.config/ardour7/config" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="plugin-path-lxvst" value="$HOME/.vst"/>
    <Option name="use-lxvst" value="1"/>
    <Option name="discover-vst-on-start" value="1"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device=""
               output-device="" sample-rate="48000" buffer-size="1024" n-periods="0"
               input-latency="0" output-latency="0" lm-input="" lm-output="" active="1"
               use-buffered-io="0" midi-option="1 in, 1 out, Silence" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
EOF

echo "scanning the module with Ardour's VST scanner"
LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 60 /usr/lib/ardour7/ardour-vst-scanner -f "$HOME/.vst/Quillora.so" |
    grep -E "Found Plugin|VST2Info" || true

echo "making a session with Quillora on a MIDI track"
cat >"$work/make-session.lua" <<EOF
AudioEngine:set_backend("None (Dummy)", "", "")
local s = create_session("$work/session", "quillora", 48000)
assert(s, "no session")
local pi = ARDOUR.LuaAPI.new_plugin_info("Quillora", ARDOUR.PluginType.LXVST)
assert(not pi:isnil(), "Ardour does not know Quillora")
local tl = s:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
    ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, pi, nil, nil, 1, "Piano",
    ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
for t in tl:iter() do print("track", t:name(), "plugin", t:nth_plugin(0):display_name()) end
s:save_state("", false, false, false, false, false)
close_session()
EOF
timeout 120 ardour7-lua "$work/make-session.lua" >"$work/make-session.log" 2>&1 || true
grep -E "^track|Error" "$work/make-session.log" || true
grep -q "plugin.*Quillora" "$work/make-session.log" || { echo "no session with Quillora" >&2; exit 1; }

source "$root/scripts/lib/xvfb.sh"
start_xvfb 140 199 1600x1000x24
ardour_pid=""
# Both stopped by their PIDs, whatever state the trial ended in.
cleanup() {
    set +e
    if [ -n "$ardour_pid" ]; then
        kill "$ardour_pid" 2>/dev/null
        sleep 2
        kill -9 "$ardour_pid" 2>/dev/null
    fi
    stop_xvfb
    return 0
}
trap cleanup EXIT

shot() { import -window root "$shots/$1.png" && echo "  screenshot $shots/$1.png"; }
# Waits up to $2 seconds for a window whose name matches $1; prints its id.
wait_window() {
    for _ in $(seq 1 "$(($2 * 4))"); do
        id=$(xdotool search --name "$1" 2>/dev/null | tail -1 || true)
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.25
    done
    return 1
}
# Window geometry as X Y W H.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4}
        /Width/{w=$2} /Height/{h=$2} END{print x, y, w, h}'
}

echo "starting Ardour on $display"
ardour -n -a "$work/session/quillora.ardour" >"$work/ardour.log" 2>&1 &
ardour_pid=$!
main=$(wait_window "quillora - Ardour" 90) || { shot ardour-no-session; echo "Ardour showed no session window" >&2; exit 1; }
sleep 5
shot ardour-1-session

echo "the mixer, and the plug-in's editor from its strip"
xdotool key --window "$main" alt+m || true
sleep 3
shot ardour-2-mixer
# The first processor of the first strip, found by its colour would be Ardour's
# own business: its place in this layout (1600x1000, no window manager).
xdotool mousemove 322 187 click --repeat 2 --delay 80 1
editor=$(wait_window "Quillora \\(by Harrowmere\\)" 20) || { shot ardour-no-editor; echo "no plug-in window" >&2; exit 1; }
# Below Ardour's clocks, so that the transport can be watched beside it.
xdotool windowmove "$editor" 300 420
sleep 2
read -r ex ey ew eh < <(geometry "$editor")
echo "  plug-in window at $ex,$ey size ${ew}x$eh"
shot ardour-3-editor

# Our editor is the 856 x 328 child at the bottom of Ardour's plug-in window.
ox=$((ex + (ew - 856) / 2)) oy=$((ey + eh - 328))
echo "turning the Volume knob down with a drag, and Tuning up with the wheel"
xdotool mousemove $((ox + 760)) $((oy + 232)) mousedown 1
for step in 1 2 3 4 5 6; do xdotool mousemove $((ox + 760)) $((oy + 232 + step * 8)); sleep 0.1; done
shot ardour-4-knob-drag
xdotool mouseup 1
xdotool mousemove $((ox + 96)) $((oy + 112)) click 4 click 4
sleep 1
shot ardour-5-wheel

echo "picking the third program from the menu"
xdotool mousemove $((ox + 341)) $((oy + 120)) click 1
sleep 1
shot ardour-6-menu
for _ in 1 2 3 4 5 6 7; do xdotool key Down; done
xdotool key Return
sleep 1
shot ardour-7-program

echo "the space bar over the editor: Ardour's transport should roll"
xdotool mousemove $((ox + 600)) $((oy + 300)) click 1
xdotool key space
sleep 2
shot ardour-8-space-rolls
xdotool key space

echo "closing the plug-in window and opening it again"
# A double click on the strip's processor shows and hides Ardour's window, which
# opens and closes our editor (effEditOpen, effEditClose).
xdotool mousemove 322 187 click --repeat 2 --delay 80 1
sleep 2
shot ardour-9-closed
xdotool mousemove 322 187 click --repeat 2 --delay 80 1
sleep 3
shot ardour-10-reopened
echo "done: screenshots in $shots"
