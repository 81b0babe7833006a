# quillora_add_test(<name> SOURCES ... LIBS ...): one GoogleTest executable,
# registered with ctest. Cross builds run it through the emulator (Wine). On
# Linux every test program finds stand-ins for the dialog programs first on
# its search path (tests/support/StandInDialogs.cpp).
if(QUILLORA_BUILD_TESTS)
    if(CMAKE_CROSSCOMPILING)
        # Debian ships GoogleTest as source; build it with the cross compiler.
        set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
        set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
        add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
        if(NOT TARGET GTest::gtest_main)
            add_library(GTest::gtest_main ALIAS gtest_main)
        endif()
        if(NOT TARGET GTest::gmock)
            add_library(GTest::gmock ALIAS gmock)
        endif()
    else()
        find_package(GTest REQUIRED)
    endif()
endif()

# Test programs made without quillora_add_test call this themselves.
function(quillora_use_stand_in_dialogs name)
    if(NOT WIN32)
        target_link_libraries(${name} PRIVATE quillora_stand_in_dialogs)
    endif()
endfunction()

function(quillora_add_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock quillora_warnings)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
    quillora_use_stand_in_dialogs(${name})
    add_test(NAME ${name} COMMAND ${name})
    if(T_TIMEOUT)
        set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
    else()
        set_tests_properties(${name} PROPERTIES TIMEOUT 300)
    endif()
endfunction()

# quillora_test_locale(<test> <locale>): builds the UTF-8 form of a glibc
# locale (de_DE, tr_TR, ...) into the build tree and points <test> at it
# through LOCPATH, so locale tests need no system change. Linux only; does
# nothing where the locale sources are not installed (the test then skips).
function(quillora_test_locale test locale)
    if(WIN32)
        return()
    endif()
    find_program(QUILLORA_LOCALEDEF localedef)
    if(NOT QUILLORA_LOCALEDEF OR NOT EXISTS /usr/share/i18n/locales/${locale})
        return()
    endif()
    set(locale_dir ${CMAKE_CURRENT_BINARY_DIR}/locale)
    set(stamp ${locale_dir}/${locale}.UTF-8/LC_CTYPE)
    if(NOT TARGET ${test}_${locale}_locale)
        add_custom_command(OUTPUT ${stamp}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${locale_dir}
            COMMAND ${QUILLORA_LOCALEDEF} -i ${locale} -f UTF-8 ${locale_dir}/${locale}.UTF-8 || true
            VERBATIM)
        add_custom_target(${test}_${locale}_locale ALL DEPENDS ${stamp})
    endif()
    set_tests_properties(${test} PROPERTIES ENVIRONMENT LOCPATH=${locale_dir})
endfunction()
