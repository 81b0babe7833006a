# The Debian package quillora_<version>_amd64.deb, made by CPack from the same
# install rules as `cmake --install` under /usr (scripts/package-deb.sh runs
# it). Depends comes from dpkg-shlibdeps on the installed binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quillora)
set(CPACK_PACKAGE_VENDOR Harrowmere)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Harrowmere <packages@harrowmere.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sampled electric piano instrument (VST 2.4 plug-in)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "sampled electric piano instrument (VST 2.4 plug-in)
 Quillora is a sampled electric piano with 32 voices, 13 sound parameters,
 99 programs and an editor of its own. It comes as a VST 2.4 plug-in for the
 hosts that scan /usr/lib/vst, as the JACK player quillora, which plays it
 from MIDI or the computer keyboard without a host, and as quillora-render,
 which renders Standard MIDI Files through it into WAV files.")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The player needs a server, which no binary links.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "jackd2 | pipewire-jack")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
# Debian's changelog, which only the package carries, is added to the staged
# files before they are packed.
set(QUILLORA_DEB_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/debian/AddChangelog.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/AddChangelog.cmake @ONLY)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_BINARY_DIR}/AddChangelog.cmake)
include(CPack)
