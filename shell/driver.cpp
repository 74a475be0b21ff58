// The pass driver: the work between two passes, written once. A recording replays exactly only
// if the game, the replay tool and every other platform's loop take input, apply ticks, record
// and trace in the same order, so they all run their passes through here.
#include <memory>

#include "platform/platform.h"
#include "shell/recording.h"
#include "shell/shell.h"

namespace {

PassDriverSetup setup;
std::unique_ptr<ScriptPlayer> player;
std::int64_t current_pass = 0;

// The script's input for the pass about to run; the pointer stays where the game left it.
void feed_script(PassInput& input) {
    input = player->input_for(current_pass, game_pointer_x);
}

std::int64_t ticks_after_pass() {
    // The clock keeps counting during a playback; what it counted is dropped.
    const std::int64_t counted = platform_take_due_ticks();
    switch (setup.tick_source) {
    case TickSource::recording:
        return player ? player->ticks_after() : 0;
    case TickSource::pass_rate:
        return current_pass % setup.pass_rate == 0 ? 1 : 0;
    case TickSource::clock:
        break;
    }
    return counted;
}

void write_trace(bool last, bool flush) {
    if (!setup.trace || setup.trace->failed())
        return;
    const bool due = setup.trace_every > 0 && current_pass % setup.trace_every == 0;
    if (due || last)
        setup.trace->add(trace_line(current_pass), flush);
    else if (flush)
        setup.trace->flush();
}

} // namespace

void start_passes(const PassDriverSetup& run) {
    setup = run;
    current_pass = 0;
    player.reset();
    if (setup.script)
        player = std::make_unique<ScriptPlayer>(*setup.script);
    set_input_feed(player ? feed_script : nullptr);
}

PassOutcome run_next_pass() {
    ++current_pass;
    const bool go_on = run_pass();
    if (setup.after_pass && !setup.after_pass(current_pass))
        return {current_pass, true};
    const std::int64_t ticks = ticks_after_pass();
    apply_timer_ticks(ticks);
    const bool last = !go_on || platform_quit_requested() ||
                      (player && !player->failure().empty()) ||
                      (setup.pass_limit > 0 && current_pass >= setup.pass_limit) ||
                      (setup.end_with_script && player &&
                       (current_pass >= player->last_pass() || platform_escape_held()));
    if (setup.recorder)
        setup.recorder->record_pass(current_pass, pass_input, game_pointer_x, ticks, last);
    write_trace(last, ticks > 0 || last);
    return {current_pass, last};
}

std::string script_failure() {
    return player ? player->failure() : std::string();
}

bool trace_broken() {
    return setup.trace && setup.trace->failed();
}
