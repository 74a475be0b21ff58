// The game's command line.
#include <gtest/gtest.h>

#include "shell/options.h"

namespace {

TEST(ShellOptions, HelpAndVersionAreTakenAndAnythingElseIsBadUsage) {
    struct Case {
        std::vector<std::string> args;
        int status;
        bool help, version;
    };
    const Case cases[] = {
        {{}, 0, false, false},
        {{"--help"}, 0, true, false},
        {{"-h"}, 0, true, false},
        {{"--version"}, 0, false, true},
        {{"--verbose"}, 2, false, false},
        {{"image1.dat"}, 2, false, false},
    };
    for (const Case& c : cases) {
        GameOptions options;
        const OptionsResult result = parse_game_options(c.args, options);
        const std::string name = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(result.exit_status, c.status) << name;
        EXPECT_EQ(result.error.empty(), c.status == 0) << name;
        EXPECT_EQ(options.help, c.help) << name;
        EXPECT_EQ(options.version, c.version) << name;
    }
}

TEST(ShellOptions, VersionNamesTheGameAndHelpListsEveryOption) {
    EXPECT_EQ(game_version_text().rfind("snoff ", 0), 0u);
    for (const char* option : {"--help", "--version"})
        EXPECT_NE(game_usage_text().find(option), std::string::npos) << option;
}

} // namespace
