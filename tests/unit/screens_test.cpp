// The frame base and HUD, the title screen and the wave banner.
#include "game_fixture.h"

#include <string>

#include "common/common.h"
#include "screens/banner_text.h"

namespace {

// Each test here sets a few global game variables, draws once with draw_frame or draw_banner, and
// then reads the back page through page_pixel. The expected pixels come from the game's own data:
// text drawn again on a scratch bitmap, regions of sprite_sheet, or single sprites. The drawing
// code also changes state, such as the score, the phase, the wave and the clip rectangles, so
// several tests check those globals after the draw. SetUp gives each test the same starting
// values, and a test that draws twice must set again whatever the first draw changed.
class ScreensTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        release_all_input();
        background = 10; // no background effect
        warp = 0;
        wave = 3;
        show_stats = 0;
        score = 0;
        charge = 0;
        energy = 64;
        lives_lost = 0;
        kills_to_next_wave = 34;
    }

    // True when the back page shows, at (x, y), exactly what textout gives for text.
    static bool shows_text(const std::string& text, int x, int y, int colour) {
        // The whole text rectangle is compared, background included. The scratch bitmap starts in
        // colour 1, so a pixel that textout leaves alone must also be 1 on the page.
        FONT* f = data_font(text_font);
        const int w = text_length(f, text.c_str());
        const int h = text_height(f);
        BITMAP* expected = create_bitmap(w, h);
        clear_to_color(expected, 1);
        textout_ex(expected, f, text.c_str(), 0, 0, colour, _textmode);
        bool same = true;
        for (int j = 0; j < h && same; ++j)
            for (int i = 0; i < w && same; ++i)
                same = getpixel(expected, i, j) == page_pixel(x + i, y + j);
        destroy_bitmap(expected);
        return same;
    }

    // True when the back page shows the gauge cover over the rectangle (x, y, w, h).
    static bool covered(int x, int y, int w, int h) {
        // The cover is compared from its own corner at (490, 180) in the sheet, so (x, y) has to
        // be the corner where a cover was drawn.
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i)
                if (getpixel(sprite_sheet, 490 + i, 180 + j) != page_pixel(x + i, y + j))
                    return false;
        return true;
    }

    // True when the column x of the rectangle shows the frame picture, not the cover.
    static bool shows_frame(int x, int y, int h, int frame_x, int frame_y) {
        for (int j = 0; j < h; ++j)
            if (getpixel(sprite_sheet, frame_x, frame_y + j) != page_pixel(x, y + j))
                return false;
        return true;
    }
};

TEST_F(ScreensTest, ScoreIsSevenDigitsPaddedWithZeros) {
    struct Case {
        std::int32_t score;
        const char* text;
    };
    const Case cases[] = {{0, "0000000"},       {7, "0000007"},      {42, "0000042"},
                          {100, "0000100"},     {1000, "0001000"},   {1234567, "1234567"},
                          {9000000, "9000000"}, {9000001, "9000001"}};
    // The last case is still drawn in full although it is above the limit. The draw then changes
    // score, so each turn sets it afresh.
    for (const Case& c : cases) {
        score = c.score;
        draw_frame();
        EXPECT_TRUE(shows_text(c.text, 558, 12, 23)) << c.text;
    }
}

TEST_F(ScreensTest, ScoreAbove9MillionIsShownOnceThenZero) {
    // The limit itself is allowed: 9000001 falls back to 0 after the draw, while 9000000 stays.
    score = 9000001;
    draw_frame();
    EXPECT_EQ(score, 0);
    score = 9000000;
    draw_frame();
    EXPECT_EQ(score, 9000000);
}

TEST_F(ScreensTest, GaugesCoverTheirUnfilledParts) {
    // Charge and energy run over 65 columns from 558 to 622. A value v leaves v columns visible: 0
    // covers all 65 from 558, and 64 starts the cover at 558 + 64 = 622, one column wide.
    charge = 0;
    energy = 64;
    lives_lost = 6;
    kills_to_next_wave = 0;
    draw_frame();
    EXPECT_TRUE(covered(558, 26, 65, 10)) << "empty charge";
    EXPECT_TRUE(covered(622, 37, 1, 12)) << "a full gauge still covers one column";
    // The frame picture lies in the sheet as two halves. Screen column 621 is column 301 of the
    // right half, which starts at (320, 224); the left half starts at (320, 160).
    EXPECT_TRUE(shows_frame(621, 37, 12, 320 + 301, 224 + 37)) << "full energy";
    EXPECT_TRUE(covered(60, 26, 60, 12)) << "six lives lost";
    EXPECT_TRUE(covered(58, 37, 65, 12)) << "no kills left";

    charge = 64;
    lives_lost = 0;
    // With no kills left the cover starts at 58, with 32 left it starts at 122, so 32 kills span
    // 64 columns.
    kills_to_next_wave = 32;
    draw_frame();
    EXPECT_TRUE(covered(622, 26, 1, 10));
    EXPECT_TRUE(shows_frame(621, 26, 10, 320 + 301, 224 + 26));
    EXPECT_TRUE(shows_frame(119, 26, 12, 320 + 119, 160 + 26)) << "no life covered";
    EXPECT_TRUE(covered(122, 37, 1, 12)) << "32 or more kills left fill the progress bar";
}

TEST_F(ScreensTest, WaveMarksStackUpwardsEightToARow) {
    // Nine marks fill the bottom row at y = 460 and put one more 16 pixels higher, at x = 0.
    wave = 9;
    draw_frame();
    BITMAP* mark = sprites[44];
    auto mark_at = [mark](int x, int y) {
        for (int j = 0; j < 16; ++j)
            for (int i = 0; i < 16; ++i) {
                const int c = getpixel(mark, i, j);
                // Colour 0 is the sprite's transparent colour, so the page may show anything
                // there.
                if (c != 0 && page_pixel(x + i, y + j) != c)
                    return false;
            }
        return true;
    };
    for (int k = 0; k < 8; ++k)
        EXPECT_TRUE(mark_at(16 * k, 460)) << k;
    EXPECT_TRUE(mark_at(0, 444));
    EXPECT_FALSE(mark_at(16, 444));
}

TEST_F(ScreensTest, FrameLeavesBothPagesClippedToThePlayArea) {
    draw_frame();
    // Clip bounds are inclusive, so the play area is rows 62 to 479 and the HUD keeps rows 0 to
    // 61. Both pages are checked because drawing switches between them.
    for (BITMAP* page : pages) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        get_clip_rect(page, &x1, &y1, &x2, &y2);
        EXPECT_EQ(x1, 0);
        EXPECT_EQ(y1, 62);
        EXPECT_EQ(x2, 639);
        EXPECT_EQ(y2, 479);
    }
    const int before = page_pixel(100, 30);
    draw_sprite(pages[draw_page], sprites[12], 100, 20);
    EXPECT_EQ(page_pixel(100, 30), before) << "nothing drawn later reaches the HUD band";
}

TEST_F(ScreensTest, StatisticsShowThePacingFigures) {
    show_stats = 1;
    frame_skip = 12;
    slowdown = 3;
    loops_per_second = 250;
    draw_frame();
    EXPECT_TRUE(shows_text("cycles -> 250", 0, 200, 23));
    EXPECT_TRUE(shows_text("loops lost  -> 12", 0, 220, 23));
    EXPECT_TRUE(shows_text("ral  -> 3", 0, 240, 23));
    // ScreensTest::SetUp does not set these two, so they are given plain values before the next
    // test. EXPECT_TRUE does not leave the test, so this runs even after a mismatch.
    frame_skip = 15;
    slowdown = 0;
}

TEST_F(ScreensTest, TitleSwaysItsLinesAndStartsOnSpace) {
    wave = title_wave;
    // The draw advances the phase past 629 and wraps it before placing the text, which is why the
    // first line is expected at cos_table[0]. The second line runs 80 table entries ahead.
    sway_phase = 628;
    draw_frame();
    EXPECT_EQ(sway_phase, 0) << "above 629 the phase starts again";
    EXPECT_TRUE(shows_text("WELCOME to the SNOFF'S WORLD", 200 + cos_table[0] / 5, 100, 54));
    EXPECT_TRUE(shows_text("PRESS SPACE TO START !!!", 200 + cos_table[80] / 5, 300, 26));
    EXPECT_EQ(wave, title_wave);
    mouse_b = 1;
    take_pass_input();
    draw_frame();
    EXPECT_EQ(wave, title_wave) << "the mouse button does not start the game";
    key[KEY_SPACE] = 1;
    take_pass_input();
    // A phase in mid-range shows that the start itself clears it, since 100 is far from the wrap.
    sway_phase = 100;
    draw_frame();
    EXPECT_EQ(wave, 0);
    EXPECT_EQ(sway_phase, 0);
}

TEST_F(ScreensTest, TitleStartsByItselfOnceTheEnergyIsEmpty) {
    wave = title_wave;
    energy = 0;
    draw_frame();
    EXPECT_EQ(wave, 0);
}

TEST_F(ScreensTest, BannerTitlesAreCentredOn20PixelsACode) {
    // The title is centred on 640 pixels: (640 - 18 * 20) / 2 = 140 and (640 - 10 * 20) / 2 = 220.
    EXPECT_EQ(banner_start_x(18), 140);
    EXPECT_EQ(banner_start_x(10), 220);
}

TEST_F(ScreensTest, BannerGlyphsBelowTheScreenStillMoveThePen) {
    // Low on the screen the first glyphs bob below row 480 and are skipped; the later ones must
    // still stand where every earlier glyph's advance (and 10 for a space) puts them.
    wave = 0;
    banner_phase = 1;
    banner_y = 440;
    banner_x = banner_start_x(18);
    sway_phase = 0;
    clear_bitmap(pages[draw_page]);
    // The full page is opened for drawing, so that no clip left by an earlier frame can cut the
    // glyphs compared below.
    set_clip_rect(pages[draw_page], 0, 0, 639, 479);
    draw_banner();
    EXPECT_EQ(banner_y, 439);
    EXPECT_EQ(banner_x, 140) << "the pen goes back to the title's first column";
    int pen = 140;
    int skipped = 0;
    int checked = 0;
    for (int k = 0; k < banner_text[0][0]; ++k) {
        const std::int32_t code = banner_text[0][1 + k];
        if (code == banner_space) {
            pen += 10;
            continue;
        }
        BITMAP* glyph = sprites[first_glyph_sprite + code];
        // The glyphs are placed from banner_y as it was before the call, 440; the step to 439
        // comes after drawing.
        const int gy = 440 + cos_table[10 * k] / 5;
        skipped += gy >= 480;
        // A glyph that crosses the bottom edge counts neither as skipped nor as checked.
        if (gy + glyph->h <= 480) {
            ++checked;
            for (int j = 0; j < glyph->h; ++j)
                for (int i = 0; i < glyph->w; ++i) {
                    if (getpixel(glyph, i, j) != 0) {
                        ASSERT_EQ(page_pixel(pen + i, gy + j), getpixel(glyph, i, j)) << k;
                    }
                }
        }
        pen += glyphs[code].glyph_advance;
    }
    // Both counts must be above zero, or the test would pass without having met the case it is
    // about.
    EXPECT_GT(skipped, 0);
    EXPECT_GT(checked, 0);
}

} // namespace
