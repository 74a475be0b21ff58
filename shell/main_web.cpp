// The browser's entry point: start-up, then the page's animation frames run the passes that are
// due on the pass clock through the one pass driver, and show the newest drawn page. A page has no
// loop of its own: each frame returns to the browser. What the page calls here is described in
// platform/web/web.h, with the rest of what it calls.
#include <allegro.h>
#include <cstdio>
#include <emscripten.h>
#include <unistd.h>

#include "platform/pass_clock.h"
#include "platform/platform.h"
#include "platform/web/web.h"
#include "shell/recording.h"
#include "shell/shell.h"

namespace {

// A frame of a fast run (playback for the tests) runs passes for at most this long.
constexpr double fast_frame_ms = 30.0;

Script playback_script;
LineFile trace_file;
PassDriverSetup setup;
bool started = false;
bool ended = false;
// Behind by more than a quarter of a second (a stalled page), the game does not race to catch up:
// those passes are lost, and counted.
PassClock pass_clock{250000000};
bool clock_restart = true;
std::int64_t passes_run = 0;

std::int64_t page_clock_ns(double now_ms) {
    return static_cast<std::int64_t>(now_ms * 1e6);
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
    const std::int64_t now = page_clock_ns(now_ms);
    if (clock_restart) {
        restart_pass_clock(pass_clock, now);
        clock_restart = false;
    }
    while (!ended && !web_waiting_for_key() && pass_due(pass_clock, now)) {
        take_pass(pass_clock);
        // Only the frame's last pass draws the picture.
        web_set_page_may_show(page_will_show(pass_clock, now));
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
    web_update_picture();
    return ended ? 1 : 0;
}

void snoff_restart_clock() {
    clock_restart = true;
}

double snoff_pass() {
    return static_cast<double>(passes_run);
}

double snoff_passes_lost() {
    return static_cast<double>(pass_clock.lost);
}
