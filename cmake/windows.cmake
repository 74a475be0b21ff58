# The Windows build, cross-built with cmake/mingw-w64-x86_64.cmake on the library that
# scripts/build-allegro-windows.sh put in the cache (SNOFF_ALLEGRO_WINDOWS names its folder):
# snoff.exe and snoff-replay.exe, each statically linked, needing no DLL beyond Windows' own.
# The data file, its setting and the patch set come from the Linux build (scripts/package-windows.sh).
set(SNOFF_ALLEGRO_WINDOWS "" CACHE PATH "The cross-built library's folder (include/, lib/)")
if(NOT EXISTS "${SNOFF_ALLEGRO_WINDOWS}/lib/liballeg.a")
    message(FATAL_ERROR "SNOFF_ALLEGRO_WINDOWS must name the folder build-allegro-windows.sh prints")
endif()

add_library(allegro_windows STATIC IMPORTED)
set_target_properties(allegro_windows PROPERTIES
    IMPORTED_LOCATION ${SNOFF_ALLEGRO_WINDOWS}/lib/liballeg.a
    INTERFACE_INCLUDE_DIRECTORIES ${SNOFF_ALLEGRO_WINDOWS}/include
    INTERFACE_COMPILE_DEFINITIONS ALLEGRO_STATICLINK
    # What the library itself calls in Windows.
    INTERFACE_LINK_LIBRARIES
        "kernel32;user32;gdi32;comdlg32;ole32;dinput;ddraw;dxguid;winmm;dsound")

# Each program carries its manifest (DPI awareness, UTF-8, long paths) and its version, the game
# its icon too, drawn by the Linux build's art generator (snoff-icon --ico). windres writes no
# time or path into them: the same build gives the same bytes.
enable_language(RC)
set(SNOFF_WINDOWS_ICON "" CACHE FILEPATH "The game's icon (the Linux build's packaging/snoff.ico)")
if(NOT EXISTS "${SNOFF_WINDOWS_ICON}")
    message(FATAL_ERROR "SNOFF_WINDOWS_ICON must name the icon snoff-icon --ico drew")
endif()
string(REPLACE "." "," SNOFF_VERSION_COMMAS "${PROJECT_VERSION}.0")
set(SNOFF_VERSION_4 "${PROJECT_VERSION}.0")
# Sets `out` to the resource script of `program`, described so, with `icon_line` in it.
function(snoff_resources out program description icon_line)
    set(SNOFF_PROGRAM ${program})
    set(SNOFF_DESCRIPTION ${description})
    set(SNOFF_ICON_LINE ${icon_line})
    set(SNOFF_MANIFEST ${CMAKE_CURRENT_BINARY_DIR}/resources/${program}.manifest)
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/program.manifest.in
                   ${SNOFF_MANIFEST} @ONLY)
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/platform/windows/resources.rc.in
                   ${CMAKE_CURRENT_BINARY_DIR}/resources/${program}.rc @ONLY)
    set(${out} ${CMAKE_CURRENT_BINARY_DIR}/resources/${program}.rc PARENT_SCOPE)
endfunction()
# The library gives its window the icon named so.
snoff_resources(SNOFF_GAME_RESOURCES snoff "snoff, a retro arcade shoot-'em-up"
                "allegro_icon ICON \"${SNOFF_WINDOWS_ICON}\"")
snoff_resources(SNOFF_REPLAY_RESOURCES snoff-replay
                "snoff-replay, the replay tool of snoff: a recorded game's state pass by pass" "")
set_property(SOURCE ${SNOFF_GAME_RESOURCES} APPEND PROPERTY OBJECT_DEPENDS ${SNOFF_WINDOWS_ICON}
             ${CMAKE_CURRENT_BINARY_DIR}/resources/snoff.manifest)
set_property(SOURCE ${SNOFF_REPLAY_RESOURCES} APPEND PROPERTY OBJECT_DEPENDS
             ${CMAKE_CURRENT_BINARY_DIR}/resources/snoff-replay.manifest)

# Static C and C++ runtimes and threads: nothing to ship beside the programs.
# Stripped as they are linked, with no link time in them: the same build gives the same bytes
# (strip run afterwards would write the time it ran into the header).
add_link_options(-static -static-libgcc -static-libstdc++ -s -Wl,--no-insert-timestamp)

add_library(snoff_core STATIC ${SNOFF_GAME_SOURCES})
target_include_directories(snoff_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(snoff_core PUBLIC allegro_windows)

# The game: the library's WinMain (END_OF_MAIN) around main, a program with a window, no console.
add_executable(snoff WIN32 shell/main.cpp ${SNOFF_WINDOWS_SOURCES} ${SNOFF_GAME_RESOURCES})
target_link_libraries(snoff PRIVATE snoff_core)

# The replay tool: a console program with a plain main; it tries the data file as the game does.
add_executable(snoff-replay tools/replay/replay_main.cpp ${SNOFF_HEADLESS_SOURCES}
                            platform/windows/data_trial.cpp ${SNOFF_REPLAY_RESOURCES})
target_compile_definitions(snoff-replay PRIVATE ALLEGRO_USE_CONSOLE)
target_link_libraries(snoff-replay PRIVATE snoff_core)
