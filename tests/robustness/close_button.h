// The close button of a window, clicked the way a window manager passes it on.
#pragma once

#include <string>

// Sends what a window manager sends when the close button of a window is clicked: a
// WM_DELETE_WINDOW message, to every top-level window on the display that asks for one (the
// game's is the only one). False, with a reason, when there was none.
bool click_close_button(const std::string& display_name, std::string& error);
