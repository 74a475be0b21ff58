// The shared steps of a game under test.
#include "game_steps.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace {

// Run time between looks while waiting for the title: on a fast machine the title shows for
// less than a tenth of a second of run time (nothing slows its passes), so several looks must
// fall in it.
constexpr double title_step_seconds = 0.01;
// Run time between looks right after space: fine enough to see the banner on its way up.
constexpr double wave_step_seconds = 0.002;

} // namespace

// Freezes the game before the first look, so that it advances only in title_step_seconds slices
// and the title cannot come and go between two screenshots. On success `shot` holds the matching
// title screen.
bool reach_title(GameSession& session, const ScreenKnowledge& k, Screenshot& shot,
                 std::string& error) {
    session.game().freeze();
    const auto title = [&](const Screenshot& s) { return title_shows(s, k); };
    if (!session.step_until(title, shot, title_seconds, title_step_seconds, error)) {
        error = "no title screen: " + error;
        return false;
    }
    return true;
}

// Expects the game frozen on the title. The first screenshot gives last_title_energy a value even
// if the title is gone after the very first step.
bool start_wave_zero(GameSession& session, const ScreenKnowledge& k, WaveStart& start,
                     std::string& error) {
    Screenshot shot;
    if (!session.screenshot(shot, error))
        return false;
    start.last_title_energy = energy_shown(shot, k);
    // Pressed while the game is frozen: the key is down before the game runs another pass.
    if (!session.display().key_down("space")) {
        error = "xdotool could not press space";
        return false;
    }
    // Besides testing, this records: each look that still finds the title overwrites
    // last_title_energy, so what remains is the reading from the last look before it went.
    const auto title_gone = [&](const Screenshot& s) {
        if (title_shows(s, k)) {
            start.last_title_energy = energy_shown(s, k);
            return false;
        }
        return true;
    };
    const bool started = session.step_until(title_gone, start.first_wave_shot, wave_start_seconds,
                                            wave_step_seconds, error);
    // Released before the result is looked at, so a failed wait does not leave space held down on
    // the display either.
    session.display().key_up("space");
    if (!started)
        error = "the title did not go with space held: " + error;
    return started;
}

bool show_panic(GameSession& session, const ScreenKnowledge& k, Screenshot& shot,
                std::string& error) {
    if (!session.press("F1")) {
        error = "F1 could not be pressed";
        return false;
    }
    // The game runs on while this is polled, so a look may fall before the picture is up; only a
    // nearly complete match ends the wait.
    const auto panic_shows = [&](const Screenshot& s) { return panic_match(s, k) > 0.99; };
    return session.wait_until(panic_shows, shot, 10.0, error);
}

bool end_on_held_escape(GameSession& session) {
    if (!session.display().key_down("Escape"))
        return false;
    // The key goes down before the thaw, so a game that was frozen finds Esc already held when it
    // runs again.
    session.game().thaw();
    const bool ended = session.game().wait_for_exit(exit_seconds);
    session.display().key_up("Escape");
    return ended;
}

// A failed ASSERT only leaves this function, so a caller that must stop has to check for fatal
// failures itself. The exit code is read only after WIFEXITED, as it means nothing for a process
// killed by a signal.
void expect_ends_on_escape(GameSession& session) {
    ASSERT_TRUE(session.press("Escape"));
    ASSERT_TRUE(session.game().wait_for_exit(exit_seconds)) << "the game did not end on Esc";
    const int status = session.game().status();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe_status(status);
    EXPECT_TRUE(session.game().group_is_gone()) << "a process of the game is left";
}

bool reach_game_over(GameSession& session, const ScreenKnowledge& k, std::string& error) {
    Screenshot shot;
    const auto over = [&](const Screenshot& s) { return lives_lost_shown(s, k) == 6; };
    if (!session.wait_until(over, shot, game_over_seconds, error)) {
        error = "no game over: " + error;
        return false;
    }
    return true;
}

std::int64_t wait_for_sound(const std::string& capture, std::int64_t from, double seconds) {
    // Marks are byte offsets. The cast cuts to whole frames before the frame size is multiplied
    // in, so a `from` on a frame boundary gives a target on one: at 44100 frames a second, 0.8 s
    // is 35280 frames.
    const std::int64_t wanted =
        from + static_cast<std::int64_t>(seconds * capture_rate) * capture_frame_bytes;
    // For 1.5 s of sound the limit is 34.5 s of clock time. Running out is not reported: the mark
    // returned is then short of the target, while normally it may lie a little past it.
    const double deadline = now_seconds() + 3.0 * seconds + 30.0;
    std::int64_t mark = capture_mark(capture);
    while (mark < wanted && now_seconds() < deadline) {
        pause_for(0.01);
        mark = capture_mark(capture);
    }
    return mark;
}

Listening listen(GameSession& session, double settle, double seconds) {
    session.game().thaw();
    const std::string capture = session.capture_path();
    const std::int64_t from = wait_for_sound(capture, capture_mark(capture), settle);
    // Starts at the mark actually reached, not the one asked for, so no settling sound gets into
    // the measured stretch.
    const std::int64_t to = wait_for_sound(capture, from, seconds);
    Listening l;
    const std::vector<float> mono = read_mono(capture, detect_format(capture), from, to);
    l.levels = window_levels(mono, 0.05);
    l.silent_fraction = fraction_below(l.levels, silence_db);
    // Counted from the samples read, so a wait that timed out shows up as fewer seconds than asked
    // for.
    l.seconds = static_cast<double>(mono.size()) / capture_rate;
    return l;
}

std::string describe_levels(const Listening& l) {
    // Four characters of the six-decimal text, cut and not rounded: 1.5 gives "1.50", 12.345 gives
    // "12.3".
    std::string text = std::to_string(l.seconds).substr(0, 4) + " s captured, levels (dBFS):";
    for (double level : l.levels) {
        char part[16];
        std::snprintf(part, sizeof part, " %.0f", level);
        text += part;
    }
    return text;
}
