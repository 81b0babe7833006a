# Where `cmake --install` puts things. With a prefix (given when configuring
# or installing, or by a package build through DESTDIR): the usual places
# under it, lib/vst, lib/lv2, bin and share. Without one: for the user who
# runs it, in the folders Linux hosts and desktops look in: ~/.vst, ~/.lv2,
# ~/.local/bin and ~/.local/share.
#
# `cmake --install DIR --prefix P` decides only when installing, so the choice
# is made by the install script itself: every install rule names its
# destination by one of these variables, which the script resolves, relative
# to the prefix it settled on.
#   QUILLORA_INSTALL_VSTDIR   the VST 2 module
#   QUILLORA_INSTALL_LV2DIR   the folder that holds the LV2 bundle
#   QUILLORA_INSTALL_BINDIR   the programs
#   QUILLORA_INSTALL_DATADIR  share: man pages, desktop entry, icons
#   QUILLORA_INSTALL_DOCDIR   the licence notes
# Windows builds always install under the prefix; their users get the installer.

# Without a prefix given when configuring, the prefix becomes a path no one
# types, so that at install time it stands for "no prefix given" and an
# explicit `--prefix /usr/local` still means /usr/local.
if(CMAKE_INSTALL_PREFIX_INITIALIZED_TO_DEFAULT AND NOT WIN32)
    set(CMAKE_INSTALL_PREFIX "${CMAKE_BINARY_DIR}/no-prefix-given"
        CACHE PATH "Install prefix; left unset, cmake --install installs for the user" FORCE)
    set(QUILLORA_UNCHOSEN_PREFIX "${CMAKE_INSTALL_PREFIX}" CACHE INTERNAL "")
endif()

install(CODE "
    if(CMAKE_INSTALL_PREFIX STREQUAL \"${QUILLORA_UNCHOSEN_PREFIX}\" AND \"\$ENV{DESTDIR}\" STREQUAL \"\"
       AND DEFINED ENV{HOME} AND NOT \"\$ENV{HOME}\" STREQUAL \"\")
        set(CMAKE_INSTALL_PREFIX \"\$ENV{HOME}\")
        set(quillora_install_vstdir .vst)
        set(quillora_install_lv2dir .lv2)
        set(quillora_install_bindir .local/bin)
        set(quillora_install_datadir .local/share)
        message(STATUS \"No prefix given: installing for this user under \$ENV{HOME}\")
    else()
        set(quillora_install_vstdir lib/vst)
        set(quillora_install_lv2dir lib/lv2)
        set(quillora_install_bindir bin)
        set(quillora_install_datadir share)
    endif()
    set(quillora_install_docdir \${quillora_install_datadir}/doc/quillora)
" ALL_COMPONENTS)

foreach(kind VSTDIR LV2DIR BINDIR DATADIR DOCDIR)
    string(TOLOWER ${kind} lower)
    set(QUILLORA_INSTALL_${kind} "\${quillora_install_${lower}}")
endforeach()

# Folders made by installing are 0755 whatever the umask (a package's must be).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
