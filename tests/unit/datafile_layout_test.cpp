// The data file as the build packs it: the 13 objects the game reads by position, and the
// sprite sheet regions, font and palette the game's drawing relies on.
#include <algorithm>
#include <allegro.h>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assets/sprite_catalogue.h"
#include "seen_colour.h"

namespace {

struct Region {
    std::int32_t entry;
    std::int32_t x, y, w, h;
};

// Every region cut into the sprite table, from the game's own catalogue.
std::vector<Region> cut_regions() {
    std::vector<Region> out;
    for (const SpriteRun& run : sprite_runs)
        for (std::int32_t i = 0; i < run.count; ++i)
            out.push_back({run.first + i, run.src_x + i * run.step_x, run.src_y, run.w, run.h});
    for (std::size_t k = 0; k < glyph_regions.size(); ++k) {
        const GlyphRegion& g = glyph_regions[k];
        out.push_back({250 + static_cast<std::int32_t>(k), g.src_x, g.src_y, g.w, g.h});
    }
    return out;
}

Region region_of(std::int32_t entry) {
    for (const Region& r : cut_regions())
        if (r.entry == entry)
            return r;
    ADD_FAILURE() << "no sprite " << entry;
    return {entry, 0, 0, 1, 1};
}

// Every entry an enemy can be drawn with; the ship, the capsules and the shot are not enemies.
std::vector<std::int32_t> enemy_entries() {
    std::vector<std::int32_t> out;
    for (std::int32_t e = 0; e < 40; ++e)
        if (e != 12 && e != 13 && e != 26 && e != 30)
            out.push_back(e);
    for (std::int32_t e : {48, 49, 52, 53})
        out.push_back(e);
    for (std::int32_t e = 226; e <= 248; ++e)
        out.push_back(e);
    return out;
}

// A measured figure with two decimals, kept in the test report.
std::string figure(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// How a picture reads at a glance: the light of its opaque pixels taken together.
struct Seen {
    Srgb colour;
    double luminance = 0.0;
    std::int32_t pixels = 0;
    std::int32_t width = 0, height = 0; // of the box round the opaque pixels
};

class DataFile : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        static const bool installed = install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
        ASSERT_TRUE(installed);
        push_config_state();
        set_config_file("snoff.cfg");
        const std::string password = get_config_string("data", "password", "");
        pop_config_state();
        packfile_password(password.c_str());
        data = load_datafile("image1.dat");
        packfile_password(nullptr);
    }
    static void TearDownTestSuite() {
        if (data)
            unload_datafile(data);
        data = nullptr;
    }
    void SetUp() override {
        ASSERT_NE(data, nullptr) << "image1.dat and snoff.cfg must be in the working directory";
    }

    static BITMAP* bitmap(std::int32_t i) {
        return static_cast<BITMAP*>(data[i].dat);
    }
    static BITMAP* sheet() {
        return bitmap(1);
    }
    static std::int32_t sheet_pixel(std::int32_t x, std::int32_t y) {
        return getpixel(sheet(), x, y);
    }
    // A palette entry as the screen shows it.
    static Srgb shown(std::int32_t index) {
        const RGB& c = static_cast<const RGB*>(data[7].dat)[index];
        return {c.r / 63.0, c.g / 63.0, c.b / 63.0};
    }
    // The opaque pixels of a sheet region, their light averaged; colour 0 counts only when
    // `opaque_only` is false (the floor tile has no see-through pixels).
    static Seen seen(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                     bool opaque_only = true) {
        double r = 0.0, g = 0.0, b = 0.0;
        Seen out;
        std::int32_t x0 = w, y0 = h, x1 = -1, y1 = -1;
        for (std::int32_t j = 0; j < h; ++j)
            for (std::int32_t i = 0; i < w; ++i) {
                const std::int32_t index = sheet_pixel(x + i, y + j);
                if (index == 0 && opaque_only)
                    continue;
                const Srgb c = shown(index);
                r += linear_of(c.r);
                g += linear_of(c.g);
                b += linear_of(c.b);
                ++out.pixels;
                x0 = std::min(x0, i);
                y0 = std::min(y0, j);
                x1 = std::max(x1, i);
                y1 = std::max(y1, j);
            }
        if (out.pixels == 0)
            return out;
        const double n = out.pixels;
        out.colour = {srgb_of(r / n), srgb_of(g / n), srgb_of(b / n)};
        out.luminance = luminance_of(out.colour);
        out.width = x1 - x0 + 1;
        out.height = y1 - y0 + 1;
        return out;
    }
    static Seen seen_sprite(std::int32_t entry) {
        const Region r = region_of(entry);
        return seen(r.x, r.y, r.w, r.h);
    }

    static DATAFILE* data;
};

DATAFILE* DataFile::data = nullptr;

TEST_F(DataFile, HoldsThirteenObjectsOfTheKindsTheGameReadsInOrder) {
    const std::int32_t kinds[13] = {DAT_SAMPLE, DAT_BITMAP, DAT_BITMAP,  DAT_SAMPLE, DAT_SAMPLE,
                                    DAT_SAMPLE, DAT_MIDI,   DAT_PALETTE, DAT_BITMAP, DAT_FONT,
                                    DAT_SAMPLE, DAT_SAMPLE, DAT_SAMPLE};
    for (std::int32_t i = 0; i < 13; ++i) {
        ASSERT_NE(data[i].type, DAT_END) << "only " << i << " objects";
        EXPECT_EQ(data[i].type, kinds[i]) << "object " << i;
        EXPECT_NE(data[i].dat, nullptr) << "object " << i;
    }
    // Nothing after the 13th: the packer's information object is stripped.
    EXPECT_EQ(data[13].type, DAT_END);
}

TEST_F(DataFile, PicturesAreEightBitAndBigEnoughForWhatIsCutFromThem) {
    struct Case {
        std::int32_t object, min_w, min_h;
        bool exact;
    };
    const Case cases[] = {{1, 640, 480, false}, {2, 640, 105, false}, {8, 640, 480, true}};
    for (const Case& c : cases) {
        BITMAP* b = bitmap(c.object);
        // The sheet is drawn in palette indices; any other depth would remap the art.
        EXPECT_EQ(bitmap_color_depth(b), 8) << "object " << c.object;
        EXPECT_GE(b->w, c.min_w) << "object " << c.object;
        EXPECT_GE(b->h, c.min_h) << "object " << c.object;
        if (c.exact) {
            EXPECT_EQ(b->w, c.min_w);
            EXPECT_EQ(b->h, c.min_h);
        }
    }
}

TEST_F(DataFile, TextFontIsMonoSoTextTakesTheColourItIsGiven) {
    FONT* f = static_cast<FONT*>(data[9].dat);
    EXPECT_TRUE(is_mono_font(f));
    EXPECT_GE(text_height(f), 8);
    EXPECT_LE(text_height(f), 10);
    // The seven score digits must fit the score window from x 558.
    EXPECT_LE(text_length(f, "8888888"), 64);
    // Every printable character has a glyph of its own: the title lines use most of them.
    BITMAP* cell = create_bitmap_ex(8, 16, 16);
    for (std::int32_t c = 33; c < 127; ++c) {
        const char s[2] = {static_cast<char>(c), 0};
        EXPECT_GT(text_length(f, s), 0) << "character " << c;
        clear_bitmap(cell);
        textout_ex(cell, f, s, 0, 0, 23, -1);
        std::int32_t ink = 0;
        for (std::int32_t y = 0; y < 16; ++y)
            for (std::int32_t x = 0; x < 16; ++x) {
                const std::int32_t p = getpixel(cell, x, y);
                EXPECT_TRUE(p == 0 || p == 23) << "character " << c << " drew colour " << p;
                ink += p == 23;
            }
        EXPECT_GT(ink, 0) << "character " << c << " draws nothing";
    }
    destroy_bitmap(cell);
}

TEST_F(DataFile, PaletteShowsEveryColourButZeroOnBlack) {
    const RGB* pal = static_cast<const RGB*>(data[7].dat);
    auto brightness = [pal](std::int32_t i) { return pal[i].r + pal[i].g + pal[i].b; };
    EXPECT_EQ(brightness(0), 0);
    // Point clouds pick random colours 0..254.
    for (std::int32_t i = 1; i < 255; ++i)
        EXPECT_GE(brightness(i), 12) << "colour " << i << " is lost on black";
    // Text and flat stars need to stand out, not just show.
    for (std::int32_t i : {23, 24, 26, 27, 54, 16, 32, 48, 64, 80, 96, 112})
        EXPECT_GE(std::max({pal[i].r, pal[i].g, pal[i].b}), 50) << "colour " << i;
    // The 3D star field grades depth with 240 (far) to 254 (near).
    for (std::int32_t i = 241; i <= 254; ++i)
        EXPECT_GT(brightness(i), brightness(i - 1)) << "colour " << i;
}

TEST_F(DataFile, EveryCutRegionHoldsAPicture) {
    for (const Region& r : cut_regions()) {
        std::int32_t ink = 0;
        for (std::int32_t y = 0; y < r.h; ++y)
            for (std::int32_t x = 0; x < r.w; ++x)
                ink += sheet_pixel(r.x + x, r.y + y) != 0;
        EXPECT_GE(ink, 8) << "sprite " << r.entry << " is empty";
    }
}

// Colour 0 is the see-through colour of every sprite: a lone 0 inside a picture is a hole,
// not a black pixel.
TEST_F(DataFile, SpritesHaveNoPinholes) {
    for (const Region& r : cut_regions())
        for (std::int32_t y = 1; y < r.h - 1; ++y)
            for (std::int32_t x = 1; x < r.w - 1; ++x) {
                const std::int32_t px = r.x + x, py = r.y + y;
                if (sheet_pixel(px, py) != 0)
                    continue;
                const bool enclosed = sheet_pixel(px - 1, py) && sheet_pixel(px + 1, py) &&
                                      sheet_pixel(px, py - 1) && sheet_pixel(px, py + 1);
                EXPECT_FALSE(enclosed) << "sprite " << r.entry << " at (" << x << "," << y << ")";
            }
}

// The glyphs sit close together; ink outside every box would be lost or cut into a neighbour.
TEST_F(DataFile, BigFontInkStaysInsideTheGlyphBoxes) {
    auto in_a_box = [](std::int32_t x, std::int32_t y) {
        for (const GlyphRegion& g : glyph_regions)
            if (x >= g.src_x && x < g.src_x + g.w && y >= g.src_y && y < g.src_y + g.h)
                return true;
        return false;
    };
    for (std::int32_t y = 328; y < 480; ++y)
        for (std::int32_t x = 0; x < 160; ++x) {
            if (!in_a_box(x, y)) {
                EXPECT_EQ(sheet_pixel(x, y), 0) << "stray ink at (" << x << "," << y << ")";
            }
        }
}

// Enemies of different waves, the ship and the two capsules must not be mistaken for each other.
TEST_F(DataFile, SpritesWithDifferentRolesDiffer) {
    // One entry per role: 27 and 28 are one enemy blinking, 230 and 245 stand for their
    // animations, 56 for the four star sprites, points a few pixels across.
    const std::int32_t roles[] = {12,  13,  30,  26,  2,   3,  4,  5,  6,  7,  8,  9,  10, 11,
                                  14,  16,  18,  19,  20,  21, 22, 24, 27, 33, 48, 49, 52, 53,
                                  226, 227, 229, 230, 245, 40, 41, 42, 43, 44, 45, 56};
    std::vector<Region> chosen;
    for (std::int32_t e : roles)
        for (const Region& r : cut_regions())
            if (r.entry == e)
                chosen.push_back(r);
    for (std::size_t a = 0; a < chosen.size(); ++a)
        for (std::size_t b = a + 1; b < chosen.size(); ++b) {
            const Region &ra = chosen[a], &rb = chosen[b];
            if (ra.w != rb.w || ra.h != rb.h)
                continue;
            std::int32_t differing = 0;
            for (std::int32_t y = 0; y < ra.h; ++y)
                for (std::int32_t x = 0; x < ra.w; ++x)
                    differing += sheet_pixel(ra.x + x, ra.y + y) != sheet_pixel(rb.x + x, rb.y + y);
            EXPECT_GT(differing, ra.w * ra.h / 8) << "sprites " << ra.entry << " and " << rb.entry;
        }
}

// The frame holds every gauge full and the gauge cover is copied over the empty part: in every
// column of every gauge the two must look different.
TEST_F(DataFile, EveryGaugeColumnLooksDifferentFullAndEmpty) {
    struct Gauge {
        const char* name;
        std::int32_t x0, y0, w, h;
    };
    const Gauge gauges[] = {{"charge", 558, 26, 64, 10},
                            {"energy", 558, 37, 64, 12},
                            {"lives", 60, 26, 60, 12},
                            {"wave progress", 58, 37, 64, 12}};
    auto frame_pixel = [](std::int32_t x, std::int32_t y) {
        return x < 320 ? sheet_pixel(320 + x, 160 + y) : sheet_pixel(x, 224 + y);
    };
    for (const Gauge& g : gauges)
        for (std::int32_t i = 0; i < g.w; ++i) {
            bool differs = false;
            for (std::int32_t r = 0; r < g.h; ++r)
                differs |= frame_pixel(g.x0 + i, g.y0 + r) != sheet_pixel(490 + i, 180 + r);
            EXPECT_TRUE(differs) << g.name << " column " << i;
        }
}

// A player must never take a star of the sprite-star background for the enemy bullet: the
// bullet is warm and bright, the stars cool, dim and tiny.
TEST_F(DataFile, EnemyBulletStandsApartFromEveryStarSprite) {
    const Seen bullet = seen_sprite(45);
    const Lab bullet_lab = lab_of(bullet.colour);
    // Warm: red to yellow.
    EXPECT_GT(bullet_lab.a, 0.0);
    EXPECT_GT(bullet_lab.b, 0.0);
    for (std::int32_t entry = 56; entry <= 59; ++entry) {
        SCOPED_TRACE("star sprite " + std::to_string(entry));
        const Seen star = seen_sprite(entry);
        const Lab star_lab = lab_of(star.colour);
        const double delta_e = ciede2000(bullet_lab, star_lab);
        // Taken bullet over star, so a bullet dimmer than the star gives a ratio below 1.
        const double ratio = (bullet.luminance + 0.05) / (star.luminance + 0.05);
        RecordProperty("bullet_vs_star_" + std::to_string(entry) + "_ciede2000", figure(delta_e));
        RecordProperty("bullet_vs_star_" + std::to_string(entry) + "_luminance_ratio",
                       figure(ratio));
        EXPECT_GE(delta_e, 30.0);
        EXPECT_GE(ratio, 2.0);
        // Cool: on the blue side of neutral.
        EXPECT_LT(star_lab.b, 0.0);
        EXPECT_LE(star.width, 3);
        EXPECT_LE(star.height, 3);
    }
}

// The tile floor is the only background that fills the play area; every enemy flying over it
// must keep a clear contrast with it (WCAG: 3:1 for things that must be made out).
TEST_F(DataFile, EveryEnemyStandsOutOnTheTileFloor) {
    const Seen floor = seen(0, 192, 32, 32, false);
    RecordProperty("floor_mean_luminance_percent", figure(floor.luminance * 100.0));
    for (std::int32_t e : enemy_entries()) {
        const double ratio = contrast_ratio(seen_sprite(e).luminance, floor.luminance);
        RecordProperty("floor_contrast_" + std::to_string(e), figure(ratio));
        EXPECT_GE(ratio, 3.0) << "sprite " << e;
    }
}

// The explosion burns out into grey smoke and sparks: a dark orange or yellow, which the eye takes
// for brown, reads as a ring of dirt. Reds (up to the hue of sRGB red, 40 degrees) stay embers.
TEST_F(DataFile, ExplosionFadesToSmokeNotDirt) {
    auto is_brown = [](const Lab& c) {
        const double hue = hue_degrees(c);
        return c.l < 50.0 && std::hypot(c.a, c.b) > 10.0 && hue >= 45.0 && hue <= 95.0;
    };
    for (std::int32_t entry = 40; entry <= 43; ++entry) {
        const Region r = region_of(entry);
        std::int32_t brown = 0, opaque = 0;
        for (std::int32_t y = 0; y < r.h; ++y)
            for (std::int32_t x = 0; x < r.w; ++x) {
                const std::int32_t index = sheet_pixel(r.x + x, r.y + y);
                if (index == 0)
                    continue;
                ++opaque;
                brown += is_brown(lab_of(shown(index)));
            }
        const std::string name = "explosion_" + std::to_string(entry);
        RecordProperty(name + "_cover_percent", figure(100.0 * opaque / (r.w * r.h)));
        RecordProperty(name + "_brown_pixels", brown);
        EXPECT_EQ(brown, 0) << "sprite " << entry;
    }
}

// The wave marks pile up in the corner the ship flies through: on the black play area they must
// stand out less than the bullet, any enemy or a capsule, and carry little colour.
TEST_F(DataFile, WaveMarkIsQuieterThanAnythingToReactTo) {
    const Seen mark = seen_sprite(44);
    const double mark_ratio = contrast_ratio(mark.luminance, 0.0);
    std::vector<std::int32_t> others = enemy_entries();
    others.insert(others.end(), {45, 13, 30});
    double quietest = 21.0;
    for (std::int32_t e : others) {
        const double ratio = contrast_ratio(seen_sprite(e).luminance, 0.0);
        quietest = std::min(quietest, ratio);
        EXPECT_LT(mark_ratio, ratio) << "sprite " << e;
    }
    const Lab lab = lab_of(mark.colour);
    RecordProperty("wave_mark_contrast_on_black", figure(mark_ratio));
    RecordProperty("quietest_other_contrast_on_black", figure(quietest));
    RecordProperty("wave_mark_chroma", figure(std::hypot(lab.a, lab.b)));
    EXPECT_LT(std::hypot(lab.a, lab.b), 20.0);
}

// During the warp the logo's rows shift apart by up to 32 pixels, uncovering the frame behind the
// logo. Row by row that frame must look like the logo's own plate (taken from the logo's ends,
// where there are no letters), or the shear opens an empty box in the HUD.
TEST_F(DataFile, WarpShearUncoversTheLogosOwnPlate) {
    auto frame_pixel = [](std::int32_t x, std::int32_t y) {
        return x < 320 ? sheet_pixel(320 + x, 160 + y) : sheet_pixel(x, 224 + y);
    };
    auto mean_lab = [](const std::vector<std::int32_t>& indices) {
        double r = 0.0, g = 0.0, b = 0.0;
        for (std::int32_t i : indices) {
            const Srgb c = shown(i);
            r += linear_of(c.r);
            g += linear_of(c.g);
            b += linear_of(c.b);
        }
        const double n = static_cast<double>(indices.size());
        return lab_of({srgb_of(r / n), srgb_of(g / n), srgb_of(b / n)});
    };
    double worst = 0.0;
    for (std::int32_t y = 0; y < 32; ++y) {
        std::vector<std::int32_t> plate, behind;
        for (std::int32_t x : {0, 1, 2, 3, 156, 157, 158, 159})
            plate.push_back(sheet_pixel(x, 96 + y));
        for (std::int32_t x = 0; x < 160; ++x)
            behind.push_back(frame_pixel(240 + x, 14 + y));
        const double delta_e = ciede2000(mean_lab(plate), mean_lab(behind));
        worst = std::max(worst, delta_e);
        EXPECT_LT(delta_e, 5.0) << "logo row " << y;
    }
    RecordProperty("logo_plate_vs_frame_behind_worst_row_ciede2000", figure(worst));
}

// A sample that stops on a loud value clicks when the mixer drops it.
TEST_F(DataFile, EverySampleEndsInSilence) {
    struct Sound {
        std::int32_t object;
        const char* name;
    };
    const Sound sounds[] = {{0, "explosion"}, {3, "respawn"}, {4, "enemy_fire"}, {5, "charge_full"},
                            {10, "shot"},     {11, "bonus"},  {12, "wave"}};
    for (const Sound& s : sounds) {
        const SAMPLE* sample = static_cast<const SAMPLE*>(data[s.object].dat);
        ASSERT_EQ(sample->bits, 16) << s.name;
        ASSERT_EQ(sample->stereo, 0) << s.name;
        const auto* values = static_cast<const std::uint16_t*>(sample->data);
        const std::int32_t len = static_cast<std::int32_t>(sample->len);
        const std::int32_t tail = std::min(len, sample->freq * 5 / 1000);
        // The library keeps samples unsigned, silence at 0x8000.
        double peak = 0.0;
        for (std::int32_t i = len - tail; i < len; ++i)
            peak = std::max(peak, std::fabs((values[i] - 32768.0) / 32768.0));
        const double dbfs = peak > 0.0 ? 20.0 * std::log10(peak) : -HUGE_VAL;
        RecordProperty(std::string(s.name) + "_last_5ms_peak_dbfs",
                       peak > 0.0 ? figure(dbfs) : "-inf");
        EXPECT_LT(dbfs, -60.0) << s.name;
    }
}

} // namespace
