// The HUD band: two 320x61 frame halves holding the four gauges drawn full, the empty-gauge
// texture (which is itself a visible slot of the left half) and the centre logo.
#include <cmath>
#include <cstdint>
#include <string>

#include "art.h"
#include "paint.h"
#include "sheet_layout.h"

namespace {

using std::int32_t;

// Pixel writer for one frame half: screen-relative coordinates of that half.
struct Half {
    BITMAP* sheet;
    Spot at;
    int32_t screen_x; // where the half lands on screen, so patterns run on across the join
    void put(int32_t x, int32_t y, int32_t colour) const {
        if (x >= 0 && y >= 0 && x < hud_w && y < hud_h)
            putpixel(sheet, at.x + x, at.y + y, colour);
    }
    void fill(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t colour) const {
        for (int32_t y = y0; y <= y1; ++y)
            for (int32_t x = x0; x <= x1; ++x)
                put(x, y, colour);
    }
};

// 3x5 capitals for the gauge labels, five rows of three.
struct TinyGlyph {
    char c;
    const char* rows[5];
};

// clang-format off
const TinyGlyph tiny_glyphs[] = {
    {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'C', {"###", "#..", "#..", "#..", "###"}},
    {'E', {"###", "#..", "##.", "#..", "###"}}, {'G', {"###", "#..", "#.#", "#.#", "###"}},
    {'H', {"#.#", "#.#", "###", "#.#", "#.#"}}, {'I', {"###", ".#.", ".#.", ".#.", "###"}},
    {'L', {"#..", "#..", "#..", "#..", "###"}}, {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}},
    {'O', {"###", "#.#", "#.#", "#.#", "###"}}, {'R', {"##.", "#.#", "##.", "#.#", "#.#"}},
    {'S', {"###", "#..", "###", "..#", "###"}}, {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}},
    {'W', {"#.#", "#.#", "#.#", "###", "#.#"}}, {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
};
// clang-format on

bool tiny_ink(char c, int32_t x, int32_t y) {
    for (const TinyGlyph& g : tiny_glyphs)
        if (g.c == c)
            return g.rows[y][x] == '#';
    return false;
}

int32_t tiny_width(const std::string& text) {
    return static_cast<int32_t>(text.size()) * 4 - 1;
}

// Label in bright ink with a dark drop shadow, so it reads on the metal.
void label(const Half& h, const std::string& text, int32_t x, int32_t y, int32_t ink) {
    for (std::int32_t pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < text.size(); ++i) {
            for (int32_t r = 0; r < 5; ++r)
                for (int32_t col = 0; col < 3; ++col)
                    if (tiny_ink(text[i], col, r)) {
                        const int32_t px = x + static_cast<int32_t>(i) * 4 + col;
                        if (pass == 0)
                            h.put(px + 1, y + r + 1, shade(steel, 0));
                        else
                            h.put(px, y + r, ink);
                    }
        }
}

// Metal plate with a lit top-left edge and a shaded bottom-right edge. The band's plate leaves
// out the side edge where the two halves meet, so the screen shows one plate.
void plate(const Half& h, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t base,
           bool left_edge = true, bool right_edge = true) {
    for (int32_t y = y0; y <= y1; ++y)
        for (int32_t x = x0; x <= x1; ++x) {
            // Brushed metal: a faint dither that darkens towards the bottom.
            const float t = static_cast<float>(y - y0) / static_cast<float>(y1 - y0 + 1);
            const int32_t lvl =
                base - static_cast<int32_t>(t * 2.0f + bayer((h.screen_x + x) / 3, y) * 0.9f);
            h.put(x, y, shade(steel, lvl));
        }
    for (int32_t x = x0; x <= x1; ++x) {
        h.put(x, y0, shade(steel, base + 5));
        h.put(x, y1, shade(steel, base - 5));
    }
    for (int32_t y = y0; y <= y1; ++y) {
        if (left_edge)
            h.put(x0, y, shade(steel, base + 4));
        if (right_edge)
            h.put(x1, y, shade(steel, base - 5));
    }
}

// Sunken well: dark inside, shaded top-left rim, lit bottom-right rim.
void well(const Half& h, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t inside) {
    h.fill(x0, y0, x1, y1, inside);
    for (int32_t x = x0 - 1; x <= x1 + 1; ++x) {
        h.put(x, y0 - 1, shade(steel, 1));
        h.put(x, y1 + 1, shade(steel, 11));
    }
    for (int32_t y = y0 - 1; y <= y1 + 1; ++y) {
        h.put(x0 - 1, y, shade(steel, 1));
        h.put(x1 + 1, y, shade(steel, 10));
    }
}

void rivet(const Half& h, int32_t x, int32_t y) {
    h.put(x, y, shade(steel, 14));
    h.put(x + 1, y, shade(steel, 10));
    h.put(x, y + 1, shade(steel, 9));
    h.put(x + 1, y + 1, shade(steel, 3));
}

// Row r (0..11) of the empty-gauge texture. Rows 0 and 11 are the slot's rims, so gauges that
// share a rim row (lives and wave progress, y 37) look the same whichever covers it.
int32_t empty_row_colour(int32_t r) {
    if (r == 0 || r == 11)
        return shade(steel, 0);
    if (r == 1)
        return shade(indigo, 0);
    if (r == 10)
        return shade(steel, 3);
    return (r == 5 || r == 6) ? shade(steel, 2) : shade(steel, 1);
}

void empty_slot(const Half& h, int32_t x0, int32_t y0, int32_t w, int32_t rows, int32_t first) {
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t x = x0; x < x0 + w; ++x)
            h.put(x, y0 + r, empty_row_colour(first + r));
}

// Vertical shading of a full bar: lit top, darker foot.
float bar_light(int32_t row, int32_t rows) {
    if (row == 0)
        return 0.35f;
    return 0.2f - 0.5f * static_cast<float>(row) / static_cast<float>(rows);
}

void bar(const Half& h, int32_t x0, int32_t y0, int32_t w, int32_t rows, Hue a, Hue b, Hue c2,
         bool notches) {
    for (int32_t r = 0; r < rows; ++r)
        for (int32_t i = 0; i < w; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(w - 1);
            const Hue hue = t < 0.34f ? a : (t < 0.67f ? b : c2);
            float v = 0.72f + bar_light(r, rows) + (bayer(i, r) - 0.5f) * 0.1f;
            if (notches && i % 8 == 7)
                v -= 0.35f;
            h.put(x0 + i, y0 + r, shade_at(hue, v));
        }
}

// One life: a tiny copy of the player's ship.
void life_icon(const Half& h, int32_t x0, int32_t y0) {
    static const char* rows[10] = {"....dd....", "...dwwd...", "...dssd...", "..dwsswd..",
                                   "..dwwwwd..", ".dbwwwwbd.", "dbbwwwwbbd", "dbbdwwdbbd",
                                   "dd.drrd.dd", ".........."};
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 10; ++x) {
            int32_t colour = -1;
            switch (rows[y][x]) {
            case 'd':
                colour = shade(blue, 1);
                break;
            case 'w':
                colour = shade(grey, 15);
                break;
            case 's':
                colour = shade(sky, 11);
                break;
            case 'b':
                colour = shade(blue, 9);
                break;
            case 'r':
                colour = shade(orange, 10);
                break;
            default:
                break;
            }
            if (colour >= 0)
                h.put(x0 + x, y0 + y, colour);
        }
}

void lamp(const Half& h, int32_t x, int32_t y, Hue hue) {
    h.fill(x, y, x + 2, y + 1, shade(hue, levels(hue) - 4));
    h.put(x, y, shade(hue, levels(hue) - 1));
    h.fill(x - 1, y + 2, x + 3, y + 2, shade(steel, 1));
}

void band_base(const Half& h, bool left_edge, bool right_edge) {
    plate(h, 0, 0, hud_w - 1, 55, 8, left_edge, right_edge);
    // Bottom trim: a gold strip between dark rims.
    for (int32_t x = 0; x < hud_w; ++x) {
        h.put(x, 56, shade(steel, 1));
        h.put(x, 57, shade(gold, 9));
        h.put(x, 58, shade(gold, 6));
        h.put(x, 59, shade(copper, 2));
        h.put(x, 60, shade(steel, 0));
    }
}

// The logo's plate without its letters, at (x, y) of the 160x32 picture: one band of colour a
// row, lines along the top and bottom, so the ripple reads as a flag waving.
int32_t logo_plate(int32_t x, int32_t y) {
    if (y == 0)
        return shade(sky, 10);
    if (y == 1 || y == 30)
        return shade(blue, 4);
    if (y == 31)
        return shade(sky, 8);
    const float t = static_cast<float>(y) / 31.0f;
    const float v =
        0.1f + 0.55f * (1.0f - 2.0f * std::abs(t - 0.5f)) * 0.5f + (bayer(x, y) - 0.5f) * 0.12f;
    return shade_at(indigo, v);
}

// The bezel that the centre logo sits in. Behind the logo it holds the logo's own plate: while
// the warp shears the logo's rows apart, what shows between them is more of the same flag, not
// an empty box.
void logo_bezel(const Half& h, int32_t x0, int32_t x1) {
    well(h, x0, 12, x1, 47, shade(indigo, 0));
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 160; ++x)
            h.put(centre_picture_at.x + x - h.screen_x, centre_picture_at.y + y, logo_plate(x, y));
}

void draw_left_half(BITMAP* sheet) {
    const Half h{sheet, hud_left, 0};
    band_base(h, true, false);
    // Lives and wave progress.
    plate(h, 8, 22, 127, 52, 7);
    well(h, 57, 25, 123, 49, shade(steel, 0));
    empty_slot(h, 58, 26, 65, 12, 0);
    empty_slot(h, 58, 37, 65, 12, 0);
    for (int32_t i = 0; i < 6; ++i)
        life_icon(h, 60 + 10 * i, 27);
    bar(h, 58, 38, 64, 10, purple, pink, pink, true);
    label(h, "LIVES", 51 - tiny_width("LIVES"), 29, shade(gold, 15));
    label(h, "WAVE", 51 - tiny_width("WAVE"), 40, shade(gold, 15));
    rivet(h, 11, 25);
    rivet(h, 11, 48);
    rivet(h, 123, 25 - 1);
    // Spare slot beside the logo: its inside is the empty-gauge texture the game copies.
    well(h, 170, 20, 234, 31, shade(steel, 0));
    empty_slot(h, 170, 20, 65, 12, 0);
    // Vents and lamps.
    for (int32_t x = 134; x <= 160; x += 4)
        well(h, x, 20, x + 1, 40, shade(steel, 0));
    lamp(h, 174, 38, red);
    lamp(h, 182, 38, gold);
    lamp(h, 190, 38, green);
    label(h, "SYS", 200, 38, shade(steel, 13));
    for (int32_t x = 20; x <= 110; x += 45)
        rivet(h, x, 6);
    rivet(h, 140, 6);
    rivet(h, 200, 6);
    logo_bezel(h, 237, hud_w + 2);
}

void draw_right_half(BITMAP* sheet) {
    const Half h{sheet, hud_right, hud_w};
    band_base(h, false, true);
    logo_bezel(h, -3, 82);
    // Spare slot mirroring the left one.
    well(h, 85, 20, 149, 31, shade(steel, 0));
    empty_slot(h, 85, 20, 65, 12, 0);
    for (int32_t x = 158; x <= 178; x += 4)
        well(h, x, 20, x + 1, 40, shade(steel, 0));
    // Score window (the score is written at screen (558, 12) on an opaque black box).
    plate(h, 186, 4, 311, 53, 7);
    well(h, 234, 9, 297, 23, 0);
    label(h, "SCORE", 231 - tiny_width("SCORE"), 14, shade(gold, 15));
    // Charge and energy.
    well(h, 237, 26, 303, 48, shade(steel, 0));
    empty_slot(h, 238, 26, 65, 12, 0);
    empty_slot(h, 238, 37, 65, 12, 0);
    bar(h, 238, 27, 64, 9, blue, sky, sky, false);
    for (int32_t x = 238; x <= 302; ++x)
        h.put(x, 36, shade(steel, 0));
    bar(h, 238, 38, 64, 10, red, gold, green, false);
    label(h, "CHARGE", 231 - tiny_width("CHARGE"), 29, shade(gold, 15));
    label(h, "ENERGY", 231 - tiny_width("ENERGY"), 40, shade(gold, 15));
    rivet(h, 190, 8);
    rivet(h, 190, 48);
    rivet(h, 307, 8);
    rivet(h, 307, 48);
    lamp(h, 160, 44, sky);
    lamp(h, 168, 44, sky);
}

// Centre picture: the game's name on its plate.
void draw_logo(BITMAP* sheet) {
    const int32_t x0 = centre_picture.x, y0 = centre_picture.y;
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 160; ++x)
            putpixel(sheet, x0 + x, y0 + y, logo_plate(x, y));
    // A few twinkles behind the letters.
    const int32_t stars[][2] = {{6, 8}, {150, 22}, {12, 24}, {146, 7}, {80, 4}};
    for (const auto& s : stars)
        putpixel(sheet, x0 + s[0], y0 + s[1], shade(grey, 15));
    const int32_t letters[5] = {18, 13, 14, 5, 5}; // S N O F F
    const int32_t widths[5] = {22, 24, 25, 20, 20};
    int32_t x = 80 - (22 + 24 + 25 + 20 + 20 + 4 * 3) / 2;
    for (int32_t i = 0; i < 5; ++i) {
        draw_stroked_glyph(sheet, x0 + x, y0 + 3, widths[i], 26, letters[i], 2.8f, sky,
                           shade(indigo, 0));
        x += widths[i] + 3;
    }
}

} // namespace

void draw_hud(BITMAP* sheet) {
    draw_left_half(sheet);
    draw_right_half(sheet);
    draw_logo(sheet);
}
