// The game's command line.
#include <gtest/gtest.h>

#include "shell/options.h"

namespace {

// Each row is parsed on its own. An option with a value takes either the text after its equals
// sign or the whole next argument, whatever that looks like, so "--data-dir" followed by "--help"
// names a folder and leaves help off. A missing or empty value is bad usage, and so is a bare
// word.
TEST(ShellOptions, KnownOptionsAreTakenAndAnythingElseIsBadUsage) {
    struct Case {
        std::vector<std::string> args;
        // 0 when the line is accepted, 2 for bad usage. The fields after it count only in rows
        // with status 0.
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
        // A fresh object for each row keeps one row's settings out of the next, and lets the empty
        // row check the defaults.
        GameOptions options;
        const OptionsResult result = parse_game_options(c.args, options);
        std::string name = "(none)";
        if (!c.args.empty()) {
            // Brackets keep the argument boundaries visible in a failure: "--data-dir" with an
            // empty argument prints as [--data-dir][], while the option alone prints as
            // [--data-dir].
            name.clear();
            for (const std::string& arg : c.args)
                name += "[" + arg + "]";
        }
        EXPECT_EQ(result.exit_status, c.status) << name;
        // The error text must be empty exactly when the status is 0, so a refusal without a
        // message fails too.
        EXPECT_EQ(result.error.empty(), c.status == 0) << name;
        if (c.status != 0)
            continue;
        EXPECT_EQ(options.help, c.help) << name;
        EXPECT_EQ(options.version, c.version) << name;
        EXPECT_EQ(options.data_dir, c.data_dir) << name;
    }
}

// A trace may go with a recording or a playback, but recording and playback together give status
// 2. The force switch is accepted alone, without a recording to apply it to.
TEST(ShellOptions, RecordingFilesAreNamedAndRecordAndPlaybackDoNotMix) {
    struct Case {
        std::vector<std::string> args;
        int status;
        // In an accepted row an empty name means the option was not given.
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
        // The first argument is the label, so every row here needs at least one; an empty list
        // would be read out of bounds.
        EXPECT_EQ(result.exit_status, c.status) << c.args[0];
        if (c.status != 0)
            continue;
        EXPECT_EQ(options.record_file, c.record) << c.args[0];
        EXPECT_EQ(options.trace_file, c.trace) << c.args[0];
        EXPECT_EQ(options.playback_file, c.playback) << c.args[0];
        EXPECT_EQ(options.force, c.force) << c.args[0];
    }
}

// A scale is plain digits, optionally with a point and one or two more digits, from 1 to 100
// inclusive. It is held as whole hundredths: "1.5" gives 150 and "1.05" gives 105, while "1.333"
// is refused rather than rounded.
TEST(ShellOptions, DisplayOptionsTakeAScaleAndAModeAndRefuseBadValues) {
    struct Case {
        std::vector<std::string> args;
        int status;
        // 0 means no scale was asked for; it cannot be mistaken for a real one, as the smallest
        // accepted is 100. The row with 4294967298 is 2^32 + 2, which cut to 32 bits would pass as
        // 2, so the range has to be checked before any narrowing.
        std::int32_t scale;
        // Empty when neither mode was named, which stays distinct from asking for a window.
        std::optional<DisplayMode> mode;
    };
    // Scales in hundredths.
    const Case cases[] = {
        {{}, 0, 0, std::nullopt},
        {{"--scale", "2"}, 0, 200, std::nullopt},
        {{"--scale=4"}, 0, 400, std::nullopt},
        {{"--scale", "100"}, 0, 10000, std::nullopt},
        {{"--scale", "3", "--scale", "1"}, 0, 100, std::nullopt},
        {{"--fullscreen"}, 0, 0, DisplayMode::fullscreen},
        {{"--window", "--scale", "3"}, 0, 300, DisplayMode::window},
        // A fraction, for a desktop too small for 2.
        {{"--scale", "1.5"}, 0, 150, std::nullopt},
        {{"--scale=1.25"}, 0, 125, std::nullopt},
        {{"--scale", "1.05"}, 0, 105, std::nullopt},
        {{"--scale", "2.0"}, 0, 200, std::nullopt},
        {{"--scale", "100.00"}, 0, 10000, std::nullopt},
        {{"--scale", "001"}, 0, 100, std::nullopt},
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
        // Fractions that make no scale: under 1, over the limit, too fine, not a number.
        {{"--scale", "0.5"}, 2, 0, std::nullopt},
        {{"--scale", "0.99"}, 2, 0, std::nullopt},
        {{"--scale", "100.01"}, 2, 0, std::nullopt},
        {{"--scale", "1.333"}, 2, 0, std::nullopt},
        {{"--scale", "1."}, 2, 0, std::nullopt},
        {{"--scale", ".5"}, 2, 0, std::nullopt},
        {{"--scale", "1,5"}, 2, 0, std::nullopt},
        {{"--scale", "1.5.0"}, 2, 0, std::nullopt},
        {{"--scale", "1.-5"}, 2, 0, std::nullopt},
        {{"--scale", "1e2"}, 2, 0, std::nullopt},
        {{"--scale", "nan"}, 2, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        GameOptions options;
        const OptionsResult result = parse_game_options(c.args, options);
        std::string name;
        for (const std::string& arg : c.args)
            name += arg + " ";
        EXPECT_EQ(result.exit_status, c.status) << name;
        // A search with rfind from position 0 can match only at the very start, so a result of 0
        // proves the prefix.
        if (c.status != 0) {
            // One line, saying what was wrong.
            EXPECT_EQ(result.error.rfind("snoff: ", 0), 0u) << result.error;
            EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
            continue;
        }
        EXPECT_TRUE(result.error.empty()) << name;
        EXPECT_EQ(options.display.scale_hundredths, c.scale) << name;
        EXPECT_EQ(options.display.mode, c.mode) << name;
    }
}

// The texts are matched as exact substrings, placeholders such as "--scale N" included, so
// rewording the help means changing these lists as well.
TEST(ShellOptions, VersionNamesTheGameAndHelpListsEveryOption) {
    EXPECT_EQ(game_version_text().rfind("snoff ", 0), 0u);
    for (const char* option :
         {"--help", "--version", "--data-dir DIR", "--scale N", "--fullscreen", "--window", "F11",
          "display.cfg", "--record FILE", "--trace FILE", "--playback FILE", "--force"})
        EXPECT_NE(game_usage_text().find(option), std::string::npos) << option;
    // Every key the game answers to, and the pause.
    for (const char* key : {"mouse", "Left / Right", "joystick", "left button", "Space", "F1", "F2",
                            "F4", "F7 / F8", "F11", "Esc", "pauses", "focus"})
        EXPECT_NE(game_usage_text().find(key), std::string::npos) << key;
}

} // namespace
