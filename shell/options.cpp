// The game's command line, kept apart from start-up so that it can be tested headless.
#include "shell/options.h"

#ifndef SNOFF_VERSION
#error "SNOFF_VERSION comes from the build (the project's version)"
#endif

namespace {

constexpr const char* usage_text =
    "usage: snoff [OPTION]...\n"
    "Arcade shoot-'em-up: steer with the mouse, the arrow keys or a joystick; fire with the left\n"
    "button, space or the stick's button; Esc quits. It reads image1.dat and snoff.cfg from the\n"
    "folder it runs in, or from the folder given with --data-dir.\n"
    "\n"
    "  -h, --help          print this help and exit\n"
    "      --version       print the version and exit\n"
    "      --data-dir DIR  read the data file from DIR\n";

OptionsResult bad_usage(const std::string& message) {
    return {2, "snoff: " + message + " (try --help)"};
}

} // namespace

OptionsResult parse_game_options(const std::vector<std::string>& args, GameOptions& options) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--data-dir" || arg.rfind("--data-dir=", 0) == 0) {
            if (arg == "--data-dir" && i + 1 == args.size())
                return bad_usage("option --data-dir needs a folder");
            options.data_dir = arg == "--data-dir" ? args[++i] : arg.substr(arg.find('=') + 1);
            if (options.data_dir.empty())
                return bad_usage("option --data-dir needs a folder");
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
