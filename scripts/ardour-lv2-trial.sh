#!/usr/bin/env bash
# Tries the built Quillora.lv2 in Ardour 7 without its window (ardour7-lua,
# Debian's ardour, on its dummy audio back-end): Quillora on a MIDI track fed
# by a small note generator of ours; a session whose program is edited
# through the plug-in's ports, rendered (Ardour's export) and saved; the
# session loaded again and rendered; and, for contrast, the factory program
# rendered in a session of its own. The edit must be back after the reload:
# the two renders of the edited program are equal bit for bit, they differ
# from the factory's, and the plug-in's saved state holds the edited program.
# A manual trial, not a CI stage. Everything it makes lives under
# build/ardour-lv2 (a HOME of its own); its output goes to stdout.
# Needs: ardour (Debian), sox; Quillora.lv2 built (the linux preset).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bundles="${QUILLORA_LV2_PATH:-$root/build/linux/lv2-bundles}"
work="$root/build/ardour-lv2"
[ -f "$bundles/Quillora.lv2/manifest.ttl" ] ||
    { echo "missing $bundles/Quillora.lv2: build the linux preset first" >&2; exit 1; }
for tool in ardour7-lua sox cmp; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

rm -rf "$work"
mkdir -p "$work/home/.config/ardour7/scripts" "$work/out"
export HOME="$work/home"
export LV2_PATH="$bundles"
touch "$HOME/.config/ardour7/.a7" # no first-run wizard

# Five keys struck every half second, by the transport's position, so that
# every render hears the same notes at the same frames.
cat >"$HOME/.config/ardour7/scripts/quillora_trial_notes.lua" <<'LUA'
ardour {
    ["type"] = "dsp",
    name = "Quillora Trial Notes",
    category = "Utility",
    license = "MIT",
    description = [[A chord every half second by the transport's position.]]
}

function dsp_ioconfig ()
    return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } }
end

local period = 24000
local keys = { 48, 55, 60, 64, 67 }

function dsp_run (_, _, n_samples)
    if not Session:transport_rolling () then return end
    local cnt = 1
    local start = Session:transport_sample ()
    for offset = 0, n_samples - 1 do
        local phase = (start + offset) % period
        if phase == 0 or phase == period / 2 then
            local on = phase == 0
            for _, k in ipairs (keys) do
                midiout[cnt] = { time = offset + 1, data = { on and 0x90 or 0x80, k, on and 90 or 0 } }
                cnt = cnt + 1
            end
        end
    end
end
LUA

# What the session scripts share.
cat >"$work/common.lua" <<LUA
function render(s, name)
    local e = s:simple_export()
    e:set_name(name)
    e:set_folder("$work/out")
    e:set_range(0, 48000 * 2)
    e:set_preset("75969a1c-3133-4694-864b-a1fa50e43348") -- WAV at the session rate
    print("render", name, e:run_export() and "done" or "FAILED")
end
function quillora(s)
    local track = s:route_by_name("Piano")
    assert(not track:isnil(), "no track Piano")
    for i = 0, 3 do
        local p = track:nth_plugin(i)
        if not p:isnil() and p:display_name() == "Quillora" then return p end
    end
    error("no Quillora on the track")
end
function show(p, what)
    -- Control inputs in parameter order: 1 Treble, 12 Volume.
    local treble = ARDOUR.LuaAPI.get_processor_param(p, 1)
    local volume = ARDOUR.LuaAPI.get_processor_param(p, 12)
    print(what, string.format("Treble %.4f Volume %.4f", treble, volume))
end
function newSession(path)
    AudioEngine:set_backend("None (Dummy)", "", "")
    local s = create_session(path, "quillora", 48000)
    assert(s, "no session")
    local pi = ARDOUR.LuaAPI.new_plugin_info("urn:harrowmere:quillora", ARDOUR.PluginType.LV2)
    assert(not pi:isnil(), "Ardour does not know Quillora.lv2")
    local tl = s:new_midi_track(ARDOUR.ChanCount(ARDOUR.DataType("midi"), 1),
        ARDOUR.ChanCount(ARDOUR.DataType("audio"), 2), true, pi, nil, nil, 1, "Piano",
        ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true, false)
    local track = tl:front()
    local notes = ARDOUR.LuaAPI.new_luaproc(s, "Quillora Trial Notes")
    assert(not notes:isnil(), "no note generator")
    track:add_processor_by_index(notes, 0, nil, true)
    print("track", track:name(), "plugins", track:nth_plugin(0):display_name(),
          track:nth_plugin(1):display_name())
    return s
end
LUA

cat >"$work/make-session.lua" <<LUA
dofile("$work/common.lua")
local s = newSession("$work/session")
local q = quillora(s)
show(q, "factory program")
-- The edit: Treble up, Volume down, through the host's ports.
ARDOUR.LuaAPI.set_processor_param(q, 1, 0.95)
ARDOUR.LuaAPI.set_processor_param(q, 12, 0.6)
show(q, "edited program")
render(s, "edited")
s:save_state("", false, false, false, false, false)
print("saved", s:path())
close_session()
LUA

cat >"$work/reload-session.lua" <<LUA
dofile("$work/common.lua")
AudioEngine:set_backend("None (Dummy)", "", "")
local s = load_session("$work/session", "quillora")
assert(s, "the session did not load")
show(quillora(s), "after reload")
render(s, "reloaded")
close_session()
LUA

cat >"$work/factory-session.lua" <<LUA
dofile("$work/common.lua")
local s = newSession("$work/factory-session")
show(quillora(s), "factory program")
render(s, "factory")
close_session()
LUA

run() {
    timeout 180 ardour7-lua "$1" >"$1.log" 2>&1 ||
        { cat "$1.log"; echo "ardour7-lua failed on $1" >&2; exit 1; }
    grep -E "^(track|render|saved|factory|edited|after)|rror" "$1.log" | grep -v "Ignored format" || true
}
echo "== a session with Quillora.lv2 on a MIDI track, its program edited, rendered, saved"
run "$work/make-session.lua"
echo "== the session loaded again and rendered"
run "$work/reload-session.lua"
echo "== the factory program rendered in a session of its own"
run "$work/factory-session.lua"

echo "== the renders (2 s each)"
for name in factory edited reloaded; do
    printf '%-9s RMS %s\n' "$name" \
        "$(sox "$work/out/$name.wav" -n stat 2>&1 | awk '/RMS +amplitude/ {print $3}')"
done
state=$(find "$work/session/plugins" -name 'state.ttl' -print -quit)
echo "plug-in state saved by Ardour: ${state#"$work/"}"
echo "its program 1: $(grep -a -m1 'Orvella' "$state" | tr -d '\r')"
failed=0
if cmp -s "$work/out/factory.wav" "$work/out/edited.wav"; then
    echo "FAIL: the edit changed nothing"
    failed=1
fi
if cmp -s "$work/out/edited.wav" "$work/out/reloaded.wav"; then
    echo "the render after the reload equals the edited render bit for bit"
else
    echo "FAIL: the render after the reload differs from the edited one"
    failed=1
fi
grep -aq '0.5 0.95 0.5 0.5 0.65 0.5 0 0.25 0.5 0.146 0.5 0.5 0.6 Orvella' "$state" ||
    { echo "FAIL: the saved state does not hold the edited program"; failed=1; }
exit "$failed"
