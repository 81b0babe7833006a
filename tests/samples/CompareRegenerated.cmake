# Runs a generator into a scratch file and compares it byte for byte with the
# committed file. Arguments: -DGENERATOR= -DOUTPUT= -DCOMMITTED=
get_filename_component(name "${GENERATOR}" NAME)
execute_process(COMMAND "${GENERATOR}" "${OUTPUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${name} failed (${rc})")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT}" "${COMMITTED}"
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    message(FATAL_ERROR "regenerated file differs from ${COMMITTED}; run ${name} and commit")
endif()
file(REMOVE "${OUTPUT}")
