// Start-up and shutdown: the devices, the data file, the pages and sprites, the music, and the
// state the main loop begins with.
#include <cstdio>
#include <string>

#include "assets/assets.h"
#include "backgrounds/backgrounds.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "shell/shell.h"
#include "waves/waves.h"

namespace {

// Every later step draws on both pages and all 127 sprites: without memory for them there is no
// game to run.
int fail_for_memory() {
    shutdown();
    allegro_exit();
    std::fprintf(stderr, "snoff: out of memory for the drawing pages and sprites\n");
    return 1;
}

// The state the main loop begins with: the title screen, its banner out of sight, and the
// backgrounds waiting for the first wave change.
void start_on_title() {
    start_title();
    hide_banner();
    reset_background_before_first_wave();
}

// A start-up that stops before the data file leaves no trial process behind.
int stop_before_data(int status) {
    end_data_trial();
    return status;
}

} // namespace

int startup() {
    begin_data_trial();
    const bool installed = platform_install_system();
    // A signal held through the library's start-up ends the game before anything is shown.
    if (platform_quit_requested()) {
        if (installed)
            allegro_exit();
        return stop_before_data(platform_quit_status());
    }
    // Without a display the library cannot start, and any further call would crash.
    if (!installed) {
        std::fprintf(stderr,
                     "snoff: cannot start: no display to open a window on (is DISPLAY set?)\n");
        return stop_before_data(1);
    }
    platform_install_devices();
    if (!platform_set_graphics_mode()) {
        const std::string reason = allegro_error;
        allegro_exit();
        std::fprintf(stderr, "snoff: cannot set the 640x480 256-colour graphics mode: %s\n",
                     reason.c_str());
        return stop_before_data(1);
    }
    if (platform_install_sound() != 0) {
        platform_message(std::string("Erreur init son \n") + allegro_error + "\n");
        // A request to end closed the message: the request's status.
        return stop_before_data(platform_quit_requested() ? platform_quit_status() : 1);
    }
    platform_start_timer();
    randomise_backgrounds();
    init_objects();
    if (!load_game_data()) {
        allegro_exit();
        std::printf("Je ne peux pas lire le fichier dat !\n\n");
        std::fprintf(stderr, "Je ne peux pas lire le fichier dat !\n\n");
        return 1;
    }
    set_palette(static_cast<RGB*>(game_data[game_palette].dat));
    platform_create_pages(pages);
    if (!pages[0] || !pages[1])
        return fail_for_memory();
    clip_pages(0);
    if (!cut_sprites())
        return fail_for_memory();
    platform_play_music(static_cast<MIDI*>(game_data[music].dat));
    clear_keybuf();
    start_on_title();
    return 0;
}

void shutdown() {
    for (BITMAP*& page : pages) {
        if (page)
            destroy_bitmap(page);
        page = nullptr;
    }
    destroy_sprites();
    unload_game_data();
}
