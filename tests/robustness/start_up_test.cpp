// The real game's start-up under what a hostile user or a broken machine can do to it: a quit
// signal at any moment of it (the library's own start-up included), a patch set that is not a
// file the library can read, no usable sound device. It must end with the status the request or
// the failure calls for, never by an abort or a core, never hang, and leave no process behind.
#include <chrono>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>

#include "game_steps.h"

namespace fs = std::filesystem;

namespace {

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

// True once the game's first instruction has run: the program is the game (the exec is done) and
// it catches SIGINT, as it does from its first call on (the handler stays, the library's or its
// own). A signal before that (in the dynamic loader) would meet any program's default action.
bool holds_quit_signals(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    bool is_game = false;
    while (std::getline(status, line)) {
        if (line.rfind("Name:", 0) == 0)
            is_game =
                line.find("snoff") != std::string::npos && line.find("snoff_") == std::string::npos;
        if (line.rfind("SigCgt:", 0) != 0)
            continue;
        const unsigned long long caught = std::stoull(line.substr(7), nullptr, 16);
        return is_game && ((caught >> (SIGINT - 1)) & 1);
    }
    return false;
}

// The pid of a child of `parent` running `name`, or -1.
pid_t child_named(pid_t parent, const std::string& name) {
    DIR* proc = opendir("/proc");
    if (!proc)
        return -1;
    pid_t found = -1;
    while (dirent* entry = readdir(proc)) {
        const std::string pid = entry->d_name;
        if (pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat("/proc/" + pid + "/stat");
        std::string text;
        std::getline(stat, text);
        // pid (comm) state ppid ...
        const std::size_t close = text.rfind(')');
        const std::size_t open = text.find('(');
        if (close == std::string::npos || open == std::string::npos)
            continue;
        std::istringstream rest(text.substr(close + 2));
        std::string state;
        long ppid = 0;
        rest >> state >> ppid;
        if (ppid == parent && text.substr(open + 1, close - open - 1) == name)
            found = static_cast<pid_t>(std::stol(pid));
    }
    closedir(proc);
    return found;
}

// From a request to the end of the process, on a loaded machine.
constexpr double ending_seconds = 10.0;

class StartUp : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(session_.open(error)) << error;
    }

    // Starts the built game (or `program`) and waits until it holds the quit signals.
    void start(const std::string& program = "") {
        std::string error;
        const BuildPaths paths = build_paths();
        ASSERT_TRUE(
            session_.start_game(program.empty() ? paths.game : program, paths.build_dir, error))
            << error;
        const double deadline = now_seconds() + 20;
        while (!holds_quit_signals(session_.game().pid()) && session_.game().running() &&
               now_seconds() < deadline)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        ASSERT_TRUE(holds_quit_signals(session_.game().pid()))
            << "the game never held its quit signals";
    }

    // Waits for the end and expects exit status `status`, nothing of the game's left.
    void expect_ends_with(int status, const std::string& what) {
        ASSERT_TRUE(session_.game().wait_for_exit(ending_seconds)) << what << ": still running";
        const int got = session_.game().status();
        EXPECT_TRUE(WIFEXITED(got) && WEXITSTATUS(got) == status)
            << what << ": wanted exit " << status << ", got " << describe_status(got);
        EXPECT_TRUE(session_.game().group_is_gone()) << what << ": a process of the game is left";
    }

    GameSession session_;
};

struct EarlySignal {
    double after; // seconds after the game's first instruction
    int signal;
};

// Spread over the first second, which on a loaded machine is all inside the library's start-up
// and the data file's trial, each signal at several moments.
const EarlySignal early_signals[] = {
    {0.0, SIGINT},   {0.01, SIGTERM}, {0.03, SIGHUP}, {0.06, SIGQUIT}, {0.1, SIGINT},
    {0.15, SIGTERM}, {0.2, SIGHUP},   {0.3, SIGQUIT}, {0.4, SIGINT},   {0.55, SIGTERM},
    {0.7, SIGHUP},   {0.85, SIGQUIT}, {1.0, SIGINT},
};

TEST_F(StartUp, ASignalAtAnyMomentOfStartUpEndsTheGameWithItsStatus) {
    for (const EarlySignal& s : early_signals) {
        std::ostringstream what;
        what << strsignal(s.signal) << " " << s.after << " s after start";
        ASSERT_NO_FATAL_FAILURE(start());
        std::this_thread::sleep_for(std::chrono::duration<double>(s.after));
        ASSERT_EQ(::kill(session_.game().pid(), s.signal), 0);
        ASSERT_NO_FATAL_FAILURE(expect_ends_with(128 + s.signal, what.str()));
        // Neither "Shutting down Allegro due to signal" nor anything else.
        EXPECT_TRUE(own_lines(session_.game_stderr()).empty())
            << what.str() << ": " << session_.game_stderr();
    }
}

TEST_F(StartUp, TwoQuitsInQuickSuccessionEndTheGameOnceWithoutACore) {
    for (double after : {0.05, 0.4, 2.0}) {
        ASSERT_NO_FATAL_FAILURE(start());
        std::this_thread::sleep_for(std::chrono::duration<double>(after));
        ASSERT_EQ(::kill(session_.game().pid(), SIGQUIT), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::kill(session_.game().pid(), SIGQUIT);
        ASSERT_NO_FATAL_FAILURE(expect_ends_with(128 + SIGQUIT, "two QUITs"));
        EXPECT_FALSE(WCOREDUMP(session_.game().status()));
    }
}

// ---- The patch set ------------------------------------------------------------------------------

enum class PatchSet { built, fifo, folder, zero_device };

struct PatchCase {
    const char* name;
    PatchSet kind;
};

void PrintTo(const PatchCase& c, std::ostream* out) {
    *out << c.name;
}

class BadPatchSet : public StartUp, public ::testing::WithParamInterface<PatchCase> {};

// The library looks for patches.dat beside the program: the game is copied into a folder of its
// own with what the case puts there, and runs from the build folder, where its data file is.
TEST_P(BadPatchSet, IsTakenAsMissingNeverWaitedOn) {
    const PatchCase& c = GetParam();
    const fs::path folder = fs::path(session_.work_dir()) / "program";
    fs::create_directories(folder);
    fs::copy_file(build_paths().game, folder / "snoff");
    const fs::path patches = folder / "patches.dat";
    switch (c.kind) {
    case PatchSet::built:
        fs::create_symlink(fs::path(build_paths().build_dir) / "patches.dat", patches);
        break;
    case PatchSet::fifo:
        ASSERT_EQ(mkfifo(patches.c_str(), 0600), 0);
        break;
    case PatchSet::folder:
        fs::create_directory(patches);
        break;
    case PatchSet::zero_device:
        fs::create_symlink("/dev/zero", patches);
        break;
    }
    ASSERT_NO_FATAL_FAILURE(start((folder / "snoff").string()));
    // Long enough for the start-up to reach the tune (the old hang was in starting it).
    pause_for(3.0);
    ASSERT_EQ(::kill(session_.game().pid(), SIGTERM), 0);
    ASSERT_NO_FATAL_FAILURE(expect_ends_with(128 + SIGTERM, c.name));
    const std::vector<std::string> lines = own_lines(session_.game_stderr());
    if (c.kind == PatchSet::built) {
        EXPECT_TRUE(lines.empty()) << session_.game_stderr();
        return;
    }
    ASSERT_EQ(lines.size(), 1u) << session_.game_stderr();
    EXPECT_EQ(lines[0].rfind("snoff: the tune is silent: " + patches.string() + ": ", 0), 0u)
        << lines[0];
}

INSTANTIATE_TEST_SUITE_P(Game, BadPatchSet,
                         ::testing::Values(PatchCase{"TheBuiltOneByALink", PatchSet::built},
                                           PatchCase{"AFifo", PatchSet::fifo},
                                           PatchCase{"AFolder", PatchSet::folder},
                                           PatchCase{"DevZero", PatchSet::zero_device}),
                         [](const ::testing::TestParamInfo<PatchCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- No usable sound device ---------------------------------------------------------------------

// A sound card that is not there: the digital driver fails, and the software synthesiser the
// patch set brings cannot get its voices.
constexpr const char* missing_card_setting =
    "</usr/share/alsa/alsa.conf>\npcm.!default { type hw card 42 }\n";

enum class BoxEnd { box_closed, game_terminated, game_killed };

// Starts the game with no usable sound device and waits for its message box; returns its pid.
pid_t wait_for_sound_message(GameSession& session) {
    const pid_t game = session.game().pid();
    const double deadline = now_seconds() + 30;
    pid_t box = -1;
    while ((box = child_named(game, "xmessage")) < 0 && session.game().running() &&
           now_seconds() < deadline)
        pause_for(0.05);
    return box;
}

TEST_F(StartUp, TheSoundFailureMessageNeverOutlivesOrIgnoresTheGame) {
    for (BoxEnd end : {BoxEnd::box_closed, BoxEnd::game_terminated, BoxEnd::game_killed}) {
        std::ofstream(session_.work_dir() + "/asound.conf") << missing_card_setting;
        ASSERT_NO_FATAL_FAILURE(start());
        const pid_t box = wait_for_sound_message(session_);
        ASSERT_GT(box, 0) << "no message box; stderr: " << session_.game_stderr();
        // The box waits for the player.
        pause_for(0.5);
        ASSERT_TRUE(session_.game().running());
        const pid_t game = session_.game().pid();
        switch (end) {
        case BoxEnd::box_closed:
            ::kill(box, SIGTERM);
            ASSERT_NO_FATAL_FAILURE(expect_ends_with(1, "the box closed"));
            break;
        case BoxEnd::game_terminated:
            ::kill(game, SIGTERM);
            ASSERT_NO_FATAL_FAILURE(expect_ends_with(128 + SIGTERM, "TERM while the box shows"));
            break;
        case BoxEnd::game_killed: {
            ::kill(game, SIGKILL);
            ASSERT_TRUE(session_.game().wait_for_exit(ending_seconds));
            // The box goes by itself, with nobody to reap it but the system.
            const double deadline = now_seconds() + ending_seconds;
            while (!session_.game().group_is_gone() && now_seconds() < deadline)
                pause_for(0.05);
            EXPECT_TRUE(session_.game().group_is_gone()) << "the box outlived the game";
            continue;
        }
        }
        // The message is never lost: a box not confirmed leaves it on standard output.
        EXPECT_NE(session_.game_stdout().find("Erreur init son \n"), std::string::npos)
            << session_.game_stdout();
    }
}

} // namespace
