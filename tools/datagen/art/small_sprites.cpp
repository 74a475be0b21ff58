// The 16x16 entries: wave mark, enemy bullet, the small wave-9 enemies, the star sprites and
// two spares.
#include <cmath>
#include <cstdint>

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

// Wave mark: a small gold chevron badge.
void wave_mark(Canvas& k) {
    k.polygon({{c, 1}, {14, 5}, {14, 13}, {c, 10}, {1, 13}, {1, 5}}, 2, tiny_mat(gold, 0.05f));
    k.polygon({{c, 4}, {11, 7}, {c, 7.5f}, {4, 7}}, 0.5f, tiny_mat(red, 0.2f, 1));
}

// Enemy bullet: a hot pink-red orb, hard to miss on any background.
void bullet(Canvas& k) {
    k.glow(c, c, 5.2f, red, 0.35f);
    k.glow(c - 0.5f, c - 0.5f, 2.4f, pink, 0.7f);
    k.flat(6, 6, shade(grey, levels(grey) - 1));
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

// Star sprites of the sprite-star background.
void sparkle(Canvas& k, Hue hue, std::int32_t points, float r) {
    for (std::int32_t y = 0; y < 16; ++y)
        for (std::int32_t x = 0; x < 16; ++x) {
            const float dx = static_cast<float>(x) - c, dy = static_cast<float>(y) - c;
            const float d = std::hypot(dx, dy);
            const float a = std::atan2(dy, dx);
            const float ray =
                std::pow(std::fabs(std::cos(a * static_cast<float>(points) / 2.0f)), 8.0f);
            const float v = std::max(1.0f - d / 2.6f, ray * (1.0f - d / r));
            if (v < 0.2f)
                continue;
            k.flat(x, y,
                   v > 0.8f ? shade(grey, levels(grey) - 1) : shade_at(hue, 0.35f + v * 0.7f));
        }
}

void round_star(Canvas& k, Hue hue, float r) {
    k.glow(c, c, r, hue, 0.4f);
    k.flat(7, 7, shade(grey, levels(grey) - 1));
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
        {56, [](Canvas& k) { sparkle(k, sky, 4, 7.5f); }},      // star
        {57, [](Canvas& k) { round_star(k, gold, 4.5f); }},     // star
        {58, [](Canvas& k) { round_star(k, pink, 3.2f); }},     // star
        {59, [](Canvas& k) { sparkle(k, lime, 8, 6.5f); }},     // star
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
