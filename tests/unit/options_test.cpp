// The game's command line.
#include <gtest/gtest.h>

#include "shell/options.h"

namespace {

TEST(ShellOptions, KnownOptionsAreTakenAndAnythingElseIsBadUsage) {
    struct Case {
        std::vector<std::string> args;
        int status;
        bool help, version;
        std::string data_dir;
    };
    const Case cases[] = {
        {{}, 0, false, false, ""},
        {{"--help"}, 0, true, false, ""},
        {{"-h"}, 0, true, false, ""},
        {{"--version"}, 0, false, true, ""},
        {{"--data-dir", "/usr/share/games/snoff"}, 0, false, false, "/usr/share/games/snoff"},
        {{"--data-dir=../data"}, 0, false, false, "../data"},
        // A folder may look like an option.
        {{"--data-dir", "--help"}, 0, false, false, "--help"},
        // The last one counts, so a player can override the launcher's.
        {{"--data-dir", "a", "--data-dir=b"}, 0, false, false, "b"},
        {{"--data-dir=a b", "--version"}, 0, false, true, "a b"},
        {{"--data-dir"}, 2, false, false, ""},
        {{"--data-dir="}, 2, false, false, ""},
        {{"--data-dir", ""}, 2, false, false, ""},
        {{"--data-dirx"}, 2, false, false, ""},
        {{"--verbose"}, 2, false, false, ""},
        {{"image1.dat"}, 2, false, false, ""},
    };
    for (const Case& c : cases) {
        GameOptions options;
        const OptionsResult result = parse_game_options(c.args, options);
        std::string name = "(none)";
        if (!c.args.empty()) {
            name.clear();
            for (const std::string& arg : c.args)
                name += "[" + arg + "]";
        }
        EXPECT_EQ(result.exit_status, c.status) << name;
        EXPECT_EQ(result.error.empty(), c.status == 0) << name;
        if (c.status != 0)
            continue;
        EXPECT_EQ(options.help, c.help) << name;
        EXPECT_EQ(options.version, c.version) << name;
        EXPECT_EQ(options.data_dir, c.data_dir) << name;
    }
}

TEST(ShellOptions, RecordingFilesAreNamedAndRecordAndPlaybackDoNotMix) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string record, trace, playback;
        bool force;
    };
    const Case cases[] = {
        {{"--record", "game.rec"}, 0, "game.rec", "", "", false},
        {{"--record=a.rec", "--force", "--trace=a.trace"}, 0, "a.rec", "a.trace", "", true},
        {{"--playback", "game.rec", "--trace", "t"}, 0, "", "t", "game.rec", false},
        {{"--record", "a", "--playback", "b"}, 2, "", "", "", false},
        {{"--record"}, 2, "", "", "", false},
        {{"--trace="}, 2, "", "", "", false},
        {{"--force"}, 0, "", "", "", true},
    };
    for (const Case& c : cases) {
        GameOptions options;
        const OptionsResult result = parse_game_options(c.args, options);
        EXPECT_EQ(result.exit_status, c.status) << c.args[0];
        if (c.status != 0)
            continue;
        EXPECT_EQ(options.record_file, c.record) << c.args[0];
        EXPECT_EQ(options.trace_file, c.trace) << c.args[0];
        EXPECT_EQ(options.playback_file, c.playback) << c.args[0];
        EXPECT_EQ(options.force, c.force) << c.args[0];
    }
}

TEST(ShellOptions, VersionNamesTheGameAndHelpListsEveryOption) {
    EXPECT_EQ(game_version_text().rfind("snoff ", 0), 0u);
    for (const char* option : {"--help", "--version", "--data-dir DIR", "--record FILE",
                               "--trace FILE", "--playback FILE", "--force"})
        EXPECT_NE(game_usage_text().find(option), std::string::npos) << option;
}

} // namespace
