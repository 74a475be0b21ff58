// The game on today's screens: a window at a whole-number scale or the whole desktop, each pixel
// of the game's page an NxN block, the page itself the one the game's own code draws; the
// pointer mapped both ways at every scale; F11 and the remembered choice of window or fullscreen.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "game_steps.h"

namespace {

namespace fs = std::filesystem;

// Passes from the start over which the real game draws exactly the pages a replay draws: the
// frame skip stays at 15 until a second has held more than 250 passes.
constexpr std::int32_t same_pages_passes = 250;

// A frame as the replay tool writes it: 640x480 palette indices.
bool read_frame(const std::string& path, std::vector<std::uint8_t>& indices) {
    PngImage image;
    if (!read_png(path, image, true) || image.w != 640 || image.h != 480 || image.indices.empty())
        return false;
    indices = std::move(image.indices);
    return true;
}

std::string describe(const std::vector<WindowPlace>& windows) {
    std::string text = "windows shown:";
    for (const WindowPlace& w : windows)
        text += " " + std::to_string(w.w) + "x" + std::to_string(w.h) + "+" + std::to_string(w.x) +
                "+" + std::to_string(w.y);
    return text;
}

bool window_shown(GameSession& session, const WindowPlace& want, std::string& error) {
    std::vector<WindowPlace> windows;
    if (!session.display().shown_windows(windows, error))
        return false;
    for (const WindowPlace& w : windows)
        if (w.x == want.x && w.y == want.y && w.w == want.w && w.h == want.h)
            return true;
    error = describe(windows);
    return false;
}

// The window that shows the page of a view: exactly the page, or the whole screen.
WindowPlace window_of(const ScreenSetup& setup, bool fullscreen) {
    const PageView& v = setup.view;
    return fullscreen ? WindowPlace{0, 0, setup.w, setup.h}
                      : WindowPlace{v.x, v.y, 640 * v.scale, 480 * v.scale};
}

// The game's own lines on stderr (the sound library may add its own).
std::string game_lines(const std::string& err) {
    std::istringstream lines(err);
    std::string line;
    std::string ours;
    while (std::getline(lines, line))
        if (line.rfind("snoff: ", 0) == 0)
            ours += line + "\n";
    return ours;
}

// Steps the frozen game in small steps until its first page shows, the title of pass 15; the
// game is left frozen on it. Each look reads only one row of the HUD band, which shows the HUD's
// frame once a page shows: a whole 4K screen takes the X server most of a second to hand over.
bool reach_first_page(GameSession& session, const ScreenKnowledge& k, std::string& error) {
    session.game().freeze();
    const PageView& v = session.setup().view;
    const double deadline = now_seconds() + title_seconds;
    while (now_seconds() < deadline) {
        session.step(0.01);
        if (!session.game().running()) {
            error = "the game ended (" + describe_status(session.game().status()) + ")";
            return false;
        }
        Screenshot row;
        if (!session.display().screenshot({v.x, v.y + 30 * v.scale, 640 * v.scale, 1}, row, error))
            return false;
        std::int32_t frame_pixels = 0;
        for (std::int32_t x = 0; x < 640; ++x)
            frame_pixels += row.at(x * v.scale, 0) == k.hud_frame[30 * 640 + x];
        if (frame_pixels > 640 * 3 / 4)
            return true;
    }
    error = "no page within " + std::to_string(static_cast<int>(title_seconds)) + " s";
    return false;
}

class Display : public KnowsTheScreen<::testing::Test> {
  protected:
    static void SetUpTestSuite() {
        KnowsTheScreen::SetUpTestSuite();
        if (!k_)
            return;
        // The pages the game's own code draws over its first passes, headless.
        const fs::path dir =
            fs::temp_directory_path() / ("snoff-e2e-frames-" + std::to_string(getpid()));
        fs::create_directories(dir);
        read_frames(dir);
        fs::remove_all(dir);
    }
    static void read_frames(const fs::path& dir) {
        ChildOptions options;
        options.argv = {SNOFF_REPLAY, "--passes", std::to_string(same_pages_passes), "--frames",
                        dir.string()};
        options.cwd = build_paths().build_dir;
        if (run_command(options, 60.0) != 0) {
            frames_error_ = "snoff-replay could not write its frames";
            return;
        }
        for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
            std::vector<std::uint8_t> indices;
            if (!read_frame(entry.path().string(), indices)) {
                frames_error_ = "cannot read " + entry.path().string();
                frames_.clear();
                return;
            }
            Frame frame;
            frame.pass = std::stoi(entry.path().stem().string().substr(5));
            for (std::uint8_t index : indices)
                frame.rgb.push_back(data_->screen_rgb(index));
            frames_.push_back(std::move(frame));
        }
    }
    static void TearDownTestSuite() {
        frames_.clear();
        KnowsTheScreen::TearDownTestSuite();
    }

    void SetUp() override {
        ASSERT_NE(k_, nullptr) << data_error_;
        ASSERT_FALSE(frames_.empty()) << frames_error_;
    }

    // The pass whose page the game's code drew exactly as `page` shows, or -1.
    static std::int32_t pass_drawn_as(const Screenshot& page) {
        for (const Frame& frame : frames_)
            if (frame.rgb == page.rgb)
                return frame.pass;
        return -1;
    }

    // For a failure: how near the page comes to the nearest page the game's code draws.
    static std::string nearest_frame(const Screenshot& page) {
        std::size_t best = page.rgb.size() + 1;
        std::int32_t best_pass = -1;
        std::size_t first = 0;
        const Frame* nearest = &frames_[0];
        for (const Frame& frame : frames_) {
            std::size_t differ = 0;
            std::size_t at = 0;
            for (std::size_t i = 0; i < page.rgb.size(); ++i) {
                if (frame.rgb[i] != page.rgb[i] && differ++ == 0)
                    at = i;
            }
            if (differ < best) {
                best = differ;
                best_pass = frame.pass;
                first = at;
                nearest = &frame;
            }
        }
        char text[160];
        std::snprintf(
            text, sizeof text,
            "nearest: pass %d, %zu pixels differ, the first at (%zu, %zu): %06x, not %06x",
            static_cast<int>(best_pass), best, first % 640, first / 640, page.rgb[first],
            nearest->rgb[first]);
        return text;
    }

    struct Frame {
        std::int32_t pass = 0;
        std::vector<std::uint32_t> rgb;
    };
    static inline std::vector<Frame> frames_;
    static inline std::string frames_error_;
};

struct PageCase {
    const char* name;
    ScreenSetup setup;
    bool fullscreen;
    // What the game says on stderr, if anything.
    const char* note;
};

void PrintTo(const PageCase& c, std::ostream* out) {
    *out << c.name;
}

// clang-format off
const PageCase page_cases[] = {
    // The largest scale whose window leaves 40 columns and 80 rows of the desktop free.
    {"DefaultOn3840x2160",    {3840, 2160, {},                 {0, 0, 4}},     false, ""},
    {"DefaultOn1920x1080",    {1920, 1080, {},                 {0, 0, 2}},     false, ""},
    {"DefaultOn640x480",      {640,  480,  {},                 {0, 0, 1}},     false, ""},
    {"Scale2On3840x2160",     {3840, 2160, {"--scale", "2"},   {0, 0, 2}},     false, ""},
    {"Scale3On3840x2160",     {3840, 2160, {"--scale=3"},      {0, 0, 3}},     false, ""},
    {"Scale1On1920x1080",     {1920, 1080, {"--scale", "1"},   {0, 0, 1}},     false, ""},
    {"Scale3On1920x1080",     {1920, 1080, {"--scale", "3"},   {0, 0, 2}},     false,
     "snoff: --scale 3 does not fit the 1920x1080 desktop; using 2\n"},
    // Fullscreen: the page at the largest whole scale, centred on black.
    {"FullscreenOn1920x1080", {1920, 1080, {"--fullscreen"},   {320, 60, 2}},  true,  ""},
    {"FullscreenOn3840x2160", {3840, 2160, {"--fullscreen"},   {640, 120, 4}}, true,  ""},
    {"FullscreenOn640x480",   {640,  480,  {"--fullscreen"},   {0, 0, 1}},     true,  ""},
};
// clang-format on

class PageOnScreen : public Display, public ::testing::WithParamInterface<PageCase> {};

TEST_P(PageOnScreen, IsTheGamesOwnPageWithEachPixelABlock) {
    const PageCase& c = GetParam();
    GameSession session;
    std::string error;
    ASSERT_TRUE(session.open(error, c.setup)) << error;
    ASSERT_TRUE(session.start_built_game(error)) << error;
    ASSERT_TRUE(reach_first_page(session, *k_, error)) << error;

    EXPECT_TRUE(window_shown(session, window_of(c.setup, c.fullscreen), error)) << error;
    // A frozen game may have been caught in the middle of a copy: looked at again a few passes
    // later, until the screen shows one whole page.
    const PageView& v = c.setup.view;
    std::int64_t off_block = -1;
    std::int64_t lit_outside = -1;
    std::int32_t pass = -1;
    std::string nearest;
    for (int look = 0; look < 20 && pass < 0; ++look) {
        if (look > 0)
            session.step(0.004);
        Screenshot screen;
        ASSERT_TRUE(session.screen_shot(screen, error)) << error;
        off_block = pixels_off_their_block(screen, v);
        lit_outside = lit_outside_page(screen, v);
        if (off_block == 0 && lit_outside == 0)
            pass = pass_drawn_as(page_of(screen, v));
        if (pass < 0)
            nearest = nearest_frame(page_of(screen, v));
    }
    EXPECT_EQ(off_block, 0) << "pixels that differ from the rest of their " << v.scale << "x"
                            << v.scale << " block";
    EXPECT_EQ(lit_outside, 0) << "lit pixels around the page";
    EXPECT_GE(pass, 0) << "the screen shows none of the pages the game's code draws over its first "
                       << same_pages_passes << " passes; " << nearest;
    std::printf("%s: the page of pass %d\n", c.name, pass);
    EXPECT_EQ(game_lines(session.game_stderr()), c.note);
}

INSTANTIATE_TEST_SUITE_P(Display, PageOnScreen, ::testing::ValuesIn(page_cases),
                         [](const ::testing::TestParamInfo<PageCase>& info) {
                             return std::string(info.param.name);
                         });

// A window on a desktop too small for a whole scale of 2: the page smoothed to a fraction.
struct SmoothCase {
    const char* name;
    ScreenSetup setup;
    // The window the page fills.
    std::int32_t w, h;
};

void PrintTo(const SmoothCase& c, std::ostream* out) {
    *out << c.name;
}

// clang-format off
const SmoothCase smooth_cases[] = {
    // 688 rows of the desktop's 768 are free for the window: 1.43.
    {"DefaultOn1366x768",     {1366, 768,  {},                  {}}, 915, 686},
    {"Scale1.5On1920x1080",   {1920, 1080, {"--scale", "1.5"}, {}}, 960, 720},
    {"Scale1.25On1366x768",   {1366, 768,  {"--scale=1.25"},    {}}, 800, 600},
};
// clang-format on

// The screen coordinate, along one axis, of the centre of page pixel `page` when the page's
// `length` pixels take `shown` screen pixels: the screen pixel that must show its colour.
std::int32_t centre_of(std::int32_t page, std::int32_t shown, std::int32_t length) {
    return static_cast<std::int32_t>((2 * std::int64_t{page} + 1) * shown / (2 * length));
}

// The 640x480 page read off a w x h window at the top left of the screen, at each pixel's centre.
Screenshot page_at_centres(const Screenshot& screen, std::int32_t w, std::int32_t h) {
    Screenshot page;
    page.w = 640;
    page.h = 480;
    for (std::int32_t y = 0; y < 480; ++y)
        for (std::int32_t x = 0; x < 640; ++x)
            page.rgb.push_back(screen.at(centre_of(x, w, 640), centre_of(y, h, 480)));
    return page;
}

class SmoothedPageOnScreen : public Display, public ::testing::WithParamInterface<SmoothCase> {};

TEST_P(SmoothedPageOnScreen, IsLargerThanThePageFitsAndKeepsEachPixelsColourAtItsCentre) {
    const SmoothCase& c = GetParam();
    GameSession session;
    std::string error;
    ASSERT_TRUE(session.open(error, c.setup)) << error;
    ASSERT_TRUE(session.start_built_game(error)) << error;
    // The first page, as reach_first_page finds it, read at the centres of row 30.
    session.game().freeze();
    bool shown = false;
    const double deadline = now_seconds() + title_seconds;
    while (!shown && now_seconds() < deadline) {
        session.step(0.01);
        ASSERT_TRUE(session.game().running()) << describe_status(session.game().status());
        Screenshot row;
        ASSERT_TRUE(session.display().screenshot({0, centre_of(30, c.h, 480), c.w, 1}, row, error))
            << error;
        std::int32_t frame_pixels = 0;
        for (std::int32_t x = 0; x < 640; ++x)
            frame_pixels += row.at(centre_of(x, c.w, 640), 0) == k_->hud_frame[30 * 640 + x];
        shown = frame_pixels > 640 * 3 / 4;
    }
    ASSERT_TRUE(shown) << "no page within " << title_seconds << " s";

    EXPECT_TRUE(window_shown(session, {0, 0, c.w, c.h}, error)) << error;
    EXPECT_GT(c.w, 640);
    EXPECT_GT(c.h, 480);
    EXPECT_LE(c.w, c.setup.w);
    EXPECT_LE(c.h, c.setup.h);
    // Looked at again a few passes later until the screen shows one whole page.
    std::int32_t pass = -1;
    std::string nearest;
    for (int look = 0; look < 20 && pass < 0; ++look) {
        if (look > 0)
            session.step(0.004);
        Screenshot screen;
        ASSERT_TRUE(session.screen_shot(screen, error)) << error;
        const Screenshot page = page_at_centres(screen, c.w, c.h);
        pass = pass_drawn_as(page);
        if (pass < 0)
            nearest = nearest_frame(page);
    }
    EXPECT_GE(pass, 0) << "the centres of the page's pixels show none of the pages the game's "
                          "code draws over its first "
                       << same_pages_passes << " passes; " << nearest;
    std::printf("%s: the page of pass %d at every pixel's centre\n", c.name, pass);
    EXPECT_EQ(game_lines(session.game_stderr()), "");
}

INSTANTIATE_TEST_SUITE_P(Display, SmoothedPageOnScreen, ::testing::ValuesIn(smooth_cases),
                         [](const ::testing::TestParamInfo<SmoothCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

struct PointerCase {
    const char* name;
    ScreenSetup setup;
    // The library moves the desktop's pointer when the game puts it somewhere: in fullscreen,
    // where it holds the pointer; a window keeps the pointer the game put to itself, and the
    // desktop's stays where the player's hand left it.
    bool moves_desktop_pointer;
};

void PrintTo(const PointerCase& c, std::ostream* out) {
    *out << c.name;
}

const PointerCase pointer_cases[] = {
    {"WindowAtScale2", {1920, 1080, {}, {0, 0, 2}}, false},
    {"FullscreenAtScale4", {3840, 2160, {"--fullscreen"}, {640, 120, 4}}, true},
};

class PointerOnScreen : public Display, public ::testing::WithParamInterface<PointerCase> {};

TEST_P(PointerOnScreen, SteersToThePagePixelUnderItAndIsPutOnTheShip) {
    const PageView& v = GetParam().setup.view;
    GameSession session;
    std::string error;
    ASSERT_TRUE(session.open(error, GetParam().setup)) << error;
    ASSERT_TRUE(session.start_built_game(error)) << error;
    ASSERT_TRUE(reach_first_page(session, *k_, error)) << error;
    // Space starts the game; let go once the title has gone.
    ASSERT_TRUE(session.display().key_down("space"));
    Screenshot shot;
    const auto title_gone = [&](const Screenshot& s) { return !title_shows(s, *k_); };
    const bool started = session.wait_until(title_gone, shot, wave_start_seconds, error);
    ASSERT_TRUE(session.display().key_up("space"));
    ASSERT_TRUE(started) << "the title did not go with space held: " << error;

    // The pointer anywhere in a pixel's block, here its far corner, steers to that pixel.
    for (std::int32_t x : {100, 401, 250}) {
        ASSERT_TRUE(session.display().move_pointer(v.x + x * v.scale + v.scale - 1,
                                                   v.y + 300 * v.scale + v.scale - 1));
        const auto ship_at_x = [&](const Screenshot& s) {
            const std::vector<Place> ships = ships_shown(s, *k_);
            return ships.size() == 1 && ships[0].x == x;
        };
        EXPECT_TRUE(session.wait_until(ship_at_x, shot, 10.0, error))
            << "the ship did not come to x " << x << ": " << error;
    }

    // A key steers the ship 2 pixels a pass and puts the pointer on it, and the next pass reads
    // the pointer back: read back as another pixel, the ship would run off (at half the scale,
    // towards x 0) instead of stopping where the key left it. How far the key takes it depends on
    // how long the loaded machine holds it (0.15 s asked: 78 pixels; seen up to 172).
    ASSERT_TRUE(session.press("Left"));
    std::int32_t ship_x = -1;
    const auto settled = [&](const Screenshot& s) {
        const std::vector<Place> ships = ships_shown(s, *k_);
        const std::int32_t x = ships.size() == 1 ? ships[0].x : -1;
        const bool same = x >= 0 && x == ship_x;
        ship_x = x;
        return same;
    };
    ASSERT_TRUE(session.wait_until(settled, shot, 10.0, error)) << error;
    EXPECT_LT(ship_x, 250) << "Left did not move the ship";
    EXPECT_GT(ship_x, 0) << "the ship ran off after Left";
    session.step(0.5);
    ASSERT_TRUE(session.screenshot(shot, error)) << error;
    const std::vector<Place> later = ships_shown(shot, *k_);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].x, ship_x) << "the ship moved with no key held";
    if (!GetParam().moves_desktop_pointer)
        return;
    // On the centre of the ship's pixel's block.
    std::int32_t pointer_x = 0;
    std::int32_t pointer_y = 0;
    ASSERT_TRUE(session.display().pointer_place(pointer_x, pointer_y));
    EXPECT_EQ(pointer_x, v.x + ship_x * v.scale + v.scale / 2);
    EXPECT_EQ(pointer_y, v.y + 448 * v.scale + v.scale / 2);
}

INSTANTIATE_TEST_SUITE_P(Display, PointerOnScreen, ::testing::ValuesIn(pointer_cases),
                         [](const ::testing::TestParamInfo<PointerCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(Display, F11SwitchesBetweenWindowAndFullscreenAndTheLastChoiceIsRemembered) {
    const ScreenSetup window{1920, 1080, {}, {0, 0, 2}};
    const ScreenSetup fullscreen{1920, 1080, {}, {320, 60, 2}};
    GameSession session;
    std::string error;
    ASSERT_TRUE(session.open(error, window)) << error;
    const std::string file = session.config_dir() + "/snoff/display.cfg";
    // The game runs on while its screen is looked at: in a mode the HUD shows where the mode
    // puts the page, with black around it, in the mode's window.
    const auto shows = [&](const ScreenSetup& mode, bool is_fullscreen) {
        session.set_view(mode.view);
        const double deadline = now_seconds() + 20.0;
        while (now_seconds() < deadline) {
            Screenshot screen;
            if (session.screen_shot(screen, error) &&
                hud_frame_match(page_of(screen, mode.view), *k_) > 0.75 &&
                lit_outside_page(screen, mode.view) == 0 &&
                window_shown(session, window_of(mode, is_fullscreen), error))
                return true;
            pause_for(0.1);
        }
        return false;
    };
    const auto remembered = [&] { return read_file(file); };

    ASSERT_TRUE(session.start_built_game(error)) << error;
    ASSERT_TRUE(shows(window, false)) << "no window: " << error;
    EXPECT_FALSE(fs::exists(file)) << "a choice remembered before any was made";

    ASSERT_TRUE(session.press("F11"));
    EXPECT_TRUE(shows(fullscreen, true)) << "F11 did not fill the screen: " << error;
    EXPECT_NE(remembered().find("mode = fullscreen\n"), std::string::npos) << remembered();
    ASSERT_TRUE(session.press("F11"));
    EXPECT_TRUE(shows(window, false)) << "F11 did not go back to the window: " << error;
    EXPECT_NE(remembered().find("mode = window\n"), std::string::npos) << remembered();
    ASSERT_TRUE(session.press("F11"));
    EXPECT_TRUE(shows(fullscreen, true)) << "F11 did not fill the screen again: " << error;
    ASSERT_TRUE(end_on_held_escape(session));

    // The next run starts as the last one was left...
    ASSERT_TRUE(session.start_built_game(error)) << error;
    EXPECT_TRUE(shows(fullscreen, true)) << "the fullscreen choice was not remembered: " << error;
    ASSERT_TRUE(end_on_held_escape(session));
    // ...unless the command line says otherwise, for that run only.
    ASSERT_TRUE(
        session.start_game(build_paths().game, build_paths().build_dir, error, {"--window"}))
        << error;
    EXPECT_TRUE(shows(window, false)) << "--window did not win: " << error;
    ASSERT_TRUE(end_on_held_escape(session));
    EXPECT_NE(remembered().find("mode = fullscreen\n"), std::string::npos) << remembered();

    // A damaged choice: one line says so, and the game starts in a window all the same.
    std::ofstream(file) << "[display]\nmode = big\n";
    ASSERT_TRUE(session.start_built_game(error)) << error;
    EXPECT_TRUE(shows(window, false)) << "no window after a damaged choice: " << error;
    ASSERT_TRUE(end_on_held_escape(session));
    const std::string note = game_lines(session.game_stderr());
    EXPECT_EQ(std::count(note.begin(), note.end(), '\n'), 1) << session.game_stderr();
    EXPECT_NE(note.find(file + ":2:"), std::string::npos) << note;
}

} // namespace
