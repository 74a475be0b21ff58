// The real game's two ways of failing to start that a player can run into: no data file where
// it is started, and no display to open a window on.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "game_steps.h"

namespace {

namespace fs = std::filesystem;

struct MissingDataCase {
    const char* name;
    // Files of the build folder copied into the folder the game starts in.
    std::vector<const char*> files;
};

void PrintTo(const MissingDataCase& c, std::ostream* out) {
    *out << c.name;
}

class MissingDataFile : public ::testing::TestWithParam<MissingDataCase> {};

TEST_P(MissingDataFile, PrintsTheMessageAndEndsWithStatusOne) {
    GameSession session;
    std::string error;
    ASSERT_TRUE(session.open(error)) << error;
    const std::string folder = session.work_dir() + "/game";
    fs::create_directory(folder);
    for (const char* file : GetParam().files)
        fs::copy_file(build_paths().build_dir + "/" + file, folder + "/" + file);

    ASSERT_TRUE(session.start_game(build_paths().game, folder, error)) << error;
    ASSERT_TRUE(session.game().wait_for_exit(exit_seconds)) << "the game kept running";
    const int status = session.game().status();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << describe_status(status);
    EXPECT_EQ(session.game_stdout(), "Je ne peux pas lire le fichier dat !\n\n");
    EXPECT_TRUE(session.game().group_is_gone());
}

INSTANTIATE_TEST_SUITE_P(
    Startup, MissingDataFile,
    ::testing::Values(MissingDataCase{"EmptyFolder", {}},
                      MissingDataCase{"SettingAndPatchesOnly", {"snoff.cfg", "patches.dat"}}),
    [](const ::testing::TestParamInfo<MissingDataCase>& info) { return info.param.name; });

// What a start-up without a display left: its standard output and error.
struct NoDisplayRun {
    std::string out;
    std::string err;
};

// Runs the game with `args` in `folder`, with no display named; it must end by itself with
// status 1, not by a crash.
void run_without_display(const fs::path& folder, const std::vector<std::string>& args,
                         NoDisplayRun& run) {
    ChildOptions options;
    options.argv = {build_paths().game};
    options.argv.insert(options.argv.end(), args.begin(), args.end());
    options.cwd = folder.string();
    options.unset_env = {"DISPLAY"};
    options.stdout_path = (folder / "out").string();
    options.stderr_path = (folder / "err").string();
    ChildProcess game;
    ASSERT_TRUE(game.start(options));
    ASSERT_TRUE(game.wait_for_exit(exit_seconds)) << "the game kept running";
    const int status = game.status();
    // A plain exit, not a crash.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << describe_status(status);
    run.out = read_file(options.stdout_path);
    run.err = read_file(options.stderr_path);
}

TEST(Startup, NoDisplayGivesOneLineOnStderrAndStatusOne) {
    const fs::path folder =
        fs::temp_directory_path() / ("snoff-e2e-nodisplay-" + std::to_string(getpid()));
    fs::create_directories(folder);
    NoDisplayRun run;
    ASSERT_NO_FATAL_FAILURE(run_without_display(folder, {}, run));
    const std::string& err = run.err;
    ASSERT_FALSE(err.empty()) << "no message";
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_EQ(err.back(), '\n') << err;
    EXPECT_NE(err.find("DISPLAY"), std::string::npos) << "the message does not say why: " << err;
    EXPECT_EQ(run.out, "");
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        EXPECT_NE(entry.path().filename().string().rfind("core", 0), 0u)
            << "a core dump: " << entry.path();
    fs::remove_all(folder);
}

// A data folder that cannot be entered ends the game before it opens anything, with a message
// that names the folder.
TEST(Startup, UnusableDataFolderGivesOneLineNamingItAndStatusOne) {
    const fs::path folder =
        fs::temp_directory_path() / ("snoff-e2e-datadir-" + std::to_string(getpid()));
    fs::create_directories(folder);
    std::ofstream((folder / "a-file").string()) << "not a folder\n";
    for (const std::string& dir : {(folder / "missing").string(), (folder / "a-file").string()}) {
        // Without a display any start-up would fail too, but not with this message.
        NoDisplayRun run;
        ASSERT_NO_FATAL_FAILURE(run_without_display(folder, {"--data-dir", dir}, run));
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_NE(run.err.find(dir), std::string::npos)
            << "the message does not name " << dir << ": " << run.err;
        EXPECT_EQ(run.out, "");
    }
    fs::remove_all(folder);
}

} // namespace
