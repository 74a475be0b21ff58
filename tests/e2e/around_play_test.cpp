// What a player meets around the game's rules: the line after game over that names the keys to go
// on, drawn beside the game's page and never into it; the way back from a pause, where the click
// or key that brings the focus back is not play; and a start on a machine without a sound card
// that prints nothing of ALSA's own.
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

#include "game_steps.h"

namespace {

namespace fs = std::filesystem;

// The hint as the display layer draws it: the library's 8x8 font, each pixel a 2x2 block, centred
// under the end-of-game title on a black band two blocks wider each side and one block taller.
constexpr const char* hint_text = "F4: new game    Esc: quit";
constexpr std::int32_t hint_top = 400;
constexpr std::int32_t hint_magnify = 2;

struct HintBand {
    Area band;
    std::int32_t text_left = 0;
    // Which pixels of the text, magnified, are lit: w x h of the band's text.
    std::int32_t text_w = 0;
    std::int32_t text_h = 0;
    std::vector<bool> lit;
};

// The hint's text drawn with the library's font (the test's own start of the library, headless,
// gives it) into the layout the game uses.
HintBand hint_band() {
    HintBand hint;
    const int w = text_length(font, hint_text);
    const int h = text_height(font);
    BITMAP* small = create_bitmap_ex(8, w, h);
    clear_bitmap(small);
    textout_ex(small, font, hint_text, 0, 0, 1, -1);
    hint.text_w = w * hint_magnify;
    hint.text_h = h * hint_magnify;
    hint.text_left = 320 - hint.text_w / 2;
    for (std::int32_t y = 0; y < hint.text_h; ++y)
        for (std::int32_t x = 0; x < hint.text_w; ++x)
            hint.lit.push_back(small->line[y / hint_magnify][x / hint_magnify] != 0);
    destroy_bitmap(small);
    hint.band = {hint.text_left - 2 * hint_magnify, hint_top - hint_magnify,
                 hint.text_left + hint.text_w + 2 * hint_magnify,
                 hint_top + hint.text_h + hint_magnify};
    return hint;
}

bool in_area(const Area& a, std::int32_t x, std::int32_t y) {
    return x >= a.x0 && x < a.x1 && y >= a.y0 && y < a.y1;
}

// The page shows the hint: its band black but for the text's pixels, each of them one bright
// colour.
bool shows_hint(const Screenshot& page, const HintBand& hint) {
    std::uint32_t text_colour = 0;
    for (std::int32_t y = hint.band.y0; y < hint.band.y1; ++y) {
        for (std::int32_t x = hint.band.x0; x < hint.band.x1; ++x) {
            const std::int32_t tx = x - hint.text_left;
            const std::int32_t ty = y - hint_top;
            const bool lit = tx >= 0 && ty >= 0 && tx < hint.text_w && ty < hint.text_h &&
                             hint.lit[static_cast<std::size_t>(ty * hint.text_w + tx)];
            const std::uint32_t colour = page.at(x, y) & 0xffffffu;
            if (!lit) {
                if (colour != 0)
                    return false;
                continue;
            }
            if (text_colour == 0)
                text_colour = colour;
            if (colour != text_colour)
                return false;
        }
    }
    // White, as near as the palette has it.
    return (text_colour >> 16) >= 0xc0 && ((text_colour >> 8) & 0xff) >= 0xc0 &&
           (text_colour & 0xff) >= 0xc0;
}

std::int64_t last_pass_of(const std::string& recording) {
    std::int64_t last = 0;
    std::istringstream in(recording);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#')
            last = std::stoll(line);
    return last;
}

class AroundPlay : public KnowsTheScreen<::testing::Test> {
  protected:
    void SetUp() override {
        ASSERT_NE(k_, nullptr) << data_error_;
    }
};

TEST_F(AroundPlay, GameOverNamesTheKeysOnTheScreenAndTheReplayToolsFrameIsTheGamesOwnPage) {
    const HintBand hint = hint_band();
    GameSession s;
    std::string error;
    ASSERT_TRUE(s.open(error)) << error;
    const std::string recording_path = s.work_dir() + "/game.rec";
    ASSERT_TRUE(s.start_game(build_paths().game, build_paths().build_dir, error,
                             {"--record", recording_path}))
        << error;
    start_playing(s);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(reach_game_over(s, *k_, error)) << error;
    Screenshot over;
    const auto hinted = [&](const Screenshot& page) { return shows_hint(page, hint); };
    ASSERT_TRUE(s.step_until(hinted, over, 30.0, 0.02, error))
        << "no line naming the keys after game over: " << error;
    ASSERT_TRUE(end_on_held_escape(s)) << "Esc did not end the game";

    // The replay tool draws the same passes from the recording: one of its pages is the window's
    // outside the hint's band, and shows there what the game drew, not the hint.
    const fs::path frames = fs::path(s.work_dir()) / "frames";
    fs::create_directories(frames);
    ChildOptions replay;
    replay.argv = {SNOFF_REPLAY,
                   "--script",
                   recording_path,
                   "--passes",
                   std::to_string(last_pass_of(read_file(recording_path))),
                   "--frames",
                   frames.string()};
    replay.cwd = build_paths().build_dir;
    replay.stderr_path = s.work_dir() + "/replay.err";
    ASSERT_EQ(run_command(replay, 600.0), 0) << read_file(replay.stderr_path);
    std::vector<fs::path> pages;
    for (const fs::directory_entry& entry : fs::directory_iterator(frames))
        pages.push_back(entry.path());
    std::sort(pages.rbegin(), pages.rend());
    ASSERT_FALSE(pages.empty());
    std::string found;
    std::int64_t least_differ = -1;
    // The window's page is one of the last the game drew.
    for (const fs::path& path : pages) {
        PngImage image;
        ASSERT_TRUE(read_png(path.string(), image, true)) << path;
        Screenshot frame;
        frame.w = 640;
        frame.h = 480;
        for (std::uint8_t index : image.indices)
            frame.rgb.push_back(data_->screen_rgb(index));
        std::int64_t differ = 0;
        for (std::int32_t y = 0; y < 480; ++y)
            for (std::int32_t x = 0; x < 640; ++x)
                differ += !in_area(hint.band, x, y) && frame.at(x, y) != over.at(x, y);
        if (least_differ < 0 || differ < least_differ)
            least_differ = differ;
        if (differ != 0)
            continue;
        found = path.filename().string();
        EXPECT_FALSE(shows_hint(frame, hint)) << found << " holds the hint";
        std::int64_t band_differ = 0;
        for (std::int32_t y = hint.band.y0; y < hint.band.y1; ++y)
            for (std::int32_t x = hint.band.x0; x < hint.band.x1; ++x)
                band_differ += frame.at(x, y) != over.at(x, y);
        EXPECT_GT(band_differ, 0) << found;
        break;
    }
    EXPECT_FALSE(found.empty())
        << "none of the replay tool's " << pages.size()
        << " pages is the window's outside the hint; the nearest differs in " << least_differ
        << " pixels";
    std::printf("the window after game over: the replay tool's %s with the hint over it\n",
                found.c_str());
    if (HasFailure())
        s.keep_work_dir();
}

// How the player comes back to a paused game: a click on its window, or a key held as the window
// gets the focus again.
struct ReturnCase {
    const char* name;
    bool (*press)(VirtualDisplay&);
    bool (*release)(VirtualDisplay&);
};

void PrintTo(const ReturnCase& c, std::ostream* out) {
    *out << c.name;
}

const ReturnCase return_cases[] = {
    {"ClickOnTheWindow", [](VirtualDisplay& d) { return d.mouse_down(1); },
     [](VirtualDisplay& d) { return d.mouse_up(1); }},
    {"SpaceHeld", [](VirtualDisplay& d) { return d.key_down("space"); },
     [](VirtualDisplay& d) { return d.key_up("space"); }},
};

class ReturnFromPause : public AroundPlay, public ::testing::WithParamInterface<ReturnCase> {};

TEST_P(ReturnFromPause, FiresNoShotAndLeavesTheShipWhereItWas) {
    GameSession s;
    std::string error;
    ASSERT_TRUE(s.open(error)) << error;
    ASSERT_TRUE(s.start_built_game(error)) << error;
    start_playing(s);
    if (HasFatalFailure())
        return;
    // The ship far left, steered there by the pointer.
    ASSERT_TRUE(s.display().move_pointer(40, 300));
    Screenshot shot;
    const auto ship_at = [&](std::int32_t x) {
        return [this, x](const Screenshot& page) {
            const std::vector<Place> ships = ships_shown(page, *k_);
            return ships.size() == 1 && ships[0].x == x;
        };
    };
    ASSERT_TRUE(s.wait_until(ship_at(40), shot, 10.0, error)) << "the ship did not come: " << error;
    // The shots of the space that began play gone from the screen.
    const auto no_shots = [&](const Screenshot& page) { return shots_shown(page, *k_).empty(); };
    ASSERT_TRUE(s.wait_until(no_shots, shot, 10.0, error)) << error;

    ASSERT_TRUE(s.display().take_focus_away(error)) << error;
    pause_for(0.5);
    // The player comes back far right and clicks (or holds the key) as the focus comes back.
    ASSERT_TRUE(s.display().move_pointer(555, 300));
    ASSERT_TRUE(GetParam().press(s.display()));
    ASSERT_TRUE(s.display().give_focus_back(error)) << error;
    pause_for(0.1);
    ASSERT_TRUE(GetParam().release(s.display()));
    // Play goes on, with no shot and the ship where it was, for over a second.
    s.game().freeze();
    std::int32_t shots = 0;
    std::int32_t moved_to = -1;
    for (int look = 0; look < 30; ++look) {
        s.step(0.05);
        ASSERT_TRUE(s.screenshot(shot, error)) << error;
        shots += static_cast<std::int32_t>(shots_shown(shot, *k_).size());
        const std::vector<Place> ships = ships_shown(shot, *k_);
        if (ships.size() == 1 && ships[0].x != 40 && moved_to < 0)
            moved_to = ships[0].x;
    }
    EXPECT_EQ(shots, 0) << "the return fired";
    EXPECT_EQ(moved_to, -1) << "the ship jumped to x " << moved_to;
    // The pointer steers again from where the ship is.
    s.game().thaw();
    ASSERT_TRUE(s.display().move_pointer(300, 300));
    EXPECT_TRUE(s.wait_until(ship_at(300), shot, 10.0, error))
        << "the pointer no longer steers: " << error;
    ASSERT_TRUE(end_on_held_escape(s));
}

INSTANTIATE_TEST_SUITE_P(AroundPlay, ReturnFromPause, ::testing::ValuesIn(return_cases),
                         [](const ::testing::TestParamInfo<ReturnCase>& info) {
                             return std::string(info.param.name);
                         });

// No sound card: the game is started as scripts/play.sh starts it there, with ALSA's null device
// (the game runs silent), and with the system's own configuration (no device: the game stops at
// its sound check with its message box). ALSA says nothing of its own either way.
struct QuietCase {
    const char* name;
    bool silent_config;
};

void PrintTo(const QuietCase& c, std::ostream* out) {
    *out << c.name;
}

const QuietCase quiet_cases[] = {{"AsPlayShStartsIt", true}, {"WithTheSystemsAlsaSetup", false}};

class NoSoundCard : public AroundPlay, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(NoSoundCard, AlsaPrintsNothingOfItsOwn) {
    if (std::ifstream cards("/proc/asound/cards"); cards) {
        std::string text((std::istreambuf_iterator<char>(cards)), std::istreambuf_iterator<char>());
        if (text.find_first_of("0123456789") != std::string::npos)
            GTEST_SKIP() << "this machine has a sound card";
    }
    GameSession s;
    std::string error;
    ASSERT_TRUE(s.open(error)) << error;
    s.use_alsa_config(GetParam().silent_config
                          ? std::string(SNOFF_SOURCE_DIR) + "/packaging/silent-alsa.conf"
                          : "");
    ASSERT_TRUE(s.start_built_game(error)) << error;
    if (GetParam().silent_config) {
        Screenshot shot;
        ASSERT_TRUE(reach_title(s, *k_, shot, error)) << error;
        expect_ends_on_escape(s);
    } else {
        // The message box beside the game's window; a request to end closes it.
        std::vector<WindowPlace> windows;
        const double deadline = now_seconds() + 30.0;
        while (windows.size() < 2 && now_seconds() < deadline) {
            pause_for(0.2);
            ASSERT_TRUE(s.display().shown_windows(windows, error)) << error;
        }
        EXPECT_EQ(windows.size(), 2u) << "no message box beside the game's window";
        s.game().terminate(10.0);
    }
    const std::string err = s.game_stderr();
    EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
    std::printf("%s: stderr holds %zu bytes\n", GetParam().name, err.size());
}

INSTANTIATE_TEST_SUITE_P(AroundPlay, NoSoundCard, ::testing::ValuesIn(quiet_cases),
                         [](const ::testing::TestParamInfo<QuietCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
