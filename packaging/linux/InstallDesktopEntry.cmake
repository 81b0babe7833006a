# Run by cmake --install: installs the player's desktop entry with Exec naming
# the installed player by its full path, since desktops look programs up on
# their own PATH, which need not hold the prefix's bin or ~/.local/bin (a menu
# entry whose program is not found is left out without a word). Needs
# quillora_desktop_entry (the entry's source) and quillora_desktop_staged
# (where the entry with its Exec is written before it is installed).
set(exec "${CMAKE_INSTALL_PREFIX}/${quillora_install_bindir}/quillora")
string(REPLACE "%" "%%" exec "${exec}")
if(NOT exec MATCHES "^[-A-Za-z0-9/._+]+$")
    # Quoted as the desktop entry format asks: \ " ` $ escaped inside the
    # quotes, then every backslash doubled for the value's own escapes.
    foreach(char "\\" "\"" "`" "$")
        string(REPLACE "${char}" "\\${char}" exec "${exec}")
    endforeach()
    string(REPLACE "\\" "\\\\" exec "${exec}")
    set(exec "\"${exec}\"")
endif()
file(READ "${quillora_desktop_entry}" entry)
string(REPLACE "\nExec=quillora\n" "\nExec=${exec}\n" entry "${entry}")
file(WRITE "${quillora_desktop_staged}" "${entry}")
file(INSTALL DESTINATION "${CMAKE_INSTALL_PREFIX}/${quillora_install_datadir}/applications"
    TYPE FILE FILES "${quillora_desktop_staged}")
