# quillora_embed(<target> <symbol> <file>): links the bytes of <file> into
# <target> as `extern "C" const unsigned char <symbol>[]` and `<symbol>_end[]`,
# read-only and not exported. The data are taken at build time, never at run time.
function(quillora_embed target symbol file)
    get_filename_component(abs "${file}" ABSOLUTE)
    set(out "${CMAKE_CURRENT_BINARY_DIR}/embed_${symbol}.S")
    if(WIN32)
        set(section ".section .rdata,\"dr\"")
        set(hide "")
    else()
        set(section ".section .rodata")
        set(hide ".hidden ${symbol}\n.hidden ${symbol}_end\n")
    endif()
    set(nostack "")
    if(NOT WIN32)
        set(nostack ".section .note.GNU-stack,\"\",@progbits\n")
    endif()
    file(WRITE "${out}.in"
        "${section}\n.global ${symbol}\n.global ${symbol}_end\n${hide}.balign 16\n"
        "${symbol}:\n.incbin \"${abs}\"\n${symbol}_end:\n.byte 0\n${nostack}")
    configure_file("${out}.in" "${out}" COPYONLY)
    set_source_files_properties("${out}" PROPERTIES OBJECT_DEPENDS "${abs}")
    target_sources(${target} PRIVATE "${out}")
endfunction()
