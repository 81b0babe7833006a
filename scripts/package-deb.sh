#!/usr/bin/env bash
# Builds the Debian package build/packages/quillora_<version>_amd64.deb: what
# an installation holds (the target "installation"), from a Release build
# without tests (preset package) with Debian's build flags, then debhelper
# over the same install rules as cmake --install, under /usr.
# Prints the package's path last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# Debian's flags (fortified calls, stack protector, read-only relocations,
# immediate binding); CMake reads no CPPFLAGS, so they join the compile flags.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CFLAGS)"
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
cmake --preset package -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
    -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
    -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" >/dev/null
# What the package holds and nothing else: a file the target misses is missing
# from the package, and the layout check of the package stage says so.
cmake --build --preset package -j "${QUILLORA_JOBS:-$(nproc)}" --target installation
# debhelper installs, strips, reads the dependencies off the binaries with
# dpkg-shlibdeps and packs, in the package tree CMake made.
mkdir -p build/packages
rm -f build/packages/quillora_*.deb
(cd build/package/debian-package && debian/rules binary)
ls "$root"/build/packages/quillora_*_amd64.deb
