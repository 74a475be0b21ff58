# Every source of the game, in explicit lists: the game itself, the same on every platform, and one
# list for each platform layer. A build takes the game's list, its system's and its platform's.

# The game: its rules, its shell (start-up, the pass, input, recordings; not the entry points,
# which each build names) and the platform code every platform shares.
set(SNOFF_GAME_SOURCES
    common/echo.cpp
    common/random.cpp
    common/setting_file.cpp
    common/system_io.cpp
    assets/data_checks.cpp
    assets/datafile.cpp
    assets/sha256.cpp
    assets/sound.cpp
    assets/sprites.cpp
    waves/bonus_capsule.cpp
    waves/crossing.cpp
    waves/diagonal_spinners.cpp
    waves/enemy_fire.cpp
    waves/falling.cpp
    waves/formation.cpp
    waves/loop_path_enemies.cpp
    waves/mirrored_path_enemies.cpp
    waves/objects.cpp
    waves/orbiting.cpp
    waves/path_enemies.cpp
    waves/sequencer.cpp
    waves/side_crossers.cpp
    player/collisions.cpp
    player/input.cpp
    player/ship.cpp
    player/shots.cpp
    backgrounds/clouds.cpp
    backgrounds/floor.cpp
    backgrounds/stars.cpp
    screens/banner.cpp
    screens/frame.cpp
    screens/title.cpp
    shell/driver.cpp
    shell/input.cpp
    shell/loop.cpp
    shell/options.cpp
    shell/panic.cpp
    shell/pass.cpp
    shell/pause.cpp
    shell/playback.cpp
    shell/recorder.cpp
    shell/script.cpp
    shell/startup.cpp
    shell/trace.cpp
    platform/display.cpp
    platform/display_setting.cpp
    platform/pass_clock.cpp)

# Linux: what every program on it has (the data file tried in a forked child).
set(SNOFF_POSIX_SOURCES
    platform/posix/data_trial.cpp)

# The game on Linux: an X11 window, ALSA, signals; with the desktop games' shared part.
set(SNOFF_X11_SOURCES
    platform/desktop/devices.cpp
    platform/desktop/pacing.cpp
    platform/desktop/patch_set.cpp
    platform/desktop/screen.cpp
    platform/sound.cpp
    platform/x11/job_thread.cpp
    platform/x11/message_box.cpp
    platform/x11/platform_x11.cpp
    platform/x11/screen_x11.cpp
    platform/x11/x_errors.cpp)

# The game on Windows: the library's DirectX window, a console's events; with the desktop games'
# shared part, and the data file tried in a second copy of the program (which the replay tool on
# Windows takes too).
set(SNOFF_WINDOWS_SOURCES
    platform/desktop/devices.cpp
    platform/desktop/pacing.cpp
    platform/desktop/patch_set.cpp
    platform/desktop/screen.cpp
    platform/sound.cpp
    platform/windows/data_trial.cpp
    platform/windows/messages.cpp
    platform/windows/platform_windows.cpp
    platform/windows/screen_windows.cpp)

# The game in a browser: the page's events, canvas and WebAudio, its own loop and data trial.
set(SNOFF_WEB_SOURCES
    platform/sound.cpp
    platform/web/data_trial.cpp
    platform/web/platform_web.cpp
    platform/web/screen_web.cpp
    shell/main_web.cpp)

# The replay tool and the tests: no display, no devices, no clock.
set(SNOFF_HEADLESS_SOURCES
    platform/headless/platform_headless.cpp)

get_filename_component(snoff_root ${CMAKE_CURRENT_LIST_DIR} DIRECTORY)
foreach(list SNOFF_GAME_SOURCES SNOFF_POSIX_SOURCES SNOFF_X11_SOURCES SNOFF_WINDOWS_SOURCES
             SNOFF_WEB_SOURCES SNOFF_HEADLESS_SOURCES)
    list(TRANSFORM ${list} PREPEND ${snoff_root}/)
endforeach()
