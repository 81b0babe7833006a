# Sourced by scripts/test.d/80-debian-package.sh: the checks of an installed
# Quillora, wherever it was installed. Each prints what it found and exits the
# stage on a failure. Needs $work (a scratch folder) and $root (the sources).

fail() {
    echo "FAILED: $*" >&2
    exit 1
}

# The project's version as the build's cache has it.
project_version() {
    sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$1/CMakeCache.txt"
}

# The layout's files, sorted, for a prefix install ("usr/...") or, with
# per-user, mapped to the folders of one user's home.
expected_layout() {
    local mode=${1:-prefix}
    grep -v '^#' "$root/tests/packaging/expected-layout.txt" | if [ "$mode" = per-user ]; then
        sed -e 's|^usr/lib/vst/|.vst/|' -e 's|^usr/lib/lv2/|.lv2/|' \
            -e 's|^usr/bin/|.local/bin/|' -e 's|^usr/share/|.local/share/|'
    else
        cat
    fi | LC_ALL=C sort
}

# Files under a folder, relative to it, sorted.
files_under() {
    (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort)
}

same_files() {
    local what=$1 expected=$2 actual=$3
    if ! diff -u "$expected" "$actual" >"$work/layout.diff"; then
        cat "$work/layout.diff" >&2
        fail "$what does not hold exactly the layout"
    fi
    echo "  $what: exactly the layout ($(wc -l <"$actual") files)"
}

# The programs and files installed under the prefix $1 (/usr, or a throwaway
# root's usr): versions, the module they find, the demo rendered through it,
# the desktop entry and the man pages.
check_installed() {
    local prefix=$1 version=$2 tool out
    for tool in quillora quillora-render; do
        out=$("$prefix/bin/$tool" --version)
        [ "$out" = "$tool $version" ] || fail "$tool --version says '$out', not '$tool $version'"
    done
    echo "  quillora --version: $("$prefix/bin/quillora" --version)"

    out=$(cd "$work" && "$prefix/bin/quillora-render" -q -o "$work/demo-installed.wav")
    echo "$out" | sed 's/^/  quillora-render: /'
    grep -qx "module: $prefix/lib/vst/Quillora.so" <<<"$out" ||
        fail "quillora-render did not take the installed module"
    local tested="$root/build/linux"
    if [ -x "$tested/tools/quillora-render/quillora-render" ] && [ -f "$tested/module/Quillora.so" ]; then
        "$tested/tools/quillora-render/quillora-render" -q --module "$tested/module/Quillora.so" \
            -o "$work/demo-tested.wav" >/dev/null
        cmp -s "$work/demo-installed.wav" "$work/demo-tested.wav" ||
            fail "the installed module's demo differs from the tested build's"
        echo "  the demo through the installed module: bit for bit the tested build's"
    else
        echo "  (no build/linux to compare the demo with: the linux stage has not run)"
    fi

    check_player "$prefix"

    if [ -d "$prefix/lib/lv2/Quillora.lv2" ]; then
        if command -v lv2ls >/dev/null; then
            out=$(LV2_PATH="$prefix/lib/lv2" lv2ls)
            grep -qx 'urn:harrowmere:quillora' <<<"$out" || fail "lilv finds no Quillora in $prefix/lib/lv2"
            echo "  lv2ls finds urn:harrowmere:quillora in $prefix/lib/lv2"
        else
            echo "  (no lv2ls, from lilv-utils: the installed LV2 bundle is not looked up)"
        fi
    fi

    check_desktop_entry "$prefix/share/applications/quillora.desktop" /usr/bin/quillora

    for tool in quillora quillora-render; do
        check_man_page "$prefix/share/man/man1/$tool.1.gz" "$prefix/bin/$tool"
    done
}

# The desktop entry $1 validates and starts the program $2 by its full path,
# whether the desktop's PATH holds its folder or not.
check_desktop_entry() {
    local entry=$1 program=$2 exec
    desktop-file-validate "$entry" || fail "$entry does not validate"
    exec=$(desktop_entry_exec "$entry")
    [ "$exec" = "$program" ] || fail "$entry starts '$exec', not $program"
    echo "  desktop-file-validate: $entry passes; it starts $program"
}

# The program the Exec line names, its value's escapes, the quotes of the
# desktop entry format and %% undone (the entry passes no arguments).
desktop_entry_exec() {
    local value
    value=$(sed -n 's/^Exec=//p' "$1")
    value=${value//\\\\/\\}
    if [[ $value == \"*\" ]]; then
        value=${value:1:${#value}-2}
        value=$(sed -E 's/\\(.)/\1/g' <<<"$value")
    fi
    printf '%s\n' "${value//%%/%}"
}

# The installed player on a dummy JACK server of its own, without a window:
# it must take the installed module. Server and player are stopped by pid.
check_player() {
    local prefix=$1 server="quillora-package-$$" jackd_pid="" player_pid up=0 try
    # JACK keeps a few servers per machine: where other test runs hold them
    # all, wait for one to end, and say so rather than fail if none does.
    for try in $(seq 1 30); do
        jackd -r -n "$server" -d dummy -r 48000 -p 256 >"$work/jackd.log" 2>&1 &
        jackd_pid=$!
        for _ in $(seq 1 100); do
            if JACK_DEFAULT_SERVER="$server" "$prefix/bin/quillora" --list-ports >/dev/null 2>&1; then
                up=1
                break
            fi
            kill -0 "$jackd_pid" 2>/dev/null || break
            sleep 0.1
        done
        [ "$up" = 1 ] && break
        kill "$jackd_pid" 2>/dev/null || true
        wait "$jackd_pid" 2>/dev/null || true
        grep -q "Too many servers" "$work/jackd.log" || { cat "$work/jackd.log" >&2; fail "jackd -d dummy did not start"; }
        sleep 2
    done
    if [ "$up" = 0 ]; then
        echo "  (the player is not tried: other JACK servers hold every place on this machine)"
        return
    fi
    XDG_CONFIG_HOME="$work/config" JACK_DEFAULT_SERVER="$server" JACK_NO_START_SERVER=1 \
        "$prefix/bin/quillora" --no-gui --no-connect >"$work/player.log" 2>&1 &
    player_pid=$!
    for _ in $(seq 1 100); do
        grep -q "playing at" "$work/player.log" 2>/dev/null && break
        kill -0 "$player_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -INT "$player_pid" 2>/dev/null || true
    wait "$player_pid" 2>/dev/null || true
    kill "$jackd_pid" 2>/dev/null || true
    wait "$jackd_pid" 2>/dev/null || true
    sed 's/^/  quillora: /' "$work/player.log"
    grep -qx "module: $prefix/lib/vst/Quillora.so" "$work/player.log" ||
        fail "the player did not take the installed module"
}

# The options a program's --help lists: what its option lines start with.
help_options() {
    "$1" --help | grep -E '^ +-' | grep -oP -- '(?<![\w-])--?[a-zA-Z][-a-zA-Z]*' | LC_ALL=C sort -u
}

# The page renders without a warning and names every option --help lists.
check_man_page() {
    local page=$1 program=$2 text option missing=""
    text=$(LC_ALL=C MANWIDTH=200 man --warnings --nh --nj -l "$page" 2>"$work/man.err" | col -b)
    [ -s "$work/man.err" ] && { cat "$work/man.err" >&2; fail "man -l $page warns"; }
    for option in $(help_options "$program"); do
        grep -qE -- "(^|[^-a-zA-Z])$option([^-a-zA-Z]|\$)" <<<"$text" || missing+=" $option"
    done
    [ -z "$missing" ] || fail "$(basename "$page") lacks$missing"
    echo "  man -l $(basename "$page"): renders, names all $(help_options "$program" | wc -l)" \
        "options of --help"
}
