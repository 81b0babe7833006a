# Sourced by the stages that need a display: start_xvfb FIRST LAST [SCREEN]
# starts Xvfb (screen 1280x1024x24 unless SCREEN says otherwise) on the first
# display number from FIRST to LAST that nobody uses, exports DISPLAY, and
# stops that Xvfb by its process id ($xvfb) when the stage exits. A caller
# that sets an EXIT trap of its own calls stop_xvfb from it.
start_xvfb() {
    local n
    display=""
    for n in $(seq "$1" "$2"); do
        if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
            display=":$n"
            break
        fi
    done
    [ -n "$display" ] || { echo "no free X display number" >&2; exit 1; }

    Xvfb "$display" -screen 0 "${3:-1280x1024x24}" -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap stop_xvfb EXIT
    export DISPLAY="$display"
    for _ in $(seq 1 100); do
        xdpyinfo >/dev/null 2>&1 && break
        sleep 0.1
    done
    xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start on $display" >&2; exit 1; }
}

stop_xvfb() {
    kill "$xvfb" 2>/dev/null
    wait "$xvfb" 2>/dev/null || true
}
