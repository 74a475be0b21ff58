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
    "      --version    print the version and exit\n";

OptionsResult bad_usage(const std::string& message) {
    return {2, "snoff: " + message + " (try --help)"};
}

} // namespace

OptionsResult parse_game_options(const std::vector<std::string>& args, GameOptions& options) {
    for (const std::string& arg : args) {
        if (arg == "-h" || arg == "--help")
            options.help = true;
        else if (arg == "--version")
            options.version = true;
        else
            return bad_usage("unknown option '" + arg + "'");
    }
    return {};
}

std::string game_usage_text() {
    return usage_text;
}

std::string game_version_text() {
    return std::string("snoff ") + SNOFF_VERSION + "\n";
}
