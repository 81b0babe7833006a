# Sourced by the stages that run Windows programs: start_wine exports
# WINEDEBUG and WINEPREFIX (build/wineprefix unless set), makes the prefix
# when there is none, and ends the stage's Wine session with the stage, not
# some time after it.
start_wine() {
    export WINEDEBUG=-all
    export WINEPREFIX="${WINEPREFIX:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)/build/wineprefix}"
    trap 'timeout 30 wineserver -w || wineserver -k || true' EXIT
    if [ ! -d "$WINEPREFIX" ]; then
        wineboot --init >/dev/null 2>&1 || true
        wineserver -w || true
    fi
}
