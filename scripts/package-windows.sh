#!/usr/bin/env bash
# Builds the Windows installer build/packages/Quillora-<version>-win64-setup.exe
# with NSIS (packaging/windows/Quillora.nsi): Quillora.dll from a Windows cross
# build (the preset windows-package, a Release build without tests, or the
# build tree QUILLORA_WINDOWS_BUILD names) and the licence notes made there.
# Prints the installer's path last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build="${QUILLORA_WINDOWS_BUILD:-}"
if [ -z "$build" ]; then
    cmake --preset windows-package >/dev/null
    cmake --build --preset windows-package -j "${QUILLORA_JOBS:-$(nproc)}" --target Quillora
    build=build/windows-package
fi
build=$(cd "$build" && pwd)
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -f "$build/module/Quillora.dll" ] || { echo "no $build/module/Quillora.dll" >&2; exit 1; }
out="$root/build/packages"
mkdir -p "$out"
# Notepad of old reads only CRLF lines.
notes=$(mktemp)
trap 'rm -f "$notes"' EXIT
sed 's/$/\r/' "$build/packaging/copyright" >"$notes"
installer="$out/Quillora-$version-win64-setup.exe"
makensis -V2 -DVERSION="$version" -DMODULE="$build/module/Quillora.dll" -DNOTES="$notes" \
    -DOUTFILE="$installer" packaging/windows/Quillora.nsi
echo "$installer"
