#!/bin/bash
# The renderer's progress bar in a real terminal (tmux), 40 and then 120
# columns wide: a single line that never wraps and follows the resize, with
# the position in the music and the times; Ctrl-C clears it. Bounded in time.
# Usage: progress-bar-tmux.sh QUILLORA-RENDER
set -euo pipefail
tool=$1
if ! command -v tmux >/dev/null; then
    echo "tmux is not installed (scripts/packages.d lists it)"
    exit 77
fi
work=$(mktemp -d)
socket=quillora-progress-$$
server=
cleanup() {
    if [ -n "$server" ]; then kill "$server" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

# One note held for twenty minutes (format 0, 480 ticks a quarter at 120
# bpm): a render that lasts some seconds at one frame per block.
printf 'MThd\0\0\0\6\0\0\0\1\1\340MTrk\0\0\0\016\0\220\074\144\306\250\0\200\074\0\0\377\057\0' \
    >"$work/held.mid"

tmux -L "$socket" -f /dev/null new-session -d -s bar -x 40 -y 8 \
    "'$tool' --block 1 -o '$work/held.wav' '$work/held.mid'; echo EXIT=\$?; sleep 60"
server=$(tmux -L "$socket" display-message -p '#{pid}')

screen() { tmux -L "$socket" capture-pane -p -t bar; }
fail() {
    echo "FAIL: $1"
    screen | cat -A
    exit 1
}
# Waits up to 10 s for the screen to match.
waitFor() {
    for _ in $(seq 100); do
        if screen | grep -q -- "$1"; then return 0; fi
        sleep 0.1
    done
    fail "no '$1' on the screen"
}
# Exactly one non-empty line, the bar, within the width.
checkBar() {
    local columns=$1 lines
    sleep 0.5
    lines=$(screen | grep -c .) || true
    [ "$lines" = 1 ] || fail "$lines lines at $columns columns"
    local bar
    bar=$(screen | grep .)
    [ "${#bar}" -le $((columns - 3)) ] || fail "${#bar} characters at $columns columns"
    [[ "$bar" == *%* && "$bar" == *:*/*:* ]] || fail "no percentage or position: $bar"
    echo "at $columns columns (${#bar} characters):"
    echo "$bar"
}

waitFor '%'
checkBar 40
tmux -L "$socket" resize-window -t bar -x 120 -y 8
checkBar 120
bar=$(screen | grep .)
[ "${#bar}" -gt 80 ] || fail "the bar did not grow to the new width: $bar"
[[ "$bar" == *elapsed* && "$bar" == *left* ]] || fail "no times at 120 columns: $bar"

tmux -L "$socket" send-keys -t bar C-c
waitFor 'EXIT='
final=$(screen | grep .)
# The terminal echoes ^C when it sends the signal; under load that echo can
# come after the tool has cleared its line, and is not the tool's to clear.
final=${final#^C}
expected=$'quillora-render: interrupted; nothing written\nEXIT=1'
[ "$final" = "$expected" ] || fail "after Ctrl-C the screen holds: $final"
[ ! -e "$work/held.wav" ] || fail "an interrupted render left a file"
echo "after Ctrl-C:"
echo "$final"
echo "1 passed, 0 failed"
