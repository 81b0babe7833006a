# Runs samplegen into a scratch file and compares it byte for byte with the
# committed table. Arguments: -DSAMPLEGEN= -DOUTPUT= -DCOMMITTED=
execute_process(COMMAND "${SAMPLEGEN}" "${OUTPUT}" RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
    message(FATAL_ERROR "samplegen failed (${rc})")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${OUTPUT}" "${COMMITTED}"
                RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    message(FATAL_ERROR "regenerated table differs from ${COMMITTED}; run samplegen and commit")
endif()
file(REMOVE "${OUTPUT}")
