# Packs the generated pictures, palette, font, sounds and tune into the game's data file, in the
# order the game reads them by position. Run with -DDAT= -DPASSWORD= -DART_DIR= -DAUDIO_DIR=
# -DOUT=. Writes a temporary file first so an interrupted pack never leaves a half data file.

set(objects
    "SAMP|${AUDIO_DIR}/explosion.wav"    # 0
    "BMP|${ART_DIR}/sheet.bmp"           # 1 sprite sheet
    "BMP|${ART_DIR}/strip.bmp"           # 2 strip picture
    "SAMP|${AUDIO_DIR}/respawn.wav"      # 3
    "SAMP|${AUDIO_DIR}/enemy_fire.wav"   # 4
    "SAMP|${AUDIO_DIR}/charge_full.wav"  # 5
    "MIDI|${AUDIO_DIR}/music.mid"        # 6
    "PAL|${ART_DIR}/palette.bmp"         # 7
    "BMP|${ART_DIR}/panic.bmp"           # 8 panic picture
    "FONT|${ART_DIR}/font.bmp"           # 9 text font
    "SAMP|${AUDIO_DIR}/shot.wav"         # 10
    "SAMP|${AUDIO_DIR}/bonus.wav"        # 11
    "SAMP|${AUDIO_DIR}/wave.wav")        # 12

set(tmp "${OUT}.part.dat")
file(REMOVE "${tmp}")
foreach(object IN LISTS objects)
    string(REPLACE "|" ";" object "${object}")
    list(GET object 0 type)
    list(GET object 1 file)
    # -n0 keeps the order of adding; -s2 leaves out names, dates and the grabber's info object.
    # The packer copies palettes from memory it never clears: MALLOC_PERTURB_ makes that memory
    # zero, so two packs of the same files give the same bytes.
    set(depth)
    if(type STREQUAL "BMP")
        set(depth -bpp 8) # keep the palette indices exactly as drawn
    endif()
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env MALLOC_PERTURB_=255
                ${DAT} -a -n0 -s2 ${depth} -t ${type} -007 ${PASSWORD} "${tmp}" "${file}"
        RESULT_VARIABLE result
        OUTPUT_QUIET)
    if(NOT result EQUAL 0)
        file(REMOVE "${tmp}")
        message(FATAL_ERROR "dat could not add ${file} (${result})")
    endif()
endforeach()
file(RENAME "${tmp}" "${OUT}")
