// The display around the game: the scale and place of the page for a desktop, the pointer's way
// between screen and page, the scaled page's pixels, and the remembered choice of window or
// fullscreen on disk.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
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

TEST(ShellDisplay, SmallDesktopGetsTheLargestFractionThatFitsWhereTheScreenCanSmooth) {
    struct Case {
        std::int32_t desk_w, desk_h;
        bool smooth;
        std::int32_t asked, want; // hundredths
    };
    const Case cases[] = {
        // Whole scales from 2 up, as before, smoothing or not.
        {1920, 1080, true, 0, 200},
        {3840, 2160, true, 0, 400},
        {1920, 1080, false, 0, 200},
        // Below 2: the largest fraction that leaves the same room (688 rows / 480 = 1.43).
        {1366, 768, true, 0, 143},
        {1280, 720, true, 0, 133},
        {1024, 768, true, 0, 143},
        {1319, 1040, true, 0, 199},
        {1366, 768, false, 0, 100},
        // Not even 1x fits: 1x all the same.
        {640, 480, true, 0, 100},
        {320, 200, true, 0, 100},
        // Asked for: kept when it fits, else the largest that does.
        {1366, 768, true, 125, 125},
        {1366, 768, true, 150, 143},
        {1366, 768, true, 200, 143},
        {1920, 1080, true, 150, 150},
        {1920, 1080, true, 250, 200},
        {3840, 2160, true, 250, 250},
        // A fraction where the screen scales by whole numbers only: the whole scale under it.
        {3840, 2160, false, 250, 200},
        {1366, 768, false, 150, 100},
    };
    for (const Case& c : cases) {
        const std::string name = std::to_string(c.desk_w) + "x" + std::to_string(c.desk_h) +
                                 (c.smooth ? " smooth" : "") + " asked " + std::to_string(c.asked);
        if (c.asked == 0) {
            EXPECT_EQ(largest_window_hundredths(c.desk_w, c.desk_h, c.smooth), c.want) << name;
        }
        EXPECT_EQ(chosen_window_scale(c.asked, c.desk_w, c.desk_h, c.smooth), c.want) << name;
        // The window fits the desktop with the room left free.
        const DisplayGeometry g = window_geometry_hundredths(c.want);
        if (c.want > 100) {
            EXPECT_LE(g.w, c.desk_w - 40) << name;
            EXPECT_LE(g.h, c.desk_h - 80) << name;
        }
        EXPECT_EQ(g.shown_w, g.w) << name;
        EXPECT_EQ(g.shown_h, g.h) << name;
        EXPECT_EQ(g.scale, c.want % 100 == 0 ? c.want / 100 : 0) << name;
    }
    EXPECT_EQ(scale_text(150), "1.5");
    EXPECT_EQ(scale_text(143), "1.43");
    EXPECT_EQ(scale_text(105), "1.05");
    EXPECT_EQ(scale_text(200), "2");
}

TEST(ShellDisplay, PointerMapsBothWaysOnAPageSmoothedToAFraction) {
    for (std::int32_t shown : {640, 800, 915, 960, 1120, 1280, 1600}) {
        std::int32_t last = -1;
        for (std::int32_t screen = -5; screen < shown + 5; ++screen) {
            // Each screen pixel over one page pixel, in order, none passed over.
            const std::int32_t page = screen_to_page(screen, 0, shown, 640);
            ASSERT_TRUE(last < 0 || page == last || page == last + 1) << shown << " " << screen;
            last = page;
        }
        for (std::int32_t page = -3; page <= 643; ++page) {
            const std::int32_t screen = page_to_screen(page, 17, shown, 640);
            ASSERT_EQ(screen_to_page(screen, 17, shown, 640), page) << shown << " " << page;
            // At a whole scale, as the whole-scale mapping has it.
            if (shown % 640 == 0) {
                ASSERT_EQ(screen, page_to_screen(page, 17, shown / 640)) << shown << " " << page;
            }
        }
    }
}

TEST(ShellDisplay, SmoothedPageKeepsEachPixelsColourAtItsCentreAndLooksEven) {
    start_game_once();
    const ScreenColours colours = test_colours();
    BITMAP* page = create_bitmap_ex(8, 640, 480);
    ASSERT_NE(page, nullptr);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            page->line[y][x] = static_cast<unsigned char>((x * 7 + y * 13 + x * y) & 255);
    // 1.43 is a 1366x768 desktop's; the others are what --scale takes.
    for (std::int32_t hundredths : {105, 125, 143, 150, 175, 199, 250}) {
        const DisplayGeometry g = window_geometry_hundredths(hundredths);
        SmoothedPage smoothed;
        prepare_smoothed_page(smoothed, g.shown_w, g.shown_h);
        std::vector<std::uint32_t> picture(static_cast<std::size_t>(g.w) * g.h, 0x123456u);
        const std::size_t pitch = sizeof(std::uint32_t) * static_cast<std::size_t>(g.w);
        ShownPage shown;
        std::vector<PageRect> changed;
        update_smoothed_page_into(page, colours, smoothed,
                                  reinterpret_cast<unsigned char*>(picture.data()), pitch, shown,
                                  changed);
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_EQ(changed[0].w, g.w);
        EXPECT_EQ(changed[0].h, g.h);
        std::int64_t off_centre = 0;
        for (std::int32_t y = 0; y < 480; ++y)
            for (std::int32_t x = 0; x < 640; ++x) {
                const std::int32_t sx = page_to_screen(x, 0, g.w, 640);
                const std::int32_t sy = page_to_screen(y, 0, g.h, 480);
                off_centre +=
                    picture[static_cast<std::size_t>(sy) * g.w + sx] != colours[page->line[y][x]];
            }
        EXPECT_EQ(off_centre, 0) << "page pixels whose colour is not at their centre, scale "
                                 << hundredths;
        // Each page column's share of the screen columns (a screen column of it alone counts 1,
        // one it is mixed into by a quarter 0.25): shown by the nearest page pixel, one column
        // and two side by side; here never two whole columns beside one (at 1.43: 1 to 1.71).
        std::vector<double> share(640, 0.0);
        for (std::int32_t j = 0; j < g.w; ++j) {
            const double mix = smoothed.col_mix[static_cast<std::size_t>(j)] / 256.0;
            share[static_cast<std::size_t>(smoothed.col_from[static_cast<std::size_t>(j)])] +=
                1.0 - mix;
            if (mix > 0)
                share[static_cast<std::size_t>(smoothed.col_from[static_cast<std::size_t>(j)]) +
                      1] += mix;
        }
        const auto [least, most] = std::minmax_element(share.begin(), share.end());
        std::printf("scale %d: each page column takes %.2f to %.2f screen columns\n",
                    static_cast<int>(hundredths), *least, *most);
        EXPECT_LT(*most - *least, 0.75) << "scale " << hundredths;
    }
    destroy_bitmap(page);
}

TEST(ShellDisplay, SmoothedUpdatesSendOnlyWhatChangedAndMatchAWholeDrawing) {
    start_game_once();
    const ScreenColours colours = test_colours();
    BITMAP* page = create_bitmap_ex(8, 640, 480);
    ASSERT_NE(page, nullptr);
    for (std::int32_t hundredths : {143, 150}) {
        const DisplayGeometry g = window_geometry_hundredths(hundredths);
        constexpr int left = 3, top = 2, border = 5;
        constexpr std::uint32_t outside = 0x123456u;
        const int w = g.w + left + border, h = g.h + top + border;
        const std::size_t pitch = sizeof(std::uint32_t) * static_cast<std::size_t>(w);
        std::vector<std::uint32_t> picture(static_cast<std::size_t>(w) * h, outside);
        std::vector<std::uint32_t> whole = picture;
        const auto corner = [&](std::vector<std::uint32_t>& p) {
            return reinterpret_cast<unsigned char*>(p.data()) +
                   static_cast<std::size_t>(top * w + left) * 4;
        };
        SmoothedPage smoothed;
        prepare_smoothed_page(smoothed, g.w, g.h);
        ShownPage shown;
        std::vector<PageRect> changed;
        clear_to_color(page, 7);
        update_smoothed_page_into(page, colours, smoothed, corner(picture), pitch, shown, changed);
        update_smoothed_page_into(page, colours, smoothed, corner(picture), pitch, shown, changed);
        EXPECT_TRUE(changed.empty());
        // One page pixel: the screen pixels around it, in one rectangle.
        page->line[100][200] = 9;
        update_smoothed_page_into(page, colours, smoothed, corner(picture), pitch, shown, changed);
        ASSERT_EQ(changed.size(), 1u);
        const PageRect r = changed[0];
        EXPECT_LE(r.x, page_to_screen(200, 0, g.w, 640));
        EXPECT_GT(r.x + r.w, page_to_screen(200, 0, g.w, 640));
        EXPECT_LE(r.y, page_to_screen(100, 0, g.h, 480));
        EXPECT_GT(r.y + r.h, page_to_screen(100, 0, g.h, 480));
        EXPECT_LE(r.w, 8 * hundredths / 100 + 3);
        EXPECT_LE(r.h, 3);
        // Random strokes: after each update the picture is the one a whole drawing makes, and
        // every screen pixel that changed lies in a rectangle sent.
        std::uint32_t seed = 99u + static_cast<std::uint32_t>(hundredths);
        const auto next = [&seed](std::uint32_t n) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % n;
        };
        std::int64_t wrong = 0;
        std::int64_t unsent = 0;
        for (int round = 0; round < 20; ++round) {
            const std::vector<std::uint32_t> before = picture;
            for (int stroke = 0; stroke < 40; ++stroke) {
                const int x = static_cast<int>(next(640)), y = static_cast<int>(next(480));
                rectfill(page, x, y, x + static_cast<int>(next(24)), y + static_cast<int>(next(9)),
                         static_cast<int>(next(256)));
            }
            update_smoothed_page_into(page, colours, smoothed, corner(picture), pitch, shown,
                                      changed);
            SmoothedPage again;
            prepare_smoothed_page(again, g.w, g.h);
            ShownPage fresh;
            std::vector<PageRect> all;
            update_smoothed_page_into(page, colours, again, corner(whole), pitch, fresh, all);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::size_t at = static_cast<std::size_t>(y) * w + x;
                    wrong += picture[at] != whole[at];
                    if (picture[at] == before[at])
                        continue;
                    bool sent = false;
                    for (const PageRect& c : changed)
                        sent = sent || (x - left >= c.x && x - left < c.x + c.w && y - top >= c.y &&
                                        y - top < c.y + c.h);
                    unsent += !sent;
                }
        }
        EXPECT_EQ(wrong, 0) << "scale " << hundredths;
        EXPECT_EQ(unsent, 0) << "scale " << hundredths;
        for (int x = 0; x < w; ++x)
            EXPECT_EQ(picture[static_cast<std::size_t>(x)], outside);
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
