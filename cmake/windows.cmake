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

# Static C and C++ runtimes and threads: nothing to ship beside the programs.
# Stripped as they are linked, with no link time in them: the same build gives the same bytes
# (strip run afterwards would write the time it ran into the header).
add_link_options(-static -static-libgcc -static-libstdc++ -s -Wl,--no-insert-timestamp)

add_library(snoff_core STATIC ${SNOFF_GAME_SOURCES})
target_include_directories(snoff_core PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(snoff_core PUBLIC allegro_windows)

# The game: the library's WinMain (END_OF_MAIN) around main, a program with a window, no console.
add_executable(snoff WIN32 shell/main.cpp ${SNOFF_WINDOWS_SOURCES})
target_link_libraries(snoff PRIVATE snoff_core)

# The replay tool: a console program with a plain main; it tries the data file as the game does.
add_executable(snoff-replay tools/replay/replay_main.cpp ${SNOFF_HEADLESS_SOURCES}
                            platform/windows/data_trial.cpp)
target_compile_definitions(snoff-replay PRIVATE ALLEGRO_USE_CONSOLE)
target_link_libraries(snoff-replay PRIVATE snoff_core)
