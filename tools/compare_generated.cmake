# Runs a table generator and compares what it writes with the committed table, byte for byte.
#   -DGENERATE=command;args  the generator; its standard output is taken unless it writes OUT
#   -DOUT=file               where the generated table ends up
#   -DCOMMITTED=file         the table in the repository
file(REMOVE ${OUT})
execute_process(COMMAND ${GENERATE} RESULT_VARIABLE status OUTPUT_VARIABLE printed)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the generator failed (${status})")
endif()
if(NOT EXISTS ${OUT})
    file(WRITE ${OUT} "${printed}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT} ${COMMITTED} RESULT_VARIABLE differs)
if(differs)
    message(FATAL_ERROR "${COMMITTED} is not what its generator writes (see ${OUT}): "
                        "run the generator again, or mend it")
endif()
