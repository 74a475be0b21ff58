// The 16x16 entries: wave mark, enemy bullet, the small wave-9 enemies, the star sprites and
// two spares.
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "art.h"
#include "paint.h"
#include "sheet_layout.h"

namespace {

constexpr float c = 7.5f;
constexpr float pi = 3.14159265f;

// Sprites of 16 pixels are too small to dither.
Material tiny_mat(Hue hue, float tone = 0.0f, float z = 0.0f) {
    Material m = mat(hue, tone, z);
    m.dither = false;
    return m;
}

// Wave mark: a dim slate chevron. The marks pile up in the corner the ship flies through, so they
// stay quieter than anything the player has to react to.
void wave_mark(Canvas& k) {
    const std::vector<Point> chevron{{c, 3}, {13.5f, 8}, {13.5f, 12},
                                     {c, 8}, {1.5f, 12}, {1.5f, 8}};
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 0; x < 16; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            if (!inside_polygon(chevron, fx, fy))
                continue;
            // Lit along its upper edge, a shade darker below.
            const bool edge = !inside_polygon(chevron, fx, fy - 1.0f);
            k.flat(x, y, shade(steel, edge ? 5 : 3));
        }
}

// Enemy bullet: a white-hot core in a gold and orange flame, the warmest and brightest small
// thing on every background, so it is never taken for a star.
void bullet(Canvas& k) {
    k.glow(c, c, 5.2f, orange, 0.45f);
    k.glow(c - 0.5f, c - 0.5f, 3.6f, gold, 0.7f);
    for (const auto& p : {std::array<std::int32_t, 2>{6, 6}, {7, 6}, {6, 7}, {7, 7}})
        k.flat(p[0], p[1], shade(grey, levels(grey) - 1));
}

void gem(Canvas& k) {
    k.polygon({{c, 1}, {14, 6}, {c, 14}, {1, 6}}, 0, tiny_mat(teal, 0.1f));
    k.polygon({{c, 1}, {c, 14}, {1, 6}}, 0, tiny_mat(teal, 0.3f, 1));
}

void orb(Canvas& k) {
    k.ellipse(c, c, 6, 6, tiny_mat(blue, 0.05f));
    k.ring(c, c, 6.5f, 5, tiny_mat(steel, 0.1f, 1));
}

// Small wave-9 enemies.
void mini_spike(Canvas& k, Hue hue) {
    for (std::int32_t i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * pi / 3.0f;
        k.capsule(c, c, c + 6.5f * std::cos(a), c + 6.5f * std::sin(a), 0.8f,
                  tiny_mat(steel, 0.1f));
    }
    k.ellipse(c, c, 4.2f, 4.2f, tiny_mat(hue, 0, 1));
    k.flat(7, 7, shade(gold, levels(gold) - 1));
}

void mini_saucer(Canvas& k, Hue hue) {
    k.ellipse(c, 9, 7, 3.2f, tiny_mat(hue));
    k.ellipse(c, 6.5f, 3.5f, 3.5f, tiny_mat(sky, 0.2f, 1));
    k.flat(3, 9, shade(red, levels(red) - 2));
    k.flat(7, 10, shade(gold, levels(gold) - 2));
    k.flat(11, 9, shade(red, levels(red) - 2));
}

void mini_bug(Canvas& k, Hue hue) {
    k.capsule_pair(4, 5, 1, 3, 0.7f, c, tiny_mat(hue, -0.1f));
    k.capsule_pair(4, 10, 1, 13, 0.7f, c, tiny_mat(hue, -0.1f));
    k.ellipse(c, 8, 4.5f, 6, tiny_mat(hue, 0, 1));
    k.flat(6, 12, shade(red, levels(red) - 1));
    k.flat(9, 12, shade(red, levels(red) - 1));
}

void mini_arrow(Canvas& k, Hue hue) {
    k.polygon_pair({{c, 14}, {1, 2}, {c, 6}}, c, 1.5f, tiny_mat(hue));
    k.flat(7, 8, shade(gold, levels(gold) - 1));
    k.flat(8, 8, shade(gold, levels(gold) - 1));
}

// Star sprites of the sprite-star background: cool, dim points three pixels across at most,
// brightest in the middle, so none reads as a bullet. Levels are of the ramp given, centre, the
// four edge pixels and the four corners.
void star(Canvas& k, Hue hue, std::int32_t centre, std::int32_t edge, std::int32_t corner) {
    for (std::int32_t y = 6; y <= 8; ++y)
        for (std::int32_t x = 6; x <= 8; ++x) {
            const std::int32_t off = (x != 7) + (y != 7);
            k.flat(x, y, shade(hue, off == 0 ? centre : (off == 1 ? edge : corner)));
        }
}

} // namespace

void draw_small_sprites(BITMAP* sheet) {
    struct Item {
        std::int32_t index;
        void (*design)(Canvas&);
    };
    // clang-format off
    const Item items[] = {
        {44, wave_mark},
        {45, bullet},
        {46, gem},                                              // spare
        {47, orb},                                              // spare
        {48, [](Canvas& k) { mini_spike(k, purple); }},         // wave 9
        {49, [](Canvas& k) { mini_saucer(k, orange); }},        // wave 9
        {50, [](Canvas& k) { mini_spike(k, green); }},          // spare
        {51, [](Canvas& k) { mini_saucer(k, steel); }},         // spare
        {52, [](Canvas& k) { mini_bug(k, green); }},            // wave 9
        {53, [](Canvas& k) { mini_arrow(k, sky); }},            // wave 9
        {54, [](Canvas& k) { mini_bug(k, red); }},              // spare
        {55, [](Canvas& k) { mini_arrow(k, gold); }},           // spare
        {56, [](Canvas& k) { star(k, steel, 11, 5, 1); }},      // star
        {57, [](Canvas& k) { star(k, sky, 8, 3, 0); }},         // star
        {58, [](Canvas& k) { star(k, indigo, 9, 4, 0); }},      // star
        {59, [](Canvas& k) { star(k, blue, 10, 4, 0); }},       // star
    };
    // clang-format on
    for (const Item& item : items) {
        Canvas k(16, 16);
        item.design(k);
        const Spot s = entry_spot(item.index);
        const bool glowing = item.index == 45 || item.index >= 56;
        k.render(sheet, s.x, s.y, !glowing);
    }
}
