// The game's entry point: the command line, start-up, the main loop until Esc (or a signal, or
// the window's close button), shutdown. Around the loop: recording the game, tracing its state, or
// playing a recording back.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "platform/platform.h"
#include "shell/options.h"
#include "shell/recording.h"
#include "shell/shell.h"

namespace {

// The files around a run, opened before the game starts (and before it enters its data folder,
// so that names are the player's own).
struct RunFiles {
    Recorder recorder;
    LineFile trace;
    Script playback_script;
    bool playback = false;
};

RunFiles files;

void report_trace_failure() {
    std::fprintf(stderr, "snoff: cannot write the trace %s: %s\n", files.trace.shown_name().c_str(),
                 std::strerror(files.trace.failure()));
}

bool open_run_files(const GameOptions& options, std::string& error) {
    if (!options.playback_file.empty()) {
        if (!read_script_file(options.playback_file, files.playback_script, error))
            return false;
        files.playback = true;
    }
    if (!options.record_file.empty() &&
        !files.recorder.open(options.record_file, options.force, error))
        return false;
    return options.trace_file.empty() || files.trace.open(options.trace_file, options.force, error);
}

// Closes what the run wrote; false (after the message) when any of it was lost.
bool close_run_files() {
    bool complete = true;
    std::string error;
    if (!files.recorder.close(error)) {
        std::fprintf(stderr, "snoff: %s\n", error.c_str());
        complete = false;
    }
    if (files.trace.is_open()) {
        const bool broken_before = files.trace.failed();
        if (!files.trace.close() && !broken_before)
            report_trace_failure();
        complete = complete && !files.trace.failed();
    }
    return complete;
}

// The main loop, until Esc, a signal, the close button or a playback's end.
void run_main_loop() {
    PassDriverSetup setup;
    if (files.playback) {
        setup.script = &files.playback_script;
        setup.tick_source = TickSource::recording;
        setup.end_with_script = true;
        platform_play_back();
    }
    if (files.recorder.is_open())
        setup.recorder = &files.recorder;
    if (files.trace.is_open())
        setup.trace = &files.trace;
    start_passes(setup);
    bool trace_reported = false;
    for (;;) {
        const PassOutcome done = run_next_pass();
        if (trace_broken() && !trace_reported) {
            trace_reported = true;
            report_trace_failure();
        }
        if (done.last)
            return;
        if (pause_wanted())
            pause_play();
    }
}

} // namespace

int main(int argc, char** argv) {
    platform_hold_quit_signals();
    GameOptions options;
    const OptionsResult parsed =
        parse_game_options(std::vector<std::string>(argv + 1, argv + argc), options);
    if (parsed.exit_status != 0) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return parsed.exit_status;
    }
    if (options.help || options.version) {
        std::fputs(options.help ? game_usage_text().c_str() : game_version_text().c_str(), stdout);
        return 0;
    }
    std::string error;
    if (!open_run_files(options, error)) {
        std::fprintf(stderr, "snoff: %s\n", error.c_str());
        return 1;
    }
    // The game reads its data from the working directory; an installed game names its folder.
    if (!options.data_dir.empty() && chdir(options.data_dir.c_str()) != 0) {
        std::fprintf(stderr, "snoff: cannot use the data folder %s: %s\n",
                     echo_path(options.data_dir).c_str(), std::strerror(errno));
        return 1;
    }
    platform_choose_display(options.display);
    const int status = startup();
    if (status != 0)
        return status;
    run_main_loop();
    shutdown();
    bool files_complete = close_run_files();
    if (const std::string failure = script_failure(); !failure.empty()) {
        std::fprintf(stderr, "snoff: %s\n", failure.c_str());
        files_complete = false;
    }
    if (platform_quit_requested())
        return platform_quit_status();
    return files_complete ? 0 : 1;
}
END_OF_MAIN()
