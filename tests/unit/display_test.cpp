// The display around the game: the scale and place of the page for a desktop, the pointer's way
// between screen and page, the scaled page's pixels, and the remembered choice of window or
// fullscreen on disk.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "game_fixture.h"
#include "platform/display.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(ShellDisplay, WindowTakesTheLargestScaleThatLeavesRoomOnTheDesktop) {
    struct Case {
        std::int32_t desk_w, desk_h, scale;
    };
    const Case cases[] = {
        {1920, 1080, 2},
        {3840, 2160, 4},
        {2560, 1440, 2},
        {1366, 768, 1},
        {640, 480, 1},
        // 80 rows and 40 columns of room, no fewer.
        {1320, 1040, 2},
        {1319, 1040, 1},
        {1320, 1039, 1},
        // Not even 1x fits: 1x all the same.
        {320, 200, 1},
        {0, 0, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(largest_window_scale(c.desk_w, c.desk_h), c.scale) << c.desk_w << "x" << c.desk_h;
        const DisplayGeometry g = window_geometry(c.scale);
        EXPECT_EQ(g.w, 640 * c.scale);
        EXPECT_EQ(g.h, 480 * c.scale);
        EXPECT_EQ(g.x, 0);
        EXPECT_EQ(g.y, 0);
    }
}

TEST(ShellDisplay, FullscreenCentresThePageAtTheLargestScaleOnTheWholeDesktop) {
    struct Case {
        std::int32_t desk_w, desk_h;
        DisplayGeometry want;
    };
    const Case cases[] = {
        {1920, 1080, {1920, 1080, 320, 60, 2}}, {3840, 2160, {3840, 2160, 640, 120, 4}},
        {2560, 1440, {2560, 1440, 320, 0, 3}},  {1280, 960, {1280, 960, 0, 0, 2}},
        {1366, 768, {1366, 768, 363, 144, 1}},  {640, 480, {640, 480, 0, 0, 1}},
        {320, 200, {640, 480, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        const DisplayGeometry g = fullscreen_geometry(c.desk_w, c.desk_h);
        const std::string name = std::to_string(c.desk_w) + "x" + std::to_string(c.desk_h);
        EXPECT_EQ(g.w, c.want.w) << name;
        EXPECT_EQ(g.h, c.want.h) << name;
        EXPECT_EQ(g.x, c.want.x) << name;
        EXPECT_EQ(g.y, c.want.y) << name;
        EXPECT_EQ(g.scale, c.want.scale) << name;
    }
}

TEST(ShellDisplay, PointerMapsToThePagePixelUnderItBothWaysAndOffThePage) {
    for (std::int32_t scale = 1; scale <= 5; ++scale) {
        for (std::int32_t origin : {0, 60, 320}) {
            for (std::int32_t page = -3; page <= 643; ++page) {
                // Every screen point of the pixel's block lies over that pixel...
                for (std::int32_t k = 0; k < scale; ++k)
                    ASSERT_EQ(screen_to_page(origin + page * scale + k, origin, scale), page)
                        << "scale " << scale << " origin " << origin << " pixel " << page;
                // ...and a pointer put on a pixel is read back as that pixel, as at 1x.
                const std::int32_t screen = page_to_screen(page, origin, scale);
                ASSERT_EQ(screen_to_page(screen, origin, scale), page);
                ASSERT_GE(screen, origin + page * scale);
                ASSERT_LT(screen, origin + page * scale + scale);
            }
        }
    }
}

// A palette whose every entry differs, as the screen shows it.
ScreenColours test_colours() {
    PALETTE palette;
    for (int i = 0; i < 256; ++i)
        palette[i] = {static_cast<unsigned char>(i % 64), static_cast<unsigned char>((i / 4) % 64),
                      static_cast<unsigned char>(63 - i % 64), 0};
    ScreenColours colours;
    palette_to_screen_colours(palette, colours);
    return colours;
}

TEST(ShellDisplay, ScaledPageShowsEachPixelAsABlockInTheX11DriversColours) {
    start_game_once();
    const ScreenColours colours = test_colours();
    // 6-bit values widened as the X11 driver shows an 8-bit screen: 0, 32 and 63 become 0, 130
    // and 255; laid out 0x00RRGGBB, as a 24-bit true-colour X visual takes them.
    EXPECT_EQ(colours[0], 0x0000ffu);
    EXPECT_EQ(colours[32], 0x82207du);
    EXPECT_EQ(colours[63], 0xff3c00u);

    BITMAP* page = create_bitmap_ex(8, 640, 480);
    ASSERT_NE(page, nullptr);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            page->line[y][x] = static_cast<unsigned char>((x * 7 + y * 13 + x * y) & 255);
    for (std::int32_t scale : {1, 2, 3, 4}) {
        BITMAP* out = create_bitmap_ex(32, 640 * scale, 480 * scale);
        ASSERT_NE(out, nullptr);
        clear_to_color(out, 0x123456);
        scale_page(page, colours, scale, out);
        std::int64_t wrong = 0;
        for (int y = 0; y < out->h; ++y)
            for (int x = 0; x < out->w; ++x)
                wrong += reinterpret_cast<std::uint32_t*>(out->line[y])[x] !=
                         colours[page->line[y / scale][x / scale]];
        EXPECT_EQ(wrong, 0) << "scale " << scale;
        destroy_bitmap(out);
    }
    // Into the middle of a larger picture, as into the window's image around a fullscreen page:
    // the page's rectangle is written, nothing around it.
    constexpr int left = 3, top = 2, border = 5;
    for (std::int32_t scale : {1, 2}) {
        const int w = 640 * scale + left + border, h = 480 * scale + top + border;
        std::vector<std::uint32_t> picture(static_cast<std::size_t>(w) * h, 0x123456u);
        unsigned char* base = reinterpret_cast<unsigned char*>(picture.data());
        const std::size_t pitch = sizeof(std::uint32_t) * static_cast<std::size_t>(w);
        scale_page_into(page, colours, scale, base + top * pitch + left * 4, pitch);
        std::int64_t wrong = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int px = x - left, py = y - top;
                const bool inside = px >= 0 && py >= 0 && px < 640 * scale && py < 480 * scale;
                const std::uint32_t want =
                    inside ? colours[page->line[py / scale][px / scale]] : 0x123456u;
                wrong += picture[static_cast<std::size_t>(y) * w + x] != want;
            }
        EXPECT_EQ(wrong, 0) << "scale " << scale << " inside a larger picture";
    }
    destroy_bitmap(page);
}

// A copy sends only the rows' changed groups of pixels, yet after every copy the picture is the new
// page scaled whole, and nothing around the page's rectangle is touched.
TEST(ShellDisplay, UpdatesSendOnlyWhatChangedAndLeaveTheWholePageShown) {
    start_game_once();
    const ScreenColours colours = test_colours();
    BITMAP* page = create_bitmap_ex(8, 640, 480);
    ASSERT_NE(page, nullptr);
    for (std::int32_t scale : {1, 2, 3}) {
        constexpr int left = 3, top = 2, border = 5;
        constexpr std::uint32_t outside = 0x123456u;
        const int w = 640 * scale + left + border, h = 480 * scale + top + border;
        std::vector<std::uint32_t> picture(static_cast<std::size_t>(w) * h, outside);
        unsigned char* top_left = reinterpret_cast<unsigned char*>(picture.data()) +
                                  static_cast<std::size_t>(top * w + left) * 4;
        const std::size_t pitch = sizeof(std::uint32_t) * static_cast<std::size_t>(w);
        const auto wrong_pixels = [&](const ScreenColours& c) {
            std::int64_t wrong = 0;
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const int px = x - left, py = y - top;
                    const bool inside = px >= 0 && py >= 0 && px < 640 * scale && py < 480 * scale;
                    wrong += picture[static_cast<std::size_t>(y) * w + x] !=
                             (inside ? c[page->line[py / scale][px / scale]] : outside);
                }
            return wrong;
        };
        ShownPage shown;
        std::vector<PageRect> changed;
        clear_to_color(page, 7);
        const auto update = [&](const ScreenColours& c) {
            update_page_into(page, c, scale, top_left, pitch, shown, changed);
        };
        const auto rects = [&] {
            std::vector<std::array<std::int32_t, 4>> out;
            for (const PageRect& r : changed)
                out.push_back({r.x, r.y, r.w, r.h});
            return out;
        };
        using Rects = std::vector<std::array<std::int32_t, 4>>;

        // Nothing known yet: the whole page.
        update(colours);
        EXPECT_EQ(rects(), (Rects{{0, 0, 640, 480}})) << "scale " << scale;
        EXPECT_EQ(wrong_pixels(colours), 0);
        // The same page again: nothing to send.
        update(colours);
        EXPECT_TRUE(changed.empty());
        // The corners, a whole first row and two touching rows: a rectangle per run of rows,
        // each as wide as the changed groups of 8 pixels of its rows.
        page->line[0][0] = page->line[0][639] = 1;
        page->line[10][5] = 2;
        page->line[11][7] = 3;
        page->line[479][639] = 4;
        update(colours);
        EXPECT_EQ(rects(), (Rects{{0, 0, 640, 1}, {0, 10, 8, 2}, {632, 479, 8, 1}}));
        EXPECT_EQ(wrong_pixels(colours), 0);
        // A pixel written with the value it had is no change.
        page->line[200][100] = 7;
        update(colours);
        EXPECT_TRUE(changed.empty());
        // Random strokes, as sprites moving over a background: every pixel right every time.
        std::uint32_t seed = 12345u + static_cast<std::uint32_t>(scale);
        const auto next = [&seed](std::uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % n;
        };
        std::int64_t wrong = 0;
        for (int round = 0; round < 20; ++round) {
            for (int stroke = 0; stroke < 40; ++stroke) {
                const int x = static_cast<int>(next(640)), y = static_cast<int>(next(480));
                rectfill(page, x, y, x + static_cast<int>(next(24)), y + static_cast<int>(next(9)),
                         static_cast<int>(next(256)));
            }
            update(colours);
            wrong += wrong_pixels(colours);
        }
        EXPECT_EQ(wrong, 0) << "scale " << scale;
        // New colours, or a picture no longer known: the whole page again.
        ScreenColours other = colours;
        other[7] ^= 0xffffffu;
        update(other);
        EXPECT_EQ(rects(), (Rects{{0, 0, 640, 480}}));
        EXPECT_EQ(wrong_pixels(other), 0);
        shown.valid = false;
        update(other);
        EXPECT_EQ(rects(), (Rects{{0, 0, 640, 480}}));
    }
    destroy_bitmap(page);
}

TEST(ShellDisplaySetting, LivesUnderTheXdgConfigFolderOrTheHomeFolder) {
    struct Case {
        const char* config_home;
        const char* home;
        std::string path;
    };
    const Case cases[] = {
        {"/cfg", "/home/p", "/cfg/snoff/display.cfg"},
        {nullptr, "/home/p", "/home/p/.config/snoff/display.cfg"},
        // An empty or relative XDG_CONFIG_HOME is not one: the default stands.
        {"", "/home/p", "/home/p/.config/snoff/display.cfg"},
        {"cfg", "/home/p", "/home/p/.config/snoff/display.cfg"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
        {"cfg", "home", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(display_setting_path(c.config_home, c.home), c.path)
            << (c.config_home ? c.config_home : "(unset)") << " " << (c.home ? c.home : "(unset)");
}

class ShellDisplaySettingFile : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.empty());
        path_ = dir_ + "/config/snoff/display.cfg";
    }
    void write_text(const std::string& text) {
        fs::create_directories(fs::path(path_).parent_path());
        std::ofstream(path_, std::ios::binary) << text;
    }

    TempDir temp_{"snoff-display"};
    std::string dir_ = temp_.path();
    std::string path_;
};

TEST_F(ShellDisplaySettingFile, WrittenChoiceIsReadBackAndNoFileIsNoChoice) {
    std::optional<DisplayMode> mode = DisplayMode::fullscreen;
    std::string error;
    ASSERT_TRUE(read_display_setting(path_, mode, error)) << error;
    EXPECT_FALSE(mode) << "a choice from a file that is not there";

    for (DisplayMode written : {DisplayMode::fullscreen, DisplayMode::window}) {
        // The folders are made as needed, the file replaced whole.
        ASSERT_TRUE(write_display_setting(path_, written, error)) << error;
        ASSERT_TRUE(read_display_setting(path_, mode, error)) << error;
        EXPECT_EQ(mode, written);
    }
    struct stat info {};
    ASSERT_EQ(stat(fs::path(path_).parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u) << "the settings folder is the player's alone";
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path_).parent_path()),
                            fs::directory_iterator{}),
              1);
}

TEST_F(ShellDisplaySettingFile, DamagedFileIsNoChoiceWithTheLineAtFault) {
    struct Case {
        const char* name;
        std::string text;
        const char* where;
    };
    const Case cases[] = {
        {"unknown mode", "[display]\nmode = big\n", ":2: "},
        {"mode outside its section", "mode = window\n", ":1: "},
        {"mode twice", "[display]\nmode = window\nmode = fullscreen\n", ":3: "},
        {"unknown key", "[display]\nscale = 2\n", ":2: "},
        {"not text", std::string("[display]\nmode = window\n\0\x01", 26), ":3: "},
        {"half a line", "[display]\nmode\n", ":2: "},
    };
    for (const Case& c : cases) {
        write_text(c.text);
        std::optional<DisplayMode> mode = DisplayMode::fullscreen;
        std::string error;
        EXPECT_FALSE(read_display_setting(path_, mode, error)) << c.name;
        EXPECT_FALSE(mode) << c.name;
        EXPECT_NE(error.find(path_ + c.where), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.name << ": " << error;
        // Switching again replaces the damaged file with a good one.
        ASSERT_TRUE(write_display_setting(path_, DisplayMode::window, error)) << error;
        ASSERT_TRUE(read_display_setting(path_, mode, error)) << c.name << ": " << error;
        EXPECT_EQ(mode, DisplayMode::window) << c.name;
    }

    // A folder where the file should be: refused, and not replaced either.
    fs::remove(path_);
    fs::create_directory(path_);
    std::optional<DisplayMode> mode;
    std::string error;
    EXPECT_FALSE(read_display_setting(path_, mode, error));
    EXPECT_NE(error.find(path_ + ":0: "), std::string::npos) << error;
    EXPECT_FALSE(write_display_setting(path_, DisplayMode::window, error));
    EXPECT_NE(error.find(path_), std::string::npos) << error;
}

// The choice as Notepad saves it on Windows: a byte-order mark first, CRLF line ends.
TEST_F(ShellDisplaySettingFile, ChoiceSavedByAWindowsEditorIsRead) {
    write_text("\xef\xbb\xbf# edited by hand\r\n[display]\r\nmode = fullscreen\r\n");
    std::optional<DisplayMode> mode;
    std::string error;
    EXPECT_TRUE(read_display_setting(path_, mode, error)) << error;
    EXPECT_EQ(mode, DisplayMode::fullscreen);
}

TEST_F(ShellDisplaySettingFile, ChoiceWithoutAModeIsNoChoice) {
    write_text("# the player's display\n\n[display]\n");
    std::optional<DisplayMode> mode = DisplayMode::fullscreen;
    std::string error;
    EXPECT_TRUE(read_display_setting(path_, mode, error)) << error;
    EXPECT_FALSE(mode);
}

TEST_F(ShellDisplaySettingFile, WriteFailsWithAReasonWhereNoFolderCanBeMade) {
    // A plain file stands where the folder should be.
    std::ofstream(dir_ + "/config") << "x";
    std::string error;
    EXPECT_FALSE(write_display_setting(path_, DisplayMode::fullscreen, error));
    EXPECT_NE(error.find(dir_ + "/config"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

} // namespace
