// A real game, played for about a minute by synthetic keys and pointer moves, recorded and traced;
// then the recording run again by the replay tool and played back by the game itself, each of
// which must give the very same trace, pass for pass.
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

#include "game_steps.h"

namespace {

// The game's passes: about 260 a second. A playback takes as long as the game it plays.
constexpr double playback_seconds = 300.0;
// With lives lost so quickly by a ship that is left alone, one goes within this time.
constexpr double death_seconds = 120.0;

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The pass of a recording's last line: how long the recorded game ran.
std::int64_t last_pass_of(const std::string& recording) {
    std::int64_t last = 0;
    for (const std::string& line : lines_of(recording))
        if (!line.empty() && line[0] != '#')
            last = std::stoll(line);
    return last;
}

// Empty when the traces agree line for line; otherwise where they part.
std::string first_difference(const std::string& expected, const std::string& got) {
    const std::vector<std::string> a = lines_of(expected);
    const std::vector<std::string> b = lines_of(got);
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (a[i] != b[i])
            return "line " + std::to_string(i + 1) + ":\n  game:  " + a[i] + "\n  other: " + b[i];
    if (a.size() != b.size())
        return "the game traced " + std::to_string(a.size()) + " passes, the other " +
               std::to_string(b.size());
    return "";
}

bool has_field(const std::string& recording, const std::string& field) {
    return recording.find(" " + field) != std::string::npos;
}

class RecordedGame : public KnowsTheScreen<::testing::Test> {
  protected:
    // Holds a key down for a while, the game running.
    void hold(GameSession& s, const std::string& key, double seconds) {
        ASSERT_TRUE(s.display().key_down(key));
        pause_for(seconds);
        ASSERT_TRUE(s.display().key_up(key));
    }

    // A minute of play: the title and its space, steering by keys and by the pointer, fire by
    // button and by space, the statistics, the panic screen and back, and a death.
    void play(GameSession& s) {
        std::string error;
        Screenshot shot;
        ASSERT_TRUE(reach_title(s, *k_, shot, error)) << error;
        s.game().thaw();
        pause_for(1.0);
        WaveStart start;
        ASSERT_TRUE(start_wave_zero(s, *k_, start, error)) << error;
        s.game().thaw();
        hold(s, "Left", 1.0);
        hold(s, "Right", 1.5);
        VirtualDisplay& d = s.display();
        for (int x : {100, 500, 320, 600, 40}) {
            ASSERT_TRUE(d.move_pointer(x, 300));
            pause_for(0.4);
        }
        ASSERT_TRUE(d.mouse_down(1));
        for (int x : {200, 260, 420}) {
            ASSERT_TRUE(d.move_pointer(x, 300));
            pause_for(0.5);
        }
        ASSERT_TRUE(d.mouse_up(1));
        hold(s, "space", 1.5);
        ASSERT_TRUE(s.press("F2"));
        pause_for(1.0);
        ASSERT_TRUE(s.press("F1"));
        pause_for(2.0); // the panic screen: the game waits, the timer goes on
        ASSERT_TRUE(s.press("a"));
        pause_for(1.0);
        // The ship left alone until the first life is lost.
        const auto dead = [&](const Screenshot& shot) { return lives_lost_shown(shot, *k_) >= 1; };
        ASSERT_TRUE(s.wait_until(dead, shot, death_seconds, error)) << error;
        // Then on with a new ship, dodging by pointer and firing, to a minute or so.
        s.game().thaw();
        ASSERT_TRUE(d.mouse_down(1));
        for (int k = 0; k < 24; ++k) {
            ASSERT_TRUE(d.move_pointer(80 + (k * 97) % 480, 300));
            pause_for(0.5);
        }
        ASSERT_TRUE(d.mouse_up(1));
        hold(s, "Left", 0.5);
        ASSERT_TRUE(s.press("Escape"));
        ASSERT_TRUE(s.game().wait_for_exit(exit_seconds)) << "Esc did not end the game";
    }
};

TEST_F(RecordedGame, ReplayAndPlaybackOfARealGameTraceEveryPassAsTheGameDid) {
    ASSERT_NE(k_, nullptr) << data_error_;
    const BuildPaths paths = build_paths();
    std::string error;

    GameSession played;
    ASSERT_TRUE(played.open(error)) << error;
    const std::string recording_path = played.work_dir() + "/game.rec";
    const std::string trace_path = played.work_dir() + "/game.trace";
    ASSERT_TRUE(played.start_game(paths.game, paths.build_dir, error,
                                  {"--record", recording_path, "--trace", trace_path}))
        << error;
    play(played);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(WIFEXITED(played.game().status()) && WEXITSTATUS(played.game().status()) == 0)
        << describe_status(played.game().status()) << "\n"
        << played.game_stderr();

    const std::string recording = read_file(recording_path);
    const std::string trace = read_file(trace_path);
    const std::int64_t passes = last_pass_of(recording);
    EXPECT_GT(passes, 260 * 40) << "about a minute of play";
    EXPECT_EQ(static_cast<std::int64_t>(lines_of(trace).size()), passes);
    for (const char* field : {"mouse_x=", "mouse_b=1", "keys=SPACE", "keys=LEFT", "keys=RIGHT",
                              "keys=F1", "keys=F2", "keys=ESC", "ticks=1"})
        EXPECT_TRUE(has_field(recording, field)) << "the game never read " << field;
    EXPECT_NE(trace.find("lives_lost=1"), std::string::npos) << "no death was played";

    // The replay tool, from the recording alone.
    const std::string replayed_path = played.work_dir() + "/replay.trace";
    ChildOptions replay;
    replay.argv = {SNOFF_REPLAY,    "--script", recording_path, "--passes", std::to_string(passes),
                   "--trace-every", "1"};
    replay.cwd = paths.build_dir;
    replay.stdout_path = replayed_path;
    replay.stderr_path = played.work_dir() + "/replay.err";
    ASSERT_EQ(run_command(replay, playback_seconds), 0) << read_file(replay.stderr_path);
    EXPECT_EQ(first_difference(trace, read_file(replayed_path)), "");

    // The game itself, playing the recording back in its window at its own pace.
    GameSession watched;
    ASSERT_TRUE(watched.open(error)) << error;
    const std::string playback_trace = watched.work_dir() + "/playback.trace";
    ASSERT_TRUE(watched.start_game(paths.game, paths.build_dir, error,
                                   {"--playback", recording_path, "--trace", playback_trace}))
        << error;
    ASSERT_TRUE(watched.game().wait_for_exit(playback_seconds)) << "the playback did not end";
    EXPECT_TRUE(WIFEXITED(watched.game().status()) && WEXITSTATUS(watched.game().status()) == 0)
        << describe_status(watched.game().status()) << "\n"
        << watched.game_stderr();
    EXPECT_EQ(first_difference(trace, read_file(playback_trace)), "");
    if (HasFailure()) {
        played.keep_work_dir();
        watched.keep_work_dir();
    }
}

} // namespace
