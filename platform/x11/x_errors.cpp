// X errors and a lost display connection end the game with one line of ours: Xlib's own handlers
// print lines of protocol, and nothing may touch the connection again from there.
#include <X11/Xlib.h>
#include <cstdio>
#include <unistd.h>

#include "platform/x11/x11_local.h"

namespace {

void say(const char* message) {
    std::size_t length = 0;
    while (message[length] != '\0')
        ++length;
    const ssize_t ignored = write(STDERR_FILENO, message, length);
    (void)ignored;
}

// Xlib calls this when the connection to the display is gone (the server ended, the session
// logged out). The library's exit handler would touch the dead connection: so one line and
// _exit, from whichever thread noticed.
int on_lost_display(Display*) {
    say("snoff: lost the connection to the display\n");
    _exit(1);
}

// A destroyed window is the one error a player can cause.
int on_x_error(Display*, XErrorEvent* event) {
    char message[160];
    if (event->error_code == BadWindow || event->error_code == BadDrawable)
        std::snprintf(message, sizeof message, "snoff: the window was closed by another program\n");
    else
        std::snprintf(message, sizeof message,
                      "snoff: the display refused a request of the game (X error %d, request "
                      "%d)\n",
                      event->error_code, event->request_code);
    say(message);
    _exit(1);
}

} // namespace

// The library sets no handler of Xlib's.
void watch_x_errors() {
    XSetIOErrorHandler(on_lost_display);
    XSetErrorHandler(on_x_error);
}
