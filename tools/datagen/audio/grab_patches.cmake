# Runs pat2dat and fails when a patch the tune plays is missing: a silent instrument would
# otherwise only show when someone listens to the game.
# Usage: cmake -DPAT2DAT=pat2dat -DINDEX=default.cfg -DTUNE=music.mid -DOUT=patches.dat
#              -P grab_patches.cmake
cmake_minimum_required(VERSION 3.16)
file(REMOVE "${OUT}")
execute_process(
    COMMAND "${PAT2DAT}" -o "${OUT}" "${INDEX}" "${TUNE}"
    OUTPUT_VARIABLE log
    ERROR_VARIABLE log
    RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR log MATCHES "can't find" OR NOT EXISTS "${OUT}")
    file(REMOVE "${OUT}")
    message(FATAL_ERROR "pat2dat could not make ${OUT}:\n${log}")
endif()
