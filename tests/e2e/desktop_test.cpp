// The game on a desktop: its window known by name and icon, a pause while the player is away in
// another window, and a pointer that stays on the page while the arrow keys steer it.
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

#include "game_steps.h"

namespace {

// The passes after which a recording notes a timer tick, and how many ticked.
struct Tick {
    std::int64_t pass = 0;
    std::int64_t count = 0;
};

// Reads lines that start with a pass number: "780 ticks=1" gives {780, 1}, as stoll stops at the
// first character that isn't a digit and " ticks=" is 7 characters long. Comment lines and lines
// without ticks are left out.
std::vector<Tick> ticks_of(const std::string& recording) {
    std::vector<Tick> ticks;
    std::istringstream in(recording);
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find(" ticks=");
        if (line.empty() || line[0] == '#' || at == std::string::npos)
            continue;
        ticks.push_back({std::stoll(line), std::stoll(line.substr(at + 7))});
    }
    return ticks;
}

// Takes the number on the last line that isn't a comment, not the largest, so it relies on the
// recording being in pass order. A recording with no such line gives 0.
std::int64_t last_pass_of(const std::string& recording) {
    std::int64_t last = 0;
    std::istringstream in(recording);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            last = std::stoll(line);
    return last;
}

bool same_screen(const Screenshot& a, const Screenshot& b) {
    return a.w == b.w && a.h == b.h && a.rgb == b.rgb;
}

class Desktop : public KnowsTheScreen<::testing::Test> {
  protected:
    void end_and_check_status(GameSession& s) {
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(end_on_held_escape(s)) << "Esc did not end the game";
        // WEXITSTATUS means something only after a normal exit, so WIFEXITED is tested first and a
        // death by signal fails too.
        EXPECT_TRUE(WIFEXITED(s.game().status()) && WEXITSTATUS(s.game().status()) == 0)
            << describe_status(s.game().status()) << "\n"
            << s.game_stderr();
    }

    // The replay tool gives the game's own trace back from the recording.
    void expect_replays_identically(GameSession& s, const std::string& recording_path,
                                    const std::string& trace_path) {
        const std::string recording = read_file(recording_path);
        const std::string replayed = s.work_dir() + "/replay.trace";
        ChildOptions replay;
        // The replay runs for as many passes as the recording reaches: a last line starting with
        // 5200 gives "--passes 5200". Its trace comes out on standard output, which goes to the
        // file compared below.
        replay.argv = {SNOFF_REPLAY,
                       "--script",
                       recording_path,
                       "--passes",
                       std::to_string(last_pass_of(recording)),
                       "--trace-every",
                       "1"};
        replay.cwd = build_paths().build_dir;
        replay.stdout_path = replayed;
        replay.stderr_path = s.work_dir() + "/replay.err";
        ASSERT_EQ(run_command(replay, 300.0), 0) << read_file(replay.stderr_path);
        // Compared as a bool, so that a failure doesn't print two whole traces.
        EXPECT_TRUE(read_file(trace_path) == read_file(replayed))
            << "the replay of the recording differs from the game's trace";
    }
};

TEST_F(Desktop, WindowGoesBySnoffWithItsIconsAndFullscreenShowsOneWindow) {
    ASSERT_NE(k_, nullptr) << data_error_;
    // Each setup gives the screen size, the game's arguments and where the page lies. On 1600x1000
    // the page at 2x is 1280x960, which leaves (1600 - 1280) / 2 = 160 columns at the left and
    // (1000 - 960) / 2 = 20 rows at the top.
    const ScreenSetup setups[] = {{1280, 960, {"--scale", "1"}, {0, 0, 1}},
                                  {1600, 1000, {"--fullscreen"}, {160, 20, 2}}};
    for (const ScreenSetup& setup : setups) {
        SCOPED_TRACE(setup.game_args[0]);
        GameSession s;
        std::string error;
        ASSERT_TRUE(s.open(error, setup)) << error;
        ASSERT_TRUE(s.start_built_game(error)) << error;
        Screenshot shot;
        ASSERT_TRUE(reach_title(s, *k_, shot, error)) << error;
        // The game has to be running to answer the Esc that ends it.
        s.game().thaw();
        std::vector<WindowPlace> windows;
        ASSERT_TRUE(s.display().shown_windows(windows, error)) << error;
        EXPECT_EQ(windows.size(), 1u) << "a second window shows beside the game's";
        std::string props;
        ASSERT_TRUE(s.display().describe_shown_windows(props, error)) << error;
        EXPECT_NE(props.find("WM_CLASS(STRING) = \"snoff\", \"snoff\""), std::string::npos)
            << props.substr(0, 2000);
        EXPECT_NE(props.find("WM_NAME(STRING) = \"snoff\""), std::string::npos)
            << props.substr(0, 2000);
        EXPECT_NE(props.find("_NET_WM_ICON(CARDINAL)"), std::string::npos);
        // One property holds the icons of all sizes, so finding it doesn't show which are there;
        // each size is looked for by itself.
        for (const char* size : {"16 x 16", "32 x 32", "48 x 48", "64 x 64", "128 x 128"})
            EXPECT_NE(props.find(std::string("Icon (") + size + ")"), std::string::npos) << size;
        end_and_check_status(s);
    }
}

TEST_F(Desktop, LosingTheFocusInPlayPausesUntilItComesBackAndTheRecordingStillReplays) {
    ASSERT_NE(k_, nullptr) << data_error_;
    GameSession s;
    std::string error;
    ASSERT_TRUE(s.open(error)) << error;
    const std::string recording_path = s.work_dir() + "/game.rec";
    const std::string trace_path = s.work_dir() + "/game.trace";
    ASSERT_TRUE(s.start_game(build_paths().game, build_paths().build_dir, error,
                             {"--record", recording_path, "--trace", trace_path}))
        << error;
    start_playing(s);
    // A fatal failure inside start_playing returns only from that function, so the test has to
    // stop here itself.
    if (HasFatalFailure())
        return;
    pause_for(2.0);

    ASSERT_TRUE(s.display().take_focus_away(error)) << error;
    // Gives the game time to notice the lost focus and finish drawing before the picture that the
    // later ones must equal.
    pause_for(0.5);
    Screenshot first, later;
    ASSERT_TRUE(s.screenshot(first, error)) << error;
    // With the half second before, the pause lasts at least 2.5 s: about 650 passes at 260 a
    // second, enough to stand out in the tick check below.
    for (int k = 0; k < 4; ++k) {
        pause_for(0.5);
        ASSERT_TRUE(s.screenshot(later, error)) << error;
        EXPECT_TRUE(same_screen(first, later)) << "the page changed while paused";
    }
    // Read while the game is still open, and used only to say in a failure message where the pause
    // began.
    const std::int64_t passes_in_pause = last_pass_of(read_file(recording_path));

    ASSERT_TRUE(s.display().give_focus_back(error)) << error;
    const auto moved = [&](const Screenshot& shot) { return !same_screen(shot, first); };
    ASSERT_TRUE(s.wait_until(moved, later, 10.0, error)) << "play did not go on: " << error;
    pause_for(2.0);
    end_and_check_status(s);

    // No pass ran while away, and no second of it was counted: consecutive ticks lie a second
    // of passes apart (260 at the game's pace; a pause that ran passes would put 500 or more
    // between two), and none comes as a burst of several.
    const std::string recording = read_file(recording_path);
    const std::vector<Tick> ticks = ticks_of(recording);
    // With fewer than two ticks the loop below would compare nothing and pass.
    ASSERT_GE(ticks.size(), 5u) << recording;
    for (std::size_t i = 1; i < ticks.size(); ++i) {
        EXPECT_LE(ticks[i].count, 1) << "ticks after pass " << ticks[i].pass;
        // A gap is measured only from an entry that did tick. Ticks after passes 520 and 780 lie
        // 260 apart and pass; 520 and 1170, with a pause's passes between them, lie 650 apart and
        // fail.
        if (ticks[i - 1].count > 0) {
            EXPECT_LE(ticks[i].pass - ticks[i - 1].pass, 300)
                << "passes ran between the ticks after passes " << ticks[i - 1].pass << " and "
                << ticks[i].pass << " (the pause began by pass " << passes_in_pause << ")";
        }
    }
    expect_replays_identically(s, recording_path, trace_path);
    // Also true after a failure inside the replay helper; the recording and traces are then kept
    // for a look.
    if (HasFailure())
        s.keep_work_dir();
}

TEST_F(Desktop, HeldRightKeepsThePointerOnThePageAndTheKeysReachTheGame) {
    ASSERT_NE(k_, nullptr) << data_error_;
    GameSession s;
    std::string error;
    // Fullscreen: the page at 2x with a black border around it, where the pointer could go
    // astray.
    constexpr std::int32_t left = 160, top = 20, scale = 2;
    ASSERT_TRUE(s.open(error, {1600, 1000, {"--fullscreen"}, {left, top, scale}})) << error;
    const std::string recording_path = s.work_dir() + "/game.rec";
    const std::string trace_path = s.work_dir() + "/game.trace";
    ASSERT_TRUE(s.start_game(build_paths().game, build_paths().build_dir, error,
                             {"--record", recording_path, "--trace", trace_path}))
        << error;
    start_playing(s);
    if (HasFatalFailure())
        return;
    VirtualDisplay& d = s.display();
    ASSERT_TRUE(d.key_down("Right"));
    const double end = now_seconds() + 3.0;
    while (now_seconds() < end) {
        // -1 lies outside the page, so a place that was never filled in can't pass the check.
        std::int32_t x = -1, y = -1;
        ASSERT_TRUE(d.pointer_place(x, y));
        EXPECT_TRUE(x >= left && x < left + 640 * scale && y >= top && y < top + 480 * scale)
            << "the pointer left the page at " << x << "," << y;
        pause_for(0.05);
    }
    ASSERT_TRUE(d.key_up("Right"));
    // A gap with no key held, so that the recording can show Right let go as a state of its own
    // before Left goes down.
    pause_for(0.5);
    ASSERT_TRUE(d.key_down("Left"));
    pause_for(0.5);
    ASSERT_TRUE(d.key_up("Left"));
    pause_for(0.3);
    end_and_check_status(s);
    // The ship went to its rightmost place, and the game heard Right let go and Left
    // after it.
    std::int32_t furthest = 0;
    // The largest player_x of the whole trace is wanted, not the last, because Left has moved the
    // ship back by the end.
    std::istringstream trace(read_file(trace_path));
    for (std::string line; std::getline(trace, line);) {
        const std::size_t at = line.find(" player_x=");
        if (at != std::string::npos)
            furthest =
                std::max(furthest, static_cast<std::int32_t>(std::stol(line.substr(at + 10))));
    }
    EXPECT_GE(furthest, 608) << "Right did not steer the ship to its rightmost place";
    const std::string recording = read_file(recording_path);
    // Both searches below start from the first RIGHT, so an idle entry or a LEFT from before it
    // doesn't count.
    const std::size_t right = recording.find("keys=RIGHT");
    ASSERT_NE(right, std::string::npos) << recording;
    EXPECT_NE(recording.find("keys=-", right), std::string::npos) << recording;
    EXPECT_NE(recording.find("keys=LEFT", right), std::string::npos) << recording;
    expect_replays_identically(s, recording_path, trace_path);
    if (HasFailure())
        s.keep_work_dir();
}

} // namespace
