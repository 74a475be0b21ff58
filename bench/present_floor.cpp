// The floor under the game's CPU: the real game's platform layer, its window or fullscreen mode,
// its pass slot and its way of showing pages, with nothing to show but a blank page. What the
// game costs above this is the game itself (its passes, its sound).
// The screen is sent only what changed since the page before, so a blank page costs little to
// show; with --changing the two pages differ in every pixel, and each copy converts and sends the
// whole page: what showing a page cost before only changes were sent, and what it still costs
// at most. With --idle it shows nothing at all and only waits: what the library costs with a
// window open.
//   snoff-present-floor [--scale N] [--fullscreen] [--window] [--seconds S] [--idle] [--changing]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/options.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    const auto take_flag = [&args](const char* flag) {
        for (std::size_t i = 0; i < args.size(); ++i) {
            if (args[i] == flag) {
                args.erase(args.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    };
    const bool idle = take_flag("--idle");
    const bool changing = take_flag("--changing");
    // Seconds to run; 0 runs until Esc.
    double seconds = 0.0;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
        if (args[i] == "--seconds") {
            seconds = std::atof(args[i + 1].c_str());
            args.erase(args.begin() + static_cast<std::ptrdiff_t>(i),
                       args.begin() + static_cast<std::ptrdiff_t>(i) + 2);
            break;
        }
    }
    GameOptions options;
    const OptionsResult parsed = parse_game_options(args, options);
    if (parsed.exit_status != 0) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return parsed.exit_status;
    }
    platform_choose_display(options.display);
    if (!platform_install_system()) {
        std::fprintf(stderr, "snoff-present-floor: no display\n");
        return 1;
    }
    platform_install_devices();
    if (!platform_set_graphics_mode()) {
        std::fprintf(stderr, "snoff-present-floor: no graphics mode: %s\n", allegro_error);
        return 1;
    }
    // The game draws into two pages in turn. With --changing a third, and each of the three in a
    // colour of its own: the screen copies the newest page every 4 or 5 passes, never the page it
    // showed last.
    BITMAP* pages[3] = {nullptr, nullptr, nullptr};
    platform_create_pages(pages);
    const int page_count = changing ? 3 : 2;
    if (changing && pages[0])
        pages[2] = create_bitmap_ex(8, pages[0]->w, pages[0]->h);
    for (int i = 0; i < page_count; ++i) {
        if (!pages[i])
            return 1;
        clear_to_color(pages[i], changing ? i : 0);
    }
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // Every pass shows a page, as the game's passes do once the frame skip has fallen to 0.
    for (int page = 0; !key[KEY_ESC] && !platform_quit_requested();
         page = (page + 1) % page_count) {
        if (idle) {
            rest(100);
        } else {
            platform_show_page(pages[page]);
            platform_end_pass();
        }
        if (seconds > 0.0 && std::chrono::steady_clock::now() >= end)
            break;
    }
    for (int i = 0; i < page_count; ++i)
        destroy_bitmap(pages[i]);
    return 0;
}
END_OF_MAIN()
