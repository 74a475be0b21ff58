# The browser build: the game on the browser's platform layer, with the library's portable core
# built for the browser (scripts/build-allegro-web.sh, whose folder SNOFF_ALLEGRO_WEB names), into
# snoff.js and snoff.wasm. Configured with emscripten's emcmake by scripts/web.sh.
set(SNOFF_ALLEGRO_WEB "" CACHE PATH "The library's browser build (include/, lib/)")
if(NOT EXISTS "${SNOFF_ALLEGRO_WEB}/lib/liballeg.a")
    message(FATAL_ERROR "SNOFF_ALLEGRO_WEB must name the folder build-allegro-web.sh prints")
endif()

set(CMAKE_EXECUTABLE_SUFFIX ".js")
add_compile_options(-Os)

add_executable(snoff ${SNOFF_GAME_SOURCES} ${SNOFF_WEB_SOURCES})
target_include_directories(snoff PRIVATE ${CMAKE_CURRENT_SOURCE_DIR} ${SNOFF_ALLEGRO_WEB}/include)
# What the page calls in the game.
set(SNOFF_WEB_EXPORTS
    _snoff_set_sound_rate _snoff_start _snoff_frame _snoff_screen _snoff_screen_fresh
    _snoff_screen_rects _snoff_redraw_whole _snoff_screen_whole _snoff_set_colour
    _snoff_restart_clock _snoff_key _snoff_pointer_at _snoff_pointer_by _snoff_pointer_css_x
    _snoff_buttons _snoff_gamepad _snoff_mix _snoff_mix_frames _snoff_tune_position _snoff_pass
    _snoff_passes_lost _snoff_hint _snoff_playback_name _snoff_in_play _snoff_paused _snoff_focus)
string(REPLACE ";" "," SNOFF_WEB_EXPORT_LIST "${SNOFF_WEB_EXPORTS}")
# One thread (no cross-origin isolation needed), no entry point (the page starts the game once
# its files are in place), the files in memory.
target_link_options(snoff PRIVATE -Os --no-entry -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
    -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0 -sEXPORTED_RUNTIME_METHODS=[FS]
    -sEXPORTED_FUNCTIONS=[${SNOFF_WEB_EXPORT_LIST}])
target_link_libraries(snoff PRIVATE ${SNOFF_ALLEGRO_WEB}/lib/liballeg.a)
