// A run of the real game on a display of its own, with its sound captured to a file.
#include "game_session.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

// Long enough that the game sees the key held on many passes; the library reads X events on a
// thread of its own, and a press and release read in one go would never show in its key table.
constexpr double key_hold_seconds = 0.15;
// Between two looks at a running game.
constexpr double poll_seconds = 0.05;

bool write_file(const std::string& path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    return static_cast<bool>(file);
}

} // namespace

BuildPaths build_paths() {
    return {SNOFF_GAME, SNOFF_BUILD_DIR};
}

std::string read_file(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

GameSession::~GameSession() {
    game_.kill_group();
    display_.stop();
    if (work_dir_.empty())
        return;
    if (keep_ || ::testing::Test::HasFailure()) {
        if (last_shot_.w > 0)
            write_png(last_shot_, work_dir_ + "/last-screen.png");
        std::fprintf(stderr, "kept for a look: %s\n", work_dir_.c_str());
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(work_dir_, ignored);
}

Screenshot page_of(const Screenshot& screen, const PageView& view) {
    Screenshot page;
    page.w = 640;
    page.h = 480;
    page.rgb.reserve(640 * 480);
    for (std::int32_t y = 0; y < page.h; ++y)
        for (std::int32_t x = 0; x < page.w; ++x)
            page.rgb.push_back(screen.at(view.x + x * view.scale, view.y + y * view.scale));
    return page;
}

std::int64_t pixels_off_their_block(const Screenshot& screen, const PageView& view) {
    const std::int32_t s = view.scale;
    std::int64_t off = 0;
    for (std::int32_t y = 0; y < 480 * s; ++y)
        for (std::int32_t x = 0; x < 640 * s; ++x)
            off += screen.at(view.x + x, view.y + y) !=
                   screen.at(view.x + x / s * s, view.y + y / s * s);
    return off;
}

std::int64_t lit_outside_page(const Screenshot& screen, const PageView& view) {
    std::int64_t lit = 0;
    for (std::int32_t y = 0; y < screen.h; ++y) {
        for (std::int32_t x = 0; x < screen.w; ++x) {
            const bool in_page = x >= view.x && x < view.x + 640 * view.scale && y >= view.y &&
                                 y < view.y + 480 * view.scale;
            lit += !in_page && (screen.at(x, y) & 0xffffffu) != 0;
        }
    }
    return lit;
}

bool GameSession::open(std::string& error, const ScreenSetup& setup) {
    setup_ = setup;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/snoff-e2e-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        error = "cannot make a work folder";
        return false;
    }
    work_dir_ = pattern;
    // Every sound goes to a file: the system's configuration, then a default device that is a
    // file sink in front of the null device, so no sound card is needed.
    const std::string alsa = "</usr/share/alsa/alsa.conf>\n"
                             "pcm.!default {\n"
                             "    type file\n"
                             "    slave.pcm \"null\"\n"
                             "    file \"" +
                             capture_path() +
                             "\"\n"
                             "    format \"raw\"\n"
                             "}\n";
    // The null device takes sound as fast as it is offered; one 441-frame fragment per tick of
    // the library's sound thread keeps the capture in step with the clock.
    const std::string allegro = "[sound]\nalsa_fragsize = 441\n";
    if (!write_file(work_dir_ + "/asound.conf", alsa) ||
        !write_file(work_dir_ + "/allegro.cfg", allegro)) {
        error = "cannot write the sound settings into " + work_dir_;
        return false;
    }
    if (!display_.start(work_dir_, setup_.w, setup_.h)) {
        error = "no X display could be started on :90 to :120 (is Xvfb installed?)";
        return false;
    }
    return true;
}

bool GameSession::start_game(const std::string& program, const std::string& cwd, std::string& error,
                             const std::vector<std::string>& extra_args) {
    // Without a window manager the keys go to the window under the pointer; and the ship starts
    // where a 1x game on a 640x480 screen finds the pointer.
    const PageView& v = setup_.view;
    if (!display_.move_pointer(v.x + 320 * v.scale + v.scale / 2,
                               v.y + 240 * v.scale + v.scale / 2)) {
        error = "xdotool could not move the pointer";
        return false;
    }
    ChildOptions options;
    options.argv = {program};
    options.argv.insert(options.argv.end(), setup_.game_args.begin(), setup_.game_args.end());
    options.argv.insert(options.argv.end(), extra_args.begin(), extra_args.end());
    options.cwd = cwd;
    options.set_env = {display_.env(),
                       // The library reads allegro.cfg from this folder (none lies beside the
                       // program); it holds no patch set, so the game's own is used.
                       "ALLEGRO=" + work_dir_,
                       // The game's remembered display choice stays in the session.
                       "XDG_CONFIG_HOME=" + config_dir()};
    const std::string alsa = own_alsa_config_ ? work_dir_ + "/asound.conf" : alsa_config_;
    if (alsa.empty())
        options.unset_env.push_back("ALSA_CONFIG_PATH");
    else
        options.set_env.push_back("ALSA_CONFIG_PATH=" + alsa);
    options.stdout_path = work_dir_ + "/game.out";
    options.stderr_path = work_dir_ + "/game.err";
    if (!game_.start(options)) {
        error = "cannot start " + program;
        return false;
    }
    return true;
}

bool GameSession::start_built_game(std::string& error) {
    const BuildPaths paths = build_paths();
    return start_game(paths.game, paths.build_dir, error);
}

std::string GameSession::game_stdout() const {
    return read_file(work_dir_ + "/game.out");
}

std::string GameSession::game_stderr() const {
    return read_file(work_dir_ + "/game.err");
}

bool GameSession::screen_shot(Screenshot& out, std::string& error) {
    if (!display_.screenshot(out, error))
        return false;
    last_shot_ = out;
    return true;
}

bool GameSession::screenshot(Screenshot& out, std::string& error) {
    const PageView& v = setup_.view;
    Screenshot part;
    if (!display_.screenshot({v.x, v.y, 640 * v.scale, 480 * v.scale}, part, error))
        return false;
    last_shot_ = part;
    out = page_of(part, {0, 0, v.scale});
    return true;
}

void GameSession::step(double seconds) {
    game_.thaw();
    pause_for(seconds);
    game_.freeze();
}

bool GameSession::poll_until(const std::function<bool(const Screenshot&)>& wanted, Screenshot& shot,
                             double seconds, double run_step, std::string& error) {
    const double deadline = now_seconds() + seconds;
    while (now_seconds() < deadline) {
        if (run_step > 0.0)
            step(run_step);
        else
            pause_for(poll_seconds);
        if (!game_.running()) {
            error = "the game ended (" + describe_status(game_.status()) + ")";
            return false;
        }
        if (!screenshot(shot, error))
            return false;
        if (wanted(shot))
            return true;
    }
    error = "not seen within " + std::to_string(static_cast<int>(seconds)) + " s";
    return false;
}

bool GameSession::step_until(const std::function<bool(const Screenshot&)>& wanted, Screenshot& shot,
                             double seconds, double run_step, std::string& error) {
    return poll_until(wanted, shot, seconds, run_step, error);
}

bool GameSession::wait_until(const std::function<bool(const Screenshot&)>& wanted, Screenshot& shot,
                             double seconds, std::string& error) {
    game_.thaw();
    return poll_until(wanted, shot, seconds, 0.0, error);
}

bool GameSession::press(const std::string& key) {
    game_.thaw();
    if (!display_.key_down(key))
        return false;
    pause_for(key_hold_seconds);
    return display_.key_up(key);
}

void GameSession::keep_work_dir() {
    keep_ = true;
}
