// The browser's entry point: start-up, then the page's animation frames run the passes that are
// due on the pass clock through the one pass driver, and show the newest drawn page. A page has no
// loop of its own: each frame returns to the browser.
#include <allegro.h>
#include <cstdio>
#include <emscripten.h>
#include <unistd.h>
#include <vector>

#include "shell/platform.h"
#include "shell/platform_web.h"
#include "shell/recording.h"
#include "shell/shell.h"

namespace {

// The real game's pass slot, in milliseconds.
constexpr double pass_slot_ms = 1000.0 / 260.0;
// Behind by more than this (a stalled page), the game does not race to catch up: those passes are
// lost, and counted.
constexpr double catch_up_limit_ms = 250.0;
// A frame of a fast run (playback for the tests) runs passes for at most this long.
constexpr double fast_frame_ms = 30.0;

Script playback_script;
LineFile trace_file;
PassDriverSetup setup;
bool started = false;
bool ended = false;
bool clock_restart = true;
double next_pass_due = 0;
std::int64_t passes_run = 0;
std::int64_t passes_lost = 0;

std::vector<std::uint8_t> picture(640 * 480 * 4, 0);
bool picture_fresh = false;

// The page through the palette, with the library's own widening of its 6-bit values.
void take_picture(BITMAP* page) {
    PALETTE palette;
    get_palette(palette);
    std::uint32_t colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = static_cast<std::uint32_t>(_rgb_scale_6[palette[i].r]) |
                     static_cast<std::uint32_t>(_rgb_scale_6[palette[i].g]) << 8 |
                     static_cast<std::uint32_t>(_rgb_scale_6[palette[i].b]) << 16 | 0xff000000u;
    std::uint32_t* to = reinterpret_cast<std::uint32_t*>(picture.data());
    for (int y = 0; y < 480; ++y) {
        const unsigned char* from = page->line[y];
        for (int x = 0; x < 640; ++x)
            *to++ = colours[from[x]];
    }
    picture_fresh = true;
}

// Runs one pass; false once the run has ended.
bool run_one_pass() {
    const PassOutcome done = run_next_pass();
    ++passes_run;
    if (done.last) {
        ended = true;
        if (!script_failure().empty())
            std::fprintf(stderr, "snoff: %s\n", script_failure().c_str());
        if (setup.end_with_script)
            std::puts("snoff: playback done");
        std::fflush(stdout);
    }
    return !done.last;
}

void run_due_passes(double now_ms) {
    if (clock_restart) {
        next_pass_due = now_ms;
        clock_restart = false;
    }
    if (now_ms - next_pass_due > catch_up_limit_ms) {
        passes_lost += static_cast<std::int64_t>((now_ms - next_pass_due) / pass_slot_ms);
        next_pass_due = now_ms;
    }
    while (next_pass_due <= now_ms && !ended && !web_waiting_for_key()) {
        next_pass_due += pass_slot_ms;
        // Only the frame's last pass draws the picture.
        web_set_page_may_show(next_pass_due > now_ms);
        run_one_pass();
    }
    web_set_page_may_show(true);
    // A wait for a key holds the clock.
    if (web_waiting_for_key())
        clock_restart = true;
}

void run_fast_passes() {
    const double until = emscripten_get_now() + fast_frame_ms;
    while (!ended && !web_waiting_for_key() && emscripten_get_now() < until)
        for (int i = 0; i < 64 && !ended && !web_waiting_for_key(); ++i)
            run_one_pass();
}

} // namespace

int snoff_start(int playback, int trace, int pass_limit) {
    if (playback) {
        std::string error;
        if (!read_script_file("/playback.rec", playback_script, error)) {
            std::fprintf(stderr, "snoff: %s\n", error.c_str());
            return 1;
        }
    }
    const int status = startup();
    if (status != 0)
        return status;
    if (playback) {
        setup.script = &playback_script;
        setup.tick_source = TickSource::recording;
        setup.end_with_script = true;
        platform_play_back();
    }
    if (trace) {
        trace_file.use(STDOUT_FILENO, "the console");
        setup.trace = &trace_file;
    }
    setup.pass_limit = pass_limit > 0 ? pass_limit : 0;
    start_passes(setup);
    started = true;
    return 0;
}

int snoff_frame(double now_ms, int fast) {
    if (!started || ended)
        return 1;
    if (fast)
        run_fast_passes();
    else
        run_due_passes(now_ms);
    if (BITMAP* page = web_take_shown_page())
        take_picture(page);
    return ended ? 1 : 0;
}

std::uint8_t* snoff_screen() {
    return picture.data();
}

int snoff_screen_fresh() {
    const bool fresh = picture_fresh;
    picture_fresh = false;
    return fresh ? 1 : 0;
}

void snoff_restart_clock() {
    clock_restart = true;
}

double snoff_pass() {
    return static_cast<double>(passes_run);
}

double snoff_passes_lost() {
    return static_cast<double>(passes_lost);
}
