// The game's entry point: start-up, the main loop until Esc, shutdown.
#include "shell/shell.h"

int main() {
    const int status = startup();
    if (status != 0)
        return status;
    while (run_pass()) {
    }
    shutdown();
    return 0;
}
END_OF_MAIN()
