// A virtual X display of the test's own (Xvfb), screenshots of it and synthetic key presses.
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

// Reads an XWD file as xwd writes it (ZPixmap, 24 or 32 bits per pixel). False, with a reason,
// when the file is not one.
bool read_xwd(const std::string& path, Screenshot& out, std::string& error);

// Writes a screenshot as a PNG, for looking at what a failed test saw.
bool write_png(const Screenshot& shot, const std::string& path);

class VirtualDisplay {
  public:
    // Starts Xvfb with a 640x480 24-bit screen (the game's full-screen window then covers it
    // exactly) on the first free display from :90 to :120. `work_dir` takes its log and the
    // screenshots. False when no display could be started.
    bool start(const std::string& work_dir);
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

    // Takes a screenshot of the root window with xwd.
    bool screenshot(Screenshot& out, std::string& error);

    // Synthetic key events through the XTEST extension, as a keyboard would send them. Key names
    // are xdotool's ("space", "Escape", "F1").
    bool key_down(const std::string& key);
    bool key_up(const std::string& key);
    // The pointer, moved to a point of the screen, and its buttons (1 is the left one).
    bool mouse_move(std::int32_t x, std::int32_t y);
    bool mouse_down(int button);
    bool mouse_up(int button);

  private:
    bool xdotool(const std::vector<std::string>& args);

    ChildProcess server_;
    std::string name_;
    std::string work_dir_;
};
