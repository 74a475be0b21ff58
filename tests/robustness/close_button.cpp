// The close button of a window, clicked the way a window manager passes it on.
#include "tests/robustness/close_button.h"

#include <X11/Xlib.h>

// Asks the root window for its direct children, reads the WM_PROTOCOLS list of each and sends the
// message to those that list WM_DELETE_WINDOW, over a display connection of its own. The error
// text is set only when the result is false.
bool click_close_button(const std::string& display_name, std::string& error) {
    Display* display = XOpenDisplay(display_name.c_str());
    if (!display) {
        error = "cannot open " + display_name;
        return false;
    }
    const Atom protocols = XInternAtom(display, "WM_PROTOCOLS", False);
    const Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Window root = DefaultRootWindow(display);
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    int sent = 0;
    // If this fails, sent stays 0 and the caller gets the same error as when no window asks.
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            Atom* asked = nullptr;
            int asked_count = 0;
            // Zero means the window has no such list, so there is nothing to free.
            if (!XGetWMProtocols(display, children[i], &asked, &asked_count))
                continue;
            for (int a = 0; a < asked_count; ++a) {
                if (asked[a] != delete_window)
                    continue;
                XEvent event{};
                event.xclient.type = ClientMessage;
                event.xclient.window = children[i];
                event.xclient.message_type = protocols;
                event.xclient.format = 32;
                event.xclient.data.l[0] = static_cast<long>(delete_window);
                event.xclient.data.l[1] = CurrentTime;
                // With an empty event mask the message goes to the client that created the window,
                // whatever events it selected.
                sent += XSendEvent(display, children[i], False, NoEventMask, &event) != 0;
            }
            XFree(asked);
        }
        if (children)
            XFree(children);
    }
    // Closing also flushes the messages still queued in Xlib, so no XFlush is needed.
    XCloseDisplay(display);
    if (sent == 0)
        error = "no window asks for WM_DELETE_WINDOW";
    return sent > 0;
}
