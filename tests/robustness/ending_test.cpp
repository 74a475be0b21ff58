// Ending the real game from outside, in a window of an Xvfb display of its own: a signal, the
// window's close button, the display server going away or the window destroyed by another
// program, on the title, in play, in the panic screen's wait and paused by a lost focus. The game
// must end within seconds, through its own shutdown (the signal's status is 128 + its number, which
// only the game's own return gives), or on a lost display with one line and status 1; never by a
// crash, an abort or the signal itself, and leaving no process.
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

#include "game_steps.h"

namespace {

// From the request to the end of the process. The game ends after the pass it is in (a few ms);
// the rest is the library's shutdown and a loaded machine.
constexpr double ending_seconds = 10.0;

enum class Where { title, play, panic, paused };
enum class How { signal, close_button, display_killed, display_shut_down, window_destroyed };

struct EndingCase {
    const char* name;
    Where where;
    How how;
    int signal = 0; // for How::signal
    int status = 0; // the exit status expected
};

void PrintTo(const EndingCase& c, std::ostream* out) {
    *out << c.name;
}

const EndingCase ending_cases[] = {
    {"SigintOnTitle", Where::title, How::signal, SIGINT, 130},
    {"SigtermOnTitle", Where::title, How::signal, SIGTERM, 143},
    {"SighupOnTitle", Where::title, How::signal, SIGHUP, 129},
    {"SigquitOnTitle", Where::title, How::signal, SIGQUIT, 131},
    {"SigintInPlay", Where::play, How::signal, SIGINT, 130},
    {"SigtermInPlay", Where::play, How::signal, SIGTERM, 143},
    {"SigintInPanicScreen", Where::panic, How::signal, SIGINT, 130},
    {"SigtermInPanicScreen", Where::panic, How::signal, SIGTERM, 143},
    {"SighupInPanicScreen", Where::panic, How::signal, SIGHUP, 129},
    {"SigquitInPanicScreen", Where::panic, How::signal, SIGQUIT, 131},
    {"CloseButtonOnTitle", Where::title, How::close_button, 0, 0},
    {"CloseButtonInPanicScreen", Where::panic, How::close_button, 0, 0},
    {"DisplayKilledOnTitle", Where::title, How::display_killed, 0, 1},
    {"DisplayKilledInPlay", Where::play, How::display_killed, 0, 1},
    {"DisplayKilledInPanicScreen", Where::panic, How::display_killed, 0, 1},
    {"DisplayShutDownInPlay", Where::play, How::display_shut_down, 0, 1},
    {"WindowDestroyedOnTitle", Where::title, How::window_destroyed, 0, 1},
    {"WindowDestroyedInPlay", Where::play, How::window_destroyed, 0, 1},
    {"WindowDestroyedInPanicScreen", Where::panic, How::window_destroyed, 0, 1},
    // Paused in play by a window of another program taking the focus.
    {"WindowDestroyedWhilePaused", Where::paused, How::window_destroyed, 0, 1},
};

// The game's standard error without the sound library's complaints about a missing card.
std::vector<std::string> own_lines(const std::string& err) {
    std::vector<std::string> lines;
    std::istringstream in(err);
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line.rfind("ALSA lib", 0) != 0)
            lines.push_back(line);
    return lines;
}

class Ending : public KnowsTheScreen<::testing::TestWithParam<EndingCase>> {
  protected:
    // Brings the game to where the case ends it, and leaves it running.
    void reach(Where where) {
        ASSERT_NE(k_, nullptr) << data_error_;
        std::string error;
        ASSERT_TRUE(session_.open(error)) << error;
        ASSERT_TRUE(session_.start_built_game(error)) << error;
        Screenshot shot;
        ASSERT_TRUE(reach_title(session_, *k_, shot, error)) << error;
        if (where != Where::title) {
            WaveStart start;
            ASSERT_TRUE(start_wave_zero(session_, *k_, start, error)) << error;
        }
        session_.game().thaw();
        pause_for(0.3);
        if (where == Where::paused) {
            ASSERT_TRUE(session_.display().take_focus_away(error)) << error;
            pause_for(0.5);
        }
        if (where == Where::panic) {
            ASSERT_TRUE(show_panic(session_, *k_, shot, error)) << error;
            // Still in the wait a moment later: only a key or a request ends it.
            pause_for(0.3);
            ASSERT_TRUE(session_.screenshot(shot, error)) << error;
            ASSERT_GT(panic_match(shot, *k_), 0.99) << "the panic screen did not wait";
        }
    }

    GameSession session_;
};

TEST_P(Ending, EndsWithinSecondsThroughTheGamesOwnShutdown) {
    const EndingCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(reach(c.where));
    std::string error;
    const double asked = now_seconds();
    switch (c.how) {
    case How::signal:
        ASSERT_EQ(::kill(session_.game().pid(), c.signal), 0);
        break;
    case How::close_button:
        ASSERT_TRUE(session_.display().click_close_button(error)) << error;
        break;
    case How::display_killed:
        session_.display().end_server(SIGKILL);
        break;
    case How::display_shut_down:
        session_.display().end_server(SIGTERM);
        break;
    case How::window_destroyed:
        ASSERT_TRUE(session_.display().destroy_windows(error)) << error;
        break;
    }
    const bool ended = session_.game().wait_for_exit(ending_seconds);
    const double took = now_seconds() - asked;
    ASSERT_TRUE(ended) << "still running " << ending_seconds << " s after the request";
    std::printf("ending: %s: ended %.3f s after the request\n", c.name, took);
    const int status = session_.game().status();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == c.status)
        << "wanted exit " << c.status << ", got " << describe_status(status);
    EXPECT_TRUE(session_.game().group_is_gone()) << "a process of the game is left";
    const std::vector<std::string> lines = own_lines(session_.game_stderr());
    if (c.how == How::display_killed || c.how == How::display_shut_down) {
        ASSERT_EQ(lines.size(), 1u) << session_.game_stderr();
        EXPECT_EQ(lines[0], "snoff: lost the connection to the display");
    } else if (c.how == How::window_destroyed) {
        // Not Xlib's own report of the failed request.
        ASSERT_EQ(lines.size(), 1u) << session_.game_stderr();
        EXPECT_EQ(lines[0], "snoff: the window was closed by another program");
    } else {
        // In particular no "Shutting down Allegro due to signal".
        EXPECT_TRUE(lines.empty()) << session_.game_stderr();
    }
    EXPECT_EQ(session_.game_stdout(), "");
}

INSTANTIATE_TEST_SUITE_P(Game, Ending, ::testing::ValuesIn(ending_cases),
                         [](const ::testing::TestParamInfo<EndingCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
