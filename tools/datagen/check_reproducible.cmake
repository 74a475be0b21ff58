# Makes the data file a second time from scratch (pictures, sounds, tune, packing) in a folder of
# its own and compares it byte for byte with the built one: the data file must depend on nothing
# but our sources. Run with -DARTGEN= -DAUDIOGEN= -DDAT= -DPASSWORD= -DPACK= -DBUILT= -DWORK=.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/art" "${WORK}/audio")
foreach(step "${ARTGEN};${WORK}/art" "${AUDIOGEN};${WORK}/audio")
    execute_process(COMMAND ${step} RESULT_VARIABLE result OUTPUT_QUIET)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${step} failed (${result})")
    endif()
endforeach()
execute_process(
    COMMAND ${CMAKE_COMMAND} -DDAT=${DAT} -DPASSWORD=${PASSWORD} -DART_DIR=${WORK}/art
            -DAUDIO_DIR=${WORK}/audio -DOUT=${WORK}/image1.dat -P ${PACK}
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "packing failed (${result})")
endif()
file(SHA256 "${BUILT}" built_digest)
file(SHA256 "${WORK}/image1.dat" again_digest)
if(NOT built_digest STREQUAL again_digest)
    message(FATAL_ERROR "a second make of the data file differs: ${built_digest} vs ${again_digest}")
endif()
message(STATUS "same bytes: ${built_digest}")
file(REMOVE_RECURSE "${WORK}")
