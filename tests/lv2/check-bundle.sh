#!/bin/bash
# The bundle's Turtle parses (serdi), keeps to the LV2 vocabularies as
# Debian's lv2-dev defines them (lv2_validate: every class and property
# defined, values in range), and lilv reports what a host needs (lv2info):
# the ports in order with names, symbols, range and defaults, the 99 presets
# by number and name, and the X11 UI with its binary.
# check-bundle.sh LV2_PATH
set -euo pipefail
path=$(cd "$1" && pwd)
bundle="$path/Quillora.lv2"
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

for ttl in "$bundle"/*.ttl; do
    serdi -i turtle -o ntriples "$ttl" > /dev/null || fail "serdi cannot parse $ttl"
done

validation=$(lv2_validate "$bundle"/*.ttl 2>&1) ||
    fail "lv2_validate: $(grep -A3 '^error' <<<"$validation" | head -40)"

info=$(LV2_PATH="$path" lv2info urn:harrowmere:quillora 2>&1) || fail "lv2info: $info"
grep -q "Binary: *file://$bundle/Quillora-dsp.so" <<<"$info" || fail "no DSP binary"
grep -q "Class: *http://lv2plug.in/ns/extensions/ui#X11UI" <<<"$info" || fail "no X11 UI"
grep -q "Binary: file://$bundle/Quillora-ui.so" <<<"$info" || fail "no UI binary"
grep -q "state#interface" <<<"$info" || fail "no state interface"

# Port index, symbol, name, default (program 0, Orvella), for every port.
expected="0 control Control -
1 out_left Left -
2 out_right Right -
3 hardness Hardness 0.500000
4 treble Treble 0.500000
5 decay Decay 0.500000
6 release Release 0.500000
7 modrate ModRate 0.650000
8 modamt ModAmt 0.500000
9 overdrv Overdrv 0.000000
10 velsens VelSens 0.250000
11 tuning Tuning 0.500000
12 random Random 0.146000
13 maxpoly MaxPoly 0.500000
14 stereo Stereo 0.500000
15 volume Volume 1.000000
16 notify Notify -"
ports=$(awk '
    /^\tPort [0-9]+:/ { if (n != "") print n, s, m, d; sub(":", "", $2); n = $2; s = m = ""; d = "-"; lo = hi = "" }
    /^\t\tSymbol:/ { s = $2 }
    /^\t\tName:/ { m = $2 }
    /^\t\tDefault:/ { d = $2 }
    /^\t\tMinimum:/ { if ($2 != "0.000000") print "range", n, $2 }
    /^\t\tMaximum:/ { if ($2 != "1.000000") print "range", n, $2 }
    END { print n, s, m, d }' <<<"$info")
[ "$ports" = "$expected" ] || fail "ports differ:
$(diff <(echo "$expected") <(echo "$ports"))"

presets=$(sed -n '/^\tPresets:/,/^\t[A-Z]/p' <<<"$info" | grep -E '^[[:space:]]+[0-9]{2} ' | sed 's/^[[:space:]]*//' | sort)
[ "$(wc -l <<<"$presets")" -eq 99 ] || fail "$(wc -l <<<"$presets") presets, not 99"
for label in "01 Orvella" "02 Bright" "03 Mellow" "04 Autopan" "05 Tremolo" "06 Empty" "99 Empty"; do
    grep -qx "$label" <<<"$presets" || fail "no preset \"$label\""
done

[ "$failed" -eq 0 ] && echo "Quillora.lv2: Turtle parses and validates; lv2info lists 17 ports, 99 presets and the X11 UI"
exit "$failed"
