#!/usr/bin/env bash
# Makes the README's pictures in docs/: the editor and its program menu, drawn
# by readme_pictures from the real editor on the headless back-end, and the
# player's window, a screenshot of quillora on an Xvfb display of its own (a
# dummy JACK server, a fresh saved state) with a chord held on the computer
# keyboard. Look at them before committing: readme_pictures_test checks that
# they are what the editor draws now. Run by hand; needs Xvfb, x11-utils,
# xdotool, imagemagick and jackd2.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
for tool in Xvfb xdotool xwininfo import convert jackd; do
    command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
cmake --preset linux >/dev/null
cmake --build --preset linux -j "${QUILLORA_JOBS:-$(nproc)}" --target readme_pictures readme_pictures_test quillora Quillora
build/linux/tests/readme/readme_pictures docs
echo "wrote docs/editor.png and docs/program-menu.png"

work=$(mktemp -d)
server="quillora-readme-$$"
jackd_pid="" player_pid=""
source scripts/lib/xvfb.sh
start_xvfb 150 199 1000x480x24
# Everything stopped by its pid, then the display (start_xvfb's own trap).
cleanup() {
    set +e
    for pid in $player_pid $jackd_pid; do
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    stop_xvfb
    rm -rf "$work"
}
trap cleanup EXIT

jackd -r -n "$server" -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
jackd_pid=$!
player=build/linux/tools/quillora-player/quillora
for _ in $(seq 1 100); do
    JACK_DEFAULT_SERVER="$server" "$player" --list-ports >/dev/null 2>&1 && break
    sleep 0.1
done
XDG_CONFIG_HOME="$work/config" JACK_DEFAULT_SERVER="$server" "$player" --no-connect \
    >"$work/player.log" 2>&1 &
player_pid=$!
client=""
for _ in $(seq 1 100); do
    client=$(xdotool search --name "Quillora" 2>/dev/null | head -n 1 || true)
    [ -n "$client" ] && break
    sleep 0.1
done
[ -n "$client" ] || { cat "$work/player.log" >&2; echo "no player window" >&2; exit 1; }
# Z, C and B held: C, E and G at the keyboard's start, velocity 100.
xdotool windowfocus --sync "$client"
sleep 0.5
xdotool keydown z keydown c keydown b
sleep 1
import -window "$client" "$work/player.png"
xdotool keyup z keyup c keyup b
convert "$work/player.png" -strip -define png:exclude-chunks=date,time PNG32:docs/player.png
echo "wrote docs/player.png ($(identify -format '%wx%h' docs/player.png)) of: $(head -n 2 "$work/player.log" | tr '\n' ' ')"
build/linux/tests/readme/readme_pictures_test --gtest_brief=1
