// The game's command line, kept apart from start-up so that it can be tested headless.
#include "shell/options.h"

#include "shell/recording.h"

#ifndef SNOFF_VERSION
#error "SNOFF_VERSION comes from the build (the project's version)"
#endif

namespace {

// Turns the argument list into a GameOptions and an OptionsResult, and supplies the help and
// version texts, printing nothing itself. One loop walks the arguments: flags are set directly,
// while an option with a value goes through a shared helper that may also consume the next
// argument. The first error ends the walk and comes back as status 2 with a one-line message.
// Fields set before that error keep their new values, so exit_status has to be looked at before
// the options are used.
constexpr const char* usage_text =
    "usage: snoff [OPTION]...\n"
    "Arcade shoot-'em-up. It reads image1.dat and snoff.cfg from the folder it runs in, or from\n"
    "the folder given with --data-dir.\n"
    "\n"
    "  -h, --help             print this help and exit\n"
    "      --version          print the version and exit\n"
    "      --data-dir DIR     read the data file from DIR\n"
    "      --scale N          show each pixel of the game as an NxN block of the window; N\n"
    "                         may have two decimals (1.5), smoothed (default: the largest\n"
    "                         whole N from 2 whose window fits the desktop, else the\n"
    "                         largest fraction that fits)\n"
    "      --fullscreen       fill the desktop: the game at the largest whole scale, on black\n"
    "      --window           play in a window\n"
    "      --record FILE      record the game into FILE, a script snoff-replay runs\n"
    "      --trace FILE       write the game's state into FILE after every pass\n"
    "      --force            let --record and --trace replace a file or a link that is\n"
    "                         there (the path itself, never what a link leads to)\n"
    "      --playback FILE    play a recorded game back instead of reading the devices\n"
    "                         (Esc or the window's close button still end it)\n"
    "\n"
    "Keys:\n"
    "  mouse, Left / Right, joystick   move the ship\n"
    "  left button, Space, joystick button 1\n"
    "                                  fire (hold to charge; a full charge spins the ship)\n"
    "  Space                           start a game from the title screen\n"
    "  F1                              panic screen (any key returns)\n"
    "  F2                              show the pacing statistics\n"
    "  F4                              new game after game over\n"
    "  F7 / F8                         music off / on\n"
    "  F11                             switch between window and fullscreen\n"
    "  Esc                             quit\n"
    "In play the game pauses while its window is without the focus (another window took it, or\n"
    "the desktop switched) and goes on when the focus comes back.\n"
    "\n"
#ifdef _WIN32
    "The last choice of F11 is remembered in %APPDATA%\\snoff\\display.cfg; --window and\n"
    "--fullscreen win over it.\n";
#else
    "The last choice of F11 is remembered in $XDG_CONFIG_HOME/snoff/display.cfg\n"
    "(~/.config/snoff/display.cfg); --window and --fullscreen win over it.\n";
#endif

// Larger than any desktop's whole scale; keeps the arithmetic of the window far from overflow.
constexpr std::int32_t scale_limit = 100;
// In hundredths.
constexpr std::int32_t scale_unit = 100;

// The message carries no newline. The non-zero status is also what stops the loop in
// parse_game_options.
OptionsResult bad_usage(const std::string& message) {
    return {2, "snoff: " + message + " (try --help)"};
}

// An option with a value, as `--name VALUE` or `--name=VALUE`. True when args[i] is that option;
// then `value` holds its value (i moved past it) or `error` says what is wrong.
bool value_option(const std::vector<std::string>& args, std::size_t& i, const std::string& name,
                  std::string& value, OptionsResult& error) {
    const std::string& arg = args[i];
    if (arg == name) {
        if (i + 1 == args.size()) {
            error = bad_usage("option " + name + " needs a value");
            return true;
        }
        // The next argument is taken whatever it looks like: `--record --force` records into a
        // file named "--force" and does not set force. Because i is the caller's loop index, the
        // loop's own ++i then steps past the value.
        value = args[++i];
    } else if (arg.rfind(name + "=", 0) == 0) {
        // Everything after the first '=' is the value, so `--data-dir=a=b` gives "a=b".
        value = arg.substr(name.size() + 1);
    } else {
        return false;
    }
    // Both forms meet here, so `--record ""` and `--record=` fail alike. An empty string in
    // GameOptions means "not asked for", and letting it through would silently drop the option.
    if (value.empty())
        error = bad_usage("option " + name + " needs a value");
    return true;
}

bool plain_digits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A number from 1 to scale_limit in at most three plain digits, with at most two decimals after
// a point ("2", "1.5", "1.25"), as hundredths.
bool parse_scale(const std::string& text, std::int32_t& hundredths) {
    // Without a point this is npos, and the substr below then takes the whole text.
    const std::size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string part = point == std::string::npos ? "" : text.substr(point + 1);
    // These checks must come before std::stoi, which throws on text without digits and on numbers
    // too large for an int. "1." and ".5" are both refused, since a point needs digits on each
    // side.
    if (whole.size() > 3 || !plain_digits(whole) || part.size() > 2 ||
        (point != std::string::npos && !plain_digits(part)))
        return false;
    std::int32_t value = std::stoi(whole) * scale_unit;
    // One decimal counts tenths, two count hundredths: "1.5" gives 100 + 5 * 10 = 150, "1.05"
    // gives 100 + 5 = 105.
    if (!part.empty())
        value += std::stoi(part) * (part.size() == 1 ? 10 : 1);
    // Checked on the sum, so the decimals count too: "0.99" (99) and "100.01" (10001) are refused,
    // "100" (10000) passes. The caller's value is untouched on failure.
    if (value < scale_unit || value > scale_limit * scale_unit)
        return false;
    hundredths = value;
    return true;
}

} // namespace

// Later arguments overwrite earlier ones, so the last of --window and --fullscreen wins. --help
// does not end the parsing: a bad option after it is still an error.
OptionsResult parse_game_options(const std::vector<std::string>& args, GameOptions& options) {
    OptionsResult error;
    std::string scale;
    for (std::size_t i = 0; i < args.size() && error.exit_status == 0; ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--fullscreen") {
            options.display.mode = DisplayMode::fullscreen;
        } else if (arg == "--window") {
            options.display.mode = DisplayMode::window;
        } else if (arg == "--force") {
            options.force = true;
        } else if (value_option(args, i, "--scale", scale, error)) {
            // A missing value has already filled in error; parsing the scale then would replace
            // that message with the one about its range.
            if (error.exit_status == 0 && !parse_scale(scale, options.display.scale_hundredths))
                return bad_usage("--scale takes a number from 1 to " + std::to_string(scale_limit) +
                                 " with at most two decimals (1.5), not '" + echo_text(scale) +
                                 "'");
        } else if (!value_option(args, i, "--data-dir", options.data_dir, error) &&
                   !value_option(args, i, "--record", options.record_file, error) &&
                   !value_option(args, i, "--trace", options.trace_file, error) &&
                   !value_option(args, i, "--playback", options.playback_file, error)) {
            // Reached only when each value_option call in the chain returned false. One that
            // matched, even with an error, returns true and ends the chain.
            return bad_usage("unknown option '" + echo_text(arg) + "'");
        }
    }
    // Tested after the loop so that the order of the two options does not matter, and only without
    // an earlier error, which would otherwise be overwritten.
    if (error.exit_status == 0 && !options.record_file.empty() && !options.playback_file.empty())
        return bad_usage("--record and --playback do not go together");
    return error;
}

std::string game_usage_text() {
    return usage_text;
}

// The std::string on the left is what makes + join the pieces, as two string literals cannot be
// added.
std::string game_version_text() {
    return std::string("snoff ") + SNOFF_VERSION + "\n";
}
