// One run of the real game for a test: a work folder, an X display of its own, the sound going
// to a file, and the game started from a folder with its data file. Everything it started is
// killed when it goes, and its folder is kept (with the last screenshot) only when the test
// failed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "game_pictures.h"
#include "sound_capture.h"
#include "x_display.h"

// Paths handed in by the build.
struct BuildPaths {
    std::string game;      // the game program
    std::string build_dir; // where image1.dat, snoff.cfg and patches.dat are made
};
BuildPaths build_paths();

// Where the game is to put its page on the screen: its top-left corner and its whole-number
// scale, each page pixel a scale x scale block.
struct PageView {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t scale = 1;
};

// The X screen a session runs on, the game's options and where its page should then show.
struct ScreenSetup {
    std::int32_t w = 640;
    std::int32_t h = 480;
    std::vector<std::string> game_args;
    PageView view;
};

// The 640x480 page as it shows on a screen: the top-left pixel of each block.
Screenshot page_of(const Screenshot& screen, const PageView& view);
// Pixels of the page's place on the screen that differ from the top-left pixel of their block:
// 0 when the screen shows the page scaled pixel for pixel.
std::int64_t pixels_off_their_block(const Screenshot& screen, const PageView& view);
// Pixels outside the page's place that are not black.
std::int64_t lit_outside_page(const Screenshot& screen, const PageView& view);

class GameSession {
  public:
    GameSession() = default;
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;
    ~GameSession();

    // The work folder and the display. False, with a reason, when either cannot be made.
    bool open(std::string& error, const ScreenSetup& setup = {});
    // Starts `program` in `cwd` on the display with the setup's options (and `extra_args`), its
    // sound going to the capture file and its settings into a folder of the session's own. The
    // pointer is put on the page's centre first, where a 1x game finds it.
    bool start_game(const std::string& program, const std::string& cwd, std::string& error,
                    const std::vector<std::string>& extra_args = {});
    // The game built beside the tests, run from the build folder.
    bool start_built_game(std::string& error);

    const std::string& work_dir() const {
        return work_dir_;
    }
    // XDG_CONFIG_HOME of the game.
    std::string config_dir() const {
        return work_dir_ + "/config";
    }
    const ScreenSetup& setup() const {
        return setup_;
    }
    // Where the page shows from now on (after F11, say).
    void set_view(const PageView& view) {
        setup_.view = view;
    }
    VirtualDisplay& display() {
        return display_;
    }
    ChildProcess& game() {
        return game_;
    }
    std::string capture_path() const {
        return work_dir_ + "/out.raw";
    }
    std::string game_stdout() const;
    std::string game_stderr() const;

    // Takes a screenshot of the page where the view puts it, 640x480 whatever the scale; the
    // last screen is written as a PNG if the test fails.
    bool screenshot(Screenshot& out, std::string& error);
    // The whole screen.
    bool screen_shot(Screenshot& out, std::string& error);

    // Lets the frozen game run for `seconds`, then freezes it again. A frozen game stands still
    // between two passes, so a screenshot of it is one whole frame and a moment cannot be missed.
    void step(double seconds);
    // Steps the frozen game, `run_step` seconds at a time, until `wanted` holds for a
    // screenshot (left in `shot`), at most `seconds` of wall-clock time.
    bool step_until(const std::function<bool(const Screenshot&)>& wanted, Screenshot& shot,
                    double seconds, double run_step, std::string& error);
    // Same, with the game left running between screenshots.
    bool wait_until(const std::function<bool(const Screenshot&)>& wanted, Screenshot& shot,
                    double seconds, std::string& error);

    // Presses a key while the game runs, long enough for several passes to see it held.
    bool press(const std::string& key);

    // The ALSA configuration the games started from now on read in place of the session's
    // capture; empty: the system's own.
    void use_alsa_config(const std::string& path) {
        alsa_config_ = path;
        own_alsa_config_ = false;
    }

    // Keeps the work folder whatever happens, and says where it is.
    void keep_work_dir();

  private:
    // `run_step` 0: the game runs on between screenshots.
    bool poll_until(const std::function<bool(const Screenshot&)>& wanted, Screenshot& shot,
                    double seconds, double run_step, std::string& error);

    std::string work_dir_;
    ScreenSetup setup_;
    VirtualDisplay display_;
    ChildProcess game_;
    Screenshot last_shot_;
    bool keep_ = false;
    std::string alsa_config_;
    bool own_alsa_config_ = true;
};

// Reads a whole file (empty when it does not exist).
std::string read_file(const std::string& path);
