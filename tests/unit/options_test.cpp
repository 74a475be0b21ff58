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

TEST(ShellOptions, DisplayOptionsTakeAScaleAndAModeAndRefuseBadValues) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::int32_t scale;
        std::optional<DisplayMode> mode;
    };
    const Case cases[] = {
        {{}, 0, 0, std::nullopt},
        {{"--scale", "2"}, 0, 2, std::nullopt},
        {{"--scale=4"}, 0, 4, std::nullopt},
        {{"--scale", "100"}, 0, 100, std::nullopt},
        {{"--scale", "3", "--scale", "1"}, 0, 1, std::nullopt},
        {{"--fullscreen"}, 0, 0, DisplayMode::fullscreen},
        {{"--window", "--scale", "3"}, 0, 3, DisplayMode::window},
        // The last of two modes wins, as a later word on a command line does.
        {{"--fullscreen", "--window"}, 0, 0, DisplayMode::window},
        {{"--window", "--fullscreen"}, 0, 0, DisplayMode::fullscreen},
        {{"--scale"}, 2, 0, std::nullopt},
        {{"--scale="}, 2, 0, std::nullopt},
        {{"--scale", "0"}, 2, 0, std::nullopt},
        {{"--scale", "101"}, 2, 0, std::nullopt},
        {{"--scale", "-2"}, 2, 0, std::nullopt},
        {{"--scale", "+2"}, 2, 0, std::nullopt},
        {{"--scale", "2x"}, 2, 0, std::nullopt},
        {{"--scale", " 2"}, 2, 0, std::nullopt},
        {{"--scale", "4294967298"}, 2, 0, std::nullopt},
        {{"--scale", "--fullscreen"}, 2, 0, std::nullopt},
        {{"--fullscreen=yes"}, 2, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        GameOptions options;
        const OptionsResult result = parse_game_options(c.args, options);
        std::string name;
        for (const std::string& arg : c.args)
            name += arg + " ";
        EXPECT_EQ(result.exit_status, c.status) << name;
        if (c.status != 0) {
            // One line, saying what was wrong.
            EXPECT_EQ(result.error.rfind("snoff: ", 0), 0u) << result.error;
            EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
            continue;
        }
        EXPECT_TRUE(result.error.empty()) << name;
        EXPECT_EQ(options.display.scale, c.scale) << name;
        EXPECT_EQ(options.display.mode, c.mode) << name;
    }
}

TEST(ShellOptions, VersionNamesTheGameAndHelpListsEveryOption) {
    EXPECT_EQ(game_version_text().rfind("snoff ", 0), 0u);
    for (const char* option :
         {"--help", "--version", "--scale N", "--fullscreen", "--window", "F11", "display.cfg"})
        EXPECT_NE(game_usage_text().find(option), std::string::npos) << option;
}

} // namespace
