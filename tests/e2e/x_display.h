// A virtual X display of the test's own (Xvfb), screenshots of it, its windows and synthetic key
// presses and pointer moves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "child_process.h"

// The whole screen as the X server holds it, one 0xRRGGBB value per pixel.
struct Screenshot {
    std::int32_t w = 0;
    std::int32_t h = 0;
    std::vector<std::uint32_t> rgb;

    std::uint32_t at(std::int32_t x, std::int32_t y) const {
        return rgb[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
                   static_cast<std::size_t>(x)];
    }
};

// Writes a screenshot as a PNG, for looking at what a failed test saw.
bool write_png(const Screenshot& shot, const std::string& path);

// What a PNG file says of itself, and the palette indices of an 8-bit paletted image.
struct PngImage {
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    int colour_type = -1;
    int bit_depth = 0;
    std::vector<std::uint8_t> indices; // row after row; only when asked for and paletted
};
// Reads a PNG's header, and with `with_indices` the pixels of an 8-bit paletted image.
bool read_png(const std::string& path, PngImage& image, bool with_indices);

// A top-level window as the X server places it.
struct WindowPlace {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
};

class VirtualDisplay {
  public:
    // Starts Xvfb with a 24-bit screen of width x height (640x480: a 1x window covers it
    // exactly) on the first free display from :90 to :120. `work_dir` takes its log and the
    // screenshots. False when no display could be started.
    bool start(const std::string& work_dir, std::int32_t width = 640, std::int32_t height = 480);
    void stop();
    // Ends the X server under whatever runs on it with the signal, as a display server that
    // crashes (SIGKILL) or shuts down at a logout (SIGTERM), and waits for it to go.
    void end_server(int signal);

    // ":93"
    const std::string& name() const {
        return name_;
    }
    // "DISPLAY=:93", for a child's environment.
    std::string env() const {
        return "DISPLAY=" + name_;
    }

    // Takes a screenshot of the whole screen, or of a part of it: what the X server shows there.
    bool screenshot(Screenshot& out, std::string& error);
    bool screenshot(const WindowPlace& part, Screenshot& out, std::string& error);

    // Synthetic key events through the XTEST extension, as a keyboard would send them. Key names
    // are xdotool's ("space", "Escape", "F1").
    bool key_down(const std::string& key);
    bool key_up(const std::string& key);
    // The mouse buttons (1 is the left one), pressed and let go.
    bool mouse_down(int button);
    bool mouse_up(int button);

    // Moves the pointer to a screen point, as a mouse would; reads where it is.
    bool move_pointer(std::int32_t x, std::int32_t y);
    bool pointer_place(std::int32_t& x, std::int32_t& y);

    // The top-level windows that are on the screen (mapped), bottom first.
    bool shown_windows(std::vector<WindowPlace>& windows, std::string& error);

    // Sends what a window manager sends when the close button of a window is clicked: a
    // WM_DELETE_WINDOW message, to every top-level window that asks for one (the game's is the
    // only one). False, with a reason, when there was none.
    bool click_close_button(std::string& error);
    // Destroys every top-level window that asks for WM_DELETE_WINDOW (the game's), as another
    // program can (xdotool's windowclose, XDestroyWindow). False, with a reason, when there was
    // none.
    bool destroy_windows(std::string& error);

    // A window of the test's own connection (another program, as far as the game can tell) is
    // shown and given the keyboard's focus; then taken away again, the focus following the
    // pointer as it does without a window manager.
    bool take_focus_away(std::string& error);
    bool give_focus_back(std::string& error);

    // The text xprop prints of the properties of each shown top-level window, one after the other.
    bool describe_shown_windows(std::string& text, std::string& error);

  private:
    bool xdotool(const std::vector<std::string>& args);
    // The test's own connection to the server, opened when first needed.
    bool connect(std::string& error);

    // An Xlib Display*, kept out of this header (Xlib's macros clash with other headers).
    void* connection_ = nullptr;
    // The window that takes the focus away (an Xlib Window), 0 when there is none.
    unsigned long focus_thief_ = 0;
    ChildProcess server_;
    std::string name_;
    std::string work_dir_;
};
