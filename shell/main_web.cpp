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
#include "waves/waves.h"

namespace {

// A frame of a fast run (playback for the tests) runs passes for at most this long.
constexpr double fast_frame_ms = 30.0;

Script playback_script;
LineFile trace_file;
Recorder recorder;
// The recording's name as the player asked for it, written here by the page: the file is in the
// page's folder of recordings under that name, so that messages name it as the player did.
char playback_name[128] = {};
constexpr const char* recordings_folder = "/recordings";
constexpr const char* recording_made = "/game.rec";
PassDriverSetup setup;
bool started = false;
bool ended = false;
// Behind by more than a quarter of a second (a stalled page), the game does not race to catch up:
// those passes are lost, and counted.
PassClock pass_clock{250000000};
bool clock_restart = true;
std::int64_t passes_run = 0;
bool paused = false;

std::int64_t page_clock_ns(double now_ms) {
    return static_cast<std::int64_t>(now_ms * 1e6);
}

// Runs one pass; false once the run has ended.
bool run_one_pass() {
    const PassOutcome done = run_next_pass();
    ++passes_run;
    if (done.last) {
        ended = true;
        std::string error;
        if (!recorder.close(error))
            std::fprintf(stderr, "snoff: %s\n", error.c_str());
        if (!script_failure().empty())
            std::fprintf(stderr, "snoff: %s\n", script_failure().c_str());
        if (setup.end_with_script)
            std::puts("snoff: playback done");
        std::fflush(stdout);
    }
    if (!done.last && pause_wanted()) {
        begin_pause();
        paused = true;
    }
    return !done.last;
}

// The frame's passes stop at the end, at a wait for a key and at a pause.
bool passes_may_run() {
    return !ended && !paused && !web_waiting_for_key();
}

// A pause lasts from one animation frame to the next until the focus is back.
void end_pause_if_over() {
    if (!paused || !pause_over())
        return;
    end_pause();
    paused = false;
    clock_restart = true;
}

void run_due_passes(double now_ms) {
    const std::int64_t now = page_clock_ns(now_ms);
    if (clock_restart) {
        restart_pass_clock(pass_clock, now);
        clock_restart = false;
    }
    while (passes_may_run() && pass_due(pass_clock, now)) {
        take_pass(pass_clock);
        // Only the frame's last pass draws the picture.
        web_set_page_may_show(page_will_show(pass_clock, now));
        run_one_pass();
    }
    web_set_page_may_show(true);
    // A wait for a key or a pause holds the clock.
    if (web_waiting_for_key() || paused)
        clock_restart = true;
}

void run_fast_passes() {
    const double until = emscripten_get_now() + fast_frame_ms;
    while (passes_may_run() && emscripten_get_now() < until)
        for (int i = 0; i < 64 && passes_may_run(); ++i)
            run_one_pass();
}

} // namespace

char* snoff_playback_name() {
    return playback_name;
}

int snoff_start(int playback, int trace, int pass_limit, int record) {
    std::string error;
    if (playback) {
        playback_name[sizeof playback_name - 1] = 0;
        const bool read = chdir(recordings_folder) == 0 &&
                          read_script_file(playback_name, playback_script, error);
        if (chdir("/") != 0 || !read) {
            std::fprintf(stderr, "snoff: %s\n",
                         error.empty() ? "cannot read the recording" : error.c_str());
            return 1;
        }
    }
    if (record && !playback && !recorder.open(recording_made, true, error)) {
        std::fprintf(stderr, "snoff: %s\n", error.c_str());
        return 1;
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
    if (recorder.is_open())
        setup.recorder = &recorder;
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
    end_pause_if_over();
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

int snoff_in_play() {
    return started && !ended && wave != title_wave ? 1 : 0;
}

int snoff_paused() {
    return paused ? 1 : 0;
}

double snoff_passes_lost() {
    return static_cast<double>(pass_clock.lost);
}
