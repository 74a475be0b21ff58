// What the real game writes when asked (--record, --trace) against what can happen to it: a
// closed pipe's signal, a kill, a full disk. Every file it leaves holds whole lines only.
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>

#include "game_steps.h"

namespace {

// Whole trace lines: each ends with a line feed and starts as a trace line does.
void expect_whole_trace_lines(const std::string& trace, const std::string& what) {
    ASSERT_FALSE(trace.empty()) << what << ": no trace";
    EXPECT_EQ(trace.back(), '\n') << what << ": the trace ends in half a line";
    std::istringstream in(trace);
    std::string line;
    int count = 0;
    while (std::getline(in, line)) {
        ++count;
        EXPECT_EQ(line.rfind("pass=", 0), 0u) << what << ": line " << count;
        EXPECT_NE(line.find(" sounds="), std::string::npos) << what << ": line " << count;
    }
}

enum class Hit { pipe_then_term, usr1_kill, full_disk_then_term };

struct OutputCase {
    const char* name;
    Hit hit;
};

void PrintTo(const OutputCase& c, std::ostream* out) {
    *out << c.name;
}

class TracedGame : public ::testing::TestWithParam<OutputCase> {};

TEST_P(TracedGame, LeavesOnlyWholeLines) {
    const OutputCase& c = GetParam();
    GameSession session;
    std::string error;
    ASSERT_TRUE(session.open(error)) << error;
    const std::string trace = session.work_dir() + "/game.trace";
    const std::string recording = session.work_dir() + "/game.rec";
    const BuildPaths paths = build_paths();
    if (c.hit == Hit::full_disk_then_term) {
        // A disk that is full after 40 KiB: every file the game writes stops there.
        const std::string run = "ulimit -f 80; trap '' XFSZ; exec '" + paths.game + "' --trace '" +
                                trace + "' --record '" + recording + "'";
        ASSERT_TRUE(session.start_game("/bin/sh", paths.build_dir, error, {"-c", run})) << error;
    } else {
        ASSERT_TRUE(session.start_game(paths.game, paths.build_dir, error,
                                       {"--trace", trace, "--record", recording}))
            << error;
    }
    // Well into the title's passes, some seconds of trace.
    pause_for(4.0);
    ASSERT_TRUE(session.game().running()) << session.game_stderr();
    const pid_t game = session.game().pid();
    int wanted_status = 128 + SIGTERM;
    switch (c.hit) {
    case Hit::pipe_then_term:
        // Ignored: the game plays on, and only a write into a closed pipe would fail.
        ASSERT_EQ(::kill(game, SIGPIPE), 0);
        pause_for(1.0);
        ASSERT_TRUE(session.game().running()) << "SIGPIPE ended the game";
        ::kill(game, SIGTERM);
        break;
    case Hit::usr1_kill:
        ::kill(game, SIGUSR1);
        wanted_status = -1;
        break;
    case Hit::full_disk_then_term:
        ::kill(game, SIGTERM);
        break;
    }
    ASSERT_TRUE(session.game().wait_for_exit(20.0)) << "still running";
    const int status = session.game().status();
    if (wanted_status < 0)
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGUSR1) << describe_status(status);
    else
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == wanted_status)
            << describe_status(status);
    const std::string text = read_file(trace);
    expect_whole_trace_lines(text, c.name);
    const std::string rec = read_file(recording);
    ASSERT_FALSE(rec.empty());
    EXPECT_EQ(rec.back(), '\n') << "the recording ends in half a line";
    if (c.hit == Hit::full_disk_then_term) {
        EXPECT_LE(text.size(), 80u * 512);
        EXPECT_NE(session.game_stderr().find("snoff: cannot write the trace " + trace +
                                             ": File too large"),
                  std::string::npos)
            << session.game_stderr();
    }
}

INSTANTIATE_TEST_SUITE_P(Game, TracedGame,
                         ::testing::Values(OutputCase{"SigpipeIsIgnored", Hit::pipe_then_term},
                                           OutputCase{"KilledBySigusr1", Hit::usr1_kill},
                                           OutputCase{"DiskFullsUp", Hit::full_disk_then_term}),
                         [](const ::testing::TestParamInfo<OutputCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
