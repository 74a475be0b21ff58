// The tile floor's pieces: the 32x32 deck plate (it repeats in both directions, so its edges
// are drawn to meet their opposite edges) and the strip picture above it.
#include <cmath>
#include <cstdint>

#include "art.h"
#include "paint.h"
#include "sheet_layout.h"

namespace {

using std::int32_t;

float hash01(int32_t x, int32_t y, int32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Level of the deck plate at (x, y) of the tile, on the grey ramp: dark and without hue, so every
// enemy flying over it keeps its colour and contrast; the seams and the vent are drawn a level or
// two apart, enough to see the floor move without lines that catch the eye.
int32_t deck_level(int32_t x, int32_t y) {
    // Plate seams on the tile's last row and column: each tile meets the next one's lit edge.
    if (x == 31 || y == 31)
        return 0;
    if (x == 0 || y == 0)
        return 2;
    // Recessed vent in the middle: a ring with slots.
    const float dx = static_cast<float>(x) - 15.0f, dy = static_cast<float>(y) - 15.0f;
    const float d = std::hypot(dx, dy);
    if (d < 9.5f && d >= 8.5f)
        return (dx + dy < 0) ? 0 : 2;
    if (d < 8.5f) {
        if (d < 2.5f)
            return d < 1.5f ? 2 : 1;
        return (y % 3 == 0) ? 0 : 1;
    }
    // Corner bolts.
    const int32_t bx = x < 16 ? 4 : 26, by = y < 16 ? 4 : 26;
    if ((x == bx || x == bx + 1) && (y == by || y == by + 1))
        return (x == bx && y == by) ? 3 : ((x == bx + 1 && y == by + 1) ? 0 : 2);
    // Brushed plate with a little wear.
    const float wear = hash01(x, y, 3);
    return 1 + (wear > 0.93f ? 1 : 0) - (wear < 0.05f ? 1 : 0);
}

} // namespace

void draw_floor_tile(BITMAP* sheet) {
    for (int32_t y = 0; y < 32; ++y)
        for (int32_t x = 0; x < 32; ++x)
            putpixel(sheet, floor_tile.x + x, floor_tile.y + y, shade(grey, deck_level(x, y)));
}

BITMAP* make_strip_picture() {
    BITMAP* strip = create_bitmap(640, 105);
    clear_bitmap(strip);
    // Rows 0..49: deep space with a few stars.
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            const float r = hash01(x, y, 9);
            if (r > 0.996f)
                putpixel(strip, x, y,
                         star_ramp_first + static_cast<int32_t>(hash01(x, y, 5) * 14.0f));
            else
                putpixel(strip, x, y, shade(indigo, 0));
        }
    // Rows 50..104: the far bulkhead the floor runs up to.
    for (int32_t y = 50; y < 105; ++y)
        for (int32_t x = 0; x < 640; ++x) {
            int32_t colour;
            const int32_t panel = x % 80;
            if (y < 53)
                colour = shade(steel, y == 50 ? 12 : 7);
            else if (y >= 70 && y < 78) // a pipe along the wall
                colour = shade(copper, 2 + (77 - y) + (y == 71 ? 3 : 0));
            else if (y >= 100)
                colour = shade(steel, y == 100 ? 9 : 2);
            else if (panel == 0)
                colour = shade(steel, 7);
            else if (panel == 79)
                colour = shade(steel, 0);
            else
                colour = shade(steel, 3 + (bayer(x, y) > 0.8f ? 1 : 0));
            putpixel(strip, x, y, colour);
        }
    // Warning lamps between the panels.
    for (int32_t x = 40; x < 640; x += 80)
        for (int32_t y = 86; y < 92; ++y)
            for (int32_t i = -2; i <= 2; ++i)
                putpixel(strip, x + i, y, shade(red, (y == 86 ? 14 : 9) - std::abs(i) * 2));
    return strip;
}
