# Cross build for 64-bit ARM Linux with Debian's cross compiler, against the
# arm64 libraries of the multiarch system (dpkg --add-architecture arm64). The
# tests run under qemu-user, which finds the arm64 loader and libraries where
# the multiarch packages put them; a -L prefix is not given (with the cross
# toolchain's own root there, a program that forks hangs).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_ASM_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
# There is no aarch64-linux-gnu-pkg-config: the host's pkg-config reads the
# arm64 .pc files only. Headers are shared between the architectures.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
find_program(QEMU_AARCH64 qemu-aarch64)
if(QEMU_AARCH64)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${QEMU_AARCH64})
endif()
