// Star fields, the warp, point clouds and the tile floor.
#include "game_fixture.h"

#include <cmath>

#include "backgrounds/backgrounds_local.h"
#include "common/common.h"

namespace {

// Each test puts the globals of one background into a known state, runs a frame or a warp step,
// and reads back the page's pixels or the changed globals. The fixture starts every test with the
// warp off and drawing allowed on the whole page. Its helpers paint and count on the same back
// page that the frame draws to, so a test fills the page first and then looks for what differs.
class BackgroundsTest : public GameTest {
  protected:
    // The base set-up runs first so that these values have the last word. The clip corners are
    // inclusive, so 639 and 479 open all 640 by 480 pixels, including the rows above the play area
    // that some tests count.
    void SetUp() override {
        GameTest::SetUp();
        warp = 0;
        warp_rising = 0;
        warp_timer = 0;
        set_clip_rect(pages[draw_page], 0, 0, 639, 479);
    }

    // Paints the back page with one colour.
    static void fill_page(int colour) {
        clear_to_color(pages[draw_page], colour);
    }

    // Pixels of the back page in rows [top, bottom] that are not `colour`.
    static int pixels_not(int colour, int top, int bottom) {
        // Both end rows are included; each comparison adds 0 or 1.
        int count = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < 640; ++x)
                count += page_pixel(x, y) != colour;
        return count;
    }
};

// A star at row 200 with speed 12 moves to 212, and its streak reaches 24 rows back, to 188. Row
// 187 is checked as well, to catch a streak one pixel too long.
TEST_F(BackgroundsTest, FastFlatStarStreaksTwiceItsSpeedDuringWarp) {
    background = 0;
    warp = 3;
    // Keeps the other stars in column 10, away from the column being examined.
    for (FlatStar& s : stars)
        s = FlatStar{10, 470, 5, 0}; // parked low and still
    stars[0] = FlatStar{300, 200, 77, 12};
    fill_page(0);
    update_background();
    EXPECT_EQ(stars[0].y, 212);
    for (int y = 187; y <= 212; ++y)
        EXPECT_EQ(page_pixel(300, y), y >= 188 ? 77 : 0) << "row " << y;
}

TEST_F(BackgroundsTest, FullWarpGivesEveryStarItsSpeedBack) {
    std::array<std::int32_t, star_count> before{};
    // Stores the speed in the star and in the record at once; the speeds alternate between 1 and
    // 2.
    for (int i = 0; i < star_count; ++i)
        before[i] = stars[i].speed = i % 2 + 1;
    warp = 1;
    warp_rising = 1;
    int passes = 0;
    std::int32_t top_speed_gain = 0;
    // Runs the whole warp, up and down again, until it is back at 0. Star 0 starts at speed 1, so
    // the expected gain of 10 means a peak of 11.
    while (warp > 0) {
        step_warp();
        ++passes;
        top_speed_gain = std::max(top_speed_gain, stars[0].speed - before[0]);
        // Checked after every step, since a star slowed by more than it had gained could stop or
        // run backwards midway and still end up right.
        for (const FlatStar& s : stars)
            ASSERT_GE(s.speed, 1);
    }
    EXPECT_EQ(passes, 20 * 151);
    EXPECT_EQ(top_speed_gain, 10);
    for (int i = 0; i < star_count; ++i)
        EXPECT_EQ(stars[i].speed, before[i]);
    EXPECT_EQ(warp_timer, 0);
}

TEST_F(BackgroundsTest, FallenFlatStarComesBackOnRow50InTheSameFrame) {
    background = 0;
    for (FlatStar& s : stars)
        s = FlatStar{10, 100, 5, 1};
    // Speed 2 takes row 478 to 480, just past the last row. The other stars only go from 100 to
    // 101, so a pixel on row 50 can come only from this one.
    stars[4] = FlatStar{20, 478, 64, 2};
    update_background();
    EXPECT_EQ(stars[4].y, 50);
    // The new column is not known beforehand, so the test checks its upper bound and then looks
    // for the star's colour there.
    EXPECT_LT(stars[4].x, 639);
    EXPECT_EQ(page_pixel(stars[4].x, 50), 64);
}

TEST_F(BackgroundsTest, SpriteStarsDrawTwiceAFrameForAStarThatWraps) {
    background = 5;
    for (FlatStar& s : stars)
        s = FlatStar{10, 100, 5, 1};
    // One row from the bottom, so this star alone wraps in the next frame.
    stars[9].y = 479;
    const std::uint32_t before = random_state();
    update_background();
    // Counts random numbers taken during the frame: one for each star and one more for the star
    // that wraps.
    EXPECT_EQ(draws_between(before, random_state()), star_count + 1);
}

TEST_F(BackgroundsTest, StarFieldWithZeroZoomPlotsEveryStarAtTheCentre) {
    background = 1;
    dot_zoom = 0;
    fill_page(0);
    update_background();
    // All the stars fall on one pixel, so exactly one is lit. The zoom is 400 only afterwards,
    // which shows that the frame was drawn with the old value.
    EXPECT_EQ(pixels_not(0, 0, 479), 1);
    EXPECT_NE(page_pixel(320, 240), 0);
    EXPECT_EQ(dot_zoom, 400);
}

TEST_F(BackgroundsTest, StarWithColour240StandsStillDuringWarp) {
    background = 3;
    warp = 5;
    dot_colour[7] = 240;
    dot_z[7] = 100;
    // A second star with another colour shows that the field does move in this frame, so the first
    // one's unchanged depth means something.
    dot_colour[8] = 254;
    dot_z[8] = 250;
    update_background();
    EXPECT_EQ(dot_z[7], 100);
    EXPECT_EQ(dot_z[8], -500) << "past 255 it jumps back to the far end";
}

TEST_F(BackgroundsTest, CloudWithZeroZoomIsOneDotAtTheCentre) {
    struct Case {
        std::int32_t background;
        int points;
    };
    for (const Case c : {Case{4, 300}, Case{6, 40}, Case{7, 300}, Case{8, 300}}) {
        background = c.background;
        warp = 1;
        bg_counter = -1; // the first frame after a wave change grows it to 0
        fill_page(0);
        update_background();
        EXPECT_EQ(bg_counter, 0);
        // The last point's colour may be 0, the same as the cleared page; then no pixel counts as
        // lit, which is why the expected count is 1 or 0.
        const int centre = page_pixel(320, 240);
        EXPECT_EQ(pixels_not(0, 0, 479), centre != 0 ? 1 : 0) << "background " << c.background;
        EXPECT_EQ(centre, cloud_view[c.points - 1].colour) << "the last point drawn";
    }
}

TEST_F(BackgroundsTest, CloudZoomGrowsDuringWarpAndJumpsToItsCapAfter) {
    struct Case {
        std::int32_t background, cap;
    };
    for (const Case c : {Case{4, 300}, Case{6, 150}, Case{7, 500}, Case{8, 400}}) {
        background = c.background;
        warp = 2;
        // Starts one below the cap, so the first frame reaches it and the second must not pass it:
        // for background 6, 149 becomes 150 and stays there. With the warp off, a single frame
        // takes 3 straight to the cap.
        bg_counter = c.cap - 1;
        update_background();
        update_background();
        EXPECT_EQ(bg_counter, c.cap);
        warp = 0;
        bg_counter = 3;
        update_background();
        EXPECT_EQ(bg_counter, c.cap);
    }
}

TEST_F(BackgroundsTest, Background6IsMirroredAboutColumn320) {
    background = 6;
    fill_page(0);
    update_background();
    int lit = 0;
    for (int y = 0; y < 480; ++y) {
        // Column 0 is left out because its mirror, 640, lies off the page. Column 300 pairs with
        // 340, and 320 with itself.
        for (int x = 1; x < 640; ++x) {
            if (page_pixel(x, y) == 0)
                continue;
            ++lit;
            // Two points may share a pixel, so only compare lit with lit.
            EXPECT_NE(page_pixel(640 - x, y), 0) << x << "," << y;
        }
    }
    // Without this an empty page would pass, as the loop would have compared nothing.
    EXPECT_GT(lit, 20);
}

TEST_F(BackgroundsTest, PresetPointsLieAtTheirStatedDistances) {
    for (const CloudPoint& p : sphere_preset) {
        const double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        EXPECT_NEAR(r, 173.2, 2.0);
    }
    // Four blobs about (0,0,0), (0,0,100), (0,100,0) and (0,-100,0); 285-299 are never written.
    const float centres[4][3] = {{0, 0, 0}, {0, 0, 100}, {0, 100, 0}, {0, -100, 0}};
    // First and last indices are both inclusive: 75 points in the first blob and 70 in each of the
    // others, ending at 284.
    const int firsts[4] = {0, 75, 145, 215};
    const int lasts[4] = {74, 144, 214, 284};
    for (int blob = 0; blob < 4; ++blob) {
        for (int i = firsts[blob]; i <= lasts[blob]; ++i) {
            const CloudPoint& p = blobs_preset[i];
            // Measured from the blob's own centre; a point must lie on one of two shells, at about
            // 17.3 or 34.6.
            const double r = std::sqrt(std::pow(p.x - centres[blob][0], 2) +
                                       std::pow(p.y - centres[blob][1], 2) +
                                       std::pow(p.z - centres[blob][2], 2));
            EXPECT_TRUE(std::abs(r - 17.3) < 1.5 || std::abs(r - 34.6) < 1.5) << i << ": " << r;
        }
    }
    for (int i = 285; i < cloud_point_count; ++i) {
        EXPECT_EQ(blobs_preset[i].x, 0.0f);
        EXPECT_EQ(blobs_preset[i].y, 0.0f);
        EXPECT_EQ(blobs_preset[i].z, 0.0f);
    }
}

TEST_F(BackgroundsTest, CloudAnglesStartAgainAbove628) {
    background = 4;
    // Just below the limit, so one frame takes it over. It must then be exactly 0, not the
    // remainder, while the other angle goes on by 0.003 undisturbed.
    cloud_angle_a = 6.278f;
    cloud_angle_b = 1.0f;
    update_background();
    EXPECT_EQ(cloud_angle_a, 0.0f);
    EXPECT_FLOAT_EQ(cloud_angle_b, 1.003f);
}

TEST_F(BackgroundsTest, TileFloorPaintsEveryPixelOfThePlayAreaAtEveryScroll) {
    background = 9;
    BITMAP* over_black = create_bitmap(640, 480);
    for (std::int32_t scroll = 0; scroll < 32; ++scroll) {
        // The same frame over two different pages: any pixel left unpainted tells them apart.
        fill_page(0);
        // Set again before the second frame too, because drawing a frame moves the scroll on.
        tile_scroll = scroll;
        update_background();
        // Kept as a copy, since the second frame is drawn on the same page.
        blit(pages[draw_page], over_black, 0, 0, 0, 0, 640, 480);
        fill_page(7);
        tile_scroll = scroll;
        update_background();
        int unpainted = 0;
        for (int y = 50; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                unpainted += getpixel(over_black, x, y) != page_pixel(x, y);
        EXPECT_EQ(unpainted, 0) << "tile_scroll " << tile_scroll;
    }
    destroy_bitmap(over_black);
}

TEST_F(BackgroundsTest, TileFloorRepeatsEvery32Frames) {
    background = 9;
    // The last scroll position: one frame brings it round to 0 and leaves the picture that the
    // frame 32 later has to match.
    tile_scroll = 31;
    update_background();
    EXPECT_EQ(tile_scroll, 0);
    BITMAP* first = create_bitmap(640, 480);
    blit(pages[draw_page], first, 0, 0, 0, 0, 640, 480);
    for (int frame = 0; frame < 32; ++frame)
        update_background();
    EXPECT_EQ(tile_scroll, 0);
    int differing = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            differing += getpixel(first, x, y) != page_pixel(x, y);
    // Freed before the check, once the pixels have been counted.
    destroy_bitmap(first);
    EXPECT_EQ(differing, 0);
}

} // namespace
