# The Debian package and the install layout. scripts/package-deb.sh builds the
# package from what the target "installation" builds in a build without tests
# (preset package), and the rest of that build, the benchmarks, builds too;
# lintian finds no error in it; the package, cmake --install with a prefix and
# cmake --install without one (for one user) hold exactly the layout of
# tests/packaging/expected-layout.txt. Installed with dpkg into a throwaway
# root (with apt-get into the system when QUILLORA_SYSTEM_INSTALL=1), the
# programs say the project's version and take the installed module (the
# player on a dummy JACK server of its own), the demo rendered through it is
# bit for bit the tested build's, the desktop entry passes desktop-file-validate
# and the man pages render and name every option of --help. Removed, nothing
# of the package is left.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
source tests/packaging/checks.sh
work=$(mktemp -d "${TMPDIR:-/tmp}/quillora-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
build=build/package

# Its output shown only when it fails: a build error is on standard output.
out=$(scripts/package-deb.sh) || { echo "$out"; fail "scripts/package-deb.sh failed"; }
deb=$(tail -n 1 <<<"$out")
version=$(project_version "$build")
[ "$(basename "$deb")" = "quillora_${version}_amd64.deb" ] || fail "the package is $deb"
echo "built $deb, from a build without tests"
# The package took only what the target "installation" builds; the rest of
# the tree (the benchmarks) must build without the tests too.
cmake --build "$build" -j "${QUILLORA_JOBS:-$(nproc)}" >"$work/build.log" 2>&1 ||
    { cat "$work/build.log" >&2; fail "the build without tests does not build whole"; }
echo "  the rest of that build (benchmarks) builds without the tests"

echo "lintian:"
lintian --fail-on error --pedantic --display-info "$deb" 2>&1 | grep -v 'root privileges' |
    sed 's/^/  /' || true
lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian reports errors"
echo "  no errors"

echo "layout:"
expected_layout >"$work/expected"
{ cat "$work/expected"; echo usr/share/doc/quillora/changelog.gz; } | LC_ALL=C sort >"$work/expected-deb"
dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort \
    >"$work/deb"
same_files "dpkg-deb --contents" "$work/expected-deb" "$work/deb"
cmake --install "$build" --prefix "$work/prefix/usr" >/dev/null
files_under "$work/prefix" >"$work/prefix.txt"
same_files "cmake --install --prefix P" "$work/expected" "$work/prefix.txt"
check_desktop_entry "$work/prefix/usr/share/applications/quillora.desktop" "$work/prefix/usr/bin/quillora"
# A home whose path the desktop entry has to quote.
home="$work/home of Zoë \$USER"
mkdir -p "$home"
HOME="$home" cmake --install "$build" >/dev/null
files_under "$home" >"$work/home.txt"
expected_layout per-user >"$work/expected-home"
same_files "cmake --install without a prefix" "$work/expected-home" "$work/home.txt"
check_desktop_entry "$home/.local/share/applications/quillora.desktop" "$home/.local/bin/quillora"

if [ "${QUILLORA_SYSTEM_INSTALL:-0}" = 1 ]; then
    echo "apt-get install $deb:"
    [ -d /usr/lib/vst ] && had_vst_dir=1 || had_vst_dir=0
    apt-get install -y -qq -o DPkg::Lock::Timeout=300 "$deb" >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log" >&2; fail "apt-get install failed"; }
    check_installed /usr "$version"
    apt-get remove -y -qq -o DPkg::Lock::Timeout=300 quillora >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log" >&2; fail "apt-get remove failed"; }
    left=$(while read -r f; do if [ -e "/$f" ]; then echo "/$f"; fi; done <"$work/deb")
    [ "$had_vst_dir" = 1 ] || [ ! -e /usr/lib/vst ] || left+=" /usr/lib/vst"
    [ -z "$left" ] || fail "apt-get remove left $left"
    if dpkg-query -W -f='${Status}' quillora 2>/dev/null | grep -q "ok installed"; then
        fail "dpkg still has quillora installed"
    fi
    echo "  apt-get remove quillora: nothing of it is left"
else
    # Whether apt would take it here, without installing anything.
    apt-get install -s -qq "$deb" >"$work/apt.log" 2>&1 ||
        { cat "$work/apt.log" >&2; fail "apt-get would not install the package"; }
    echo "dpkg -i into a throwaway root (QUILLORA_SYSTEM_INSTALL=1 installs it with apt-get):"
    target="$work/root"
    mkdir -p "$target/var/lib/dpkg/info" "$target/var/lib/dpkg/updates"
    touch "$target/var/lib/dpkg/status" "$target/var/lib/dpkg/available"
    # Its dependencies are the system's, which the root's database does not
    # list. Not root: fakeroot takes the files' owners.
    as_root=()
    [ "$(id -u)" = 0 ] || as_root=(fakeroot)
    "${as_root[@]}" dpkg --root="$target" --force-depends -i "$deb" >"$work/dpkg.log" 2>&1 ||
        { cat "$work/dpkg.log" >&2; fail "dpkg -i failed"; }
    check_installed "$target/usr" "$version"
    "${as_root[@]}" dpkg --root="$target" --purge quillora >"$work/dpkg.log" 2>&1 ||
        { cat "$work/dpkg.log" >&2; fail "dpkg --purge failed"; }
    left=$(cd "$target" && find . -mindepth 1 -not -path './var' -not -path './var/lib' \
        -not -path './var/lib/dpkg*')
    [ -z "$left" ] || fail "dpkg --purge left: $left"
    echo "  dpkg --purge quillora: nothing of it is left"
fi
