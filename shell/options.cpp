// The game's command line, kept apart from start-up so that it can be tested headless.
#include "shell/options.h"

#ifndef SNOFF_VERSION
#error "SNOFF_VERSION comes from the build (the project's version)"
#endif

namespace {

constexpr const char* usage_text =
    "usage: snoff [OPTION]...\n"
    "Arcade shoot-'em-up: steer with the mouse, the arrow keys or a joystick; fire with the left\n"
    "button, space or the stick's button; Esc quits. Run it from the folder of image1.dat.\n"
    "\n"
    "  -h, --help       print this help and exit\n"
    "      --version    print the version and exit\n"
    "      --scale N    show each pixel of the game as an NxN block of the window\n"
    "                   (default: the largest N whose window fits the desktop)\n"
    "      --fullscreen fill the desktop: the game at the largest whole scale, on black\n"
    "      --window     play in a window\n"
    "\n"
    "F11 switches between window and fullscreen while playing. The last choice is remembered in\n"
    "$XDG_CONFIG_HOME/snoff/display.cfg (~/.config/snoff/display.cfg); --window and --fullscreen\n"
    "win over it.\n";

// Larger than any desktop's whole scale; keeps the arithmetic of the window far from overflow.
constexpr std::int32_t scale_limit = 100;

OptionsResult bad_usage(const std::string& message) {
    return {2, "snoff: " + message + " (try --help)"};
}

// A whole number from 1 to scale_limit, in plain digits.
bool parse_scale(const std::string& text, std::int32_t& scale) {
    if (text.empty() || text.size() > 3)
        return false;
    std::int32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > scale_limit)
        return false;
    scale = value;
    return true;
}

} // namespace

OptionsResult parse_game_options(const std::vector<std::string>& args, GameOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--fullscreen") {
            options.display.mode = DisplayMode::fullscreen;
        } else if (arg == "--window") {
            options.display.mode = DisplayMode::window;
        } else if (arg == "--scale" || arg.rfind("--scale=", 0) == 0) {
            std::string value;
            if (arg != "--scale")
                value = arg.substr(8);
            else if (i + 1 < args.size())
                value = args[++i];
            else
                return bad_usage("--scale needs a number");
            if (!parse_scale(value, options.display.scale))
                return bad_usage("--scale takes a whole number from 1 to " +
                                 std::to_string(scale_limit) + ", not '" + value + "'");
        } else {
            return bad_usage("unknown option '" + arg + "'");
        }
    }
    return {};
}

std::string game_usage_text() {
    return usage_text;
}

std::string game_version_text() {
    return std::string("snoff ") + SNOFF_VERSION + "\n";
}
