// The game's entry point: the command line, start-up, the main loop until Esc, shutdown.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "shell/options.h"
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
    // The game reads its data from the working directory; an installed game names its folder.
    if (!options.data_dir.empty() && chdir(options.data_dir.c_str()) != 0) {
        std::fprintf(stderr, "snoff: cannot use the data folder %s: %s\n", options.data_dir.c_str(),
                     std::strerror(errno));
        return 1;
    }
    const int status = startup();
    if (status != 0)
        return status;
    while (run_pass()) {
    }
    shutdown();
    return 0;
}
END_OF_MAIN()
