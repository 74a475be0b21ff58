// The game's entry point: the command line, start-up, the main loop until Esc, shutdown.
#include <cstdio>

#include "shell/options.h"
#include "shell/platform.h"
#include "shell/shell.h"

int main(int argc, char** argv) {
    GameOptions options;
    const OptionsResult parsed =
        parse_game_options(std::vector<std::string>(argv + 1, argv + argc), options);
    if (parsed.exit_status != 0) {
        std::fprintf(stderr, "%s\n", parsed.error.c_str());
        return parsed.exit_status;
    }
    if (options.help || options.version) {
        std::fputs(options.help ? game_usage_text().c_str() : game_version_text().c_str(), stdout);
        return 0;
    }
    platform_choose_display(options.display);
    const int status = startup();
    if (status != 0)
        return status;
    while (run_pass()) {
    }
    shutdown();
    return 0;
}
END_OF_MAIN()
