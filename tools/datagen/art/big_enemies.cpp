// The larger enemies: two wide 64x32 craft, the 64x64 mothership, the 15-frame hanging drone
// and the 4-frame flapping bat of the side-crossing wave.
#include <cmath>
#include <cstdint>

#include "art.h"
#include "paint.h"
#include "sheet_layout.h"

namespace {

constexpr float pi = 3.14159265f;

// Entry 226: wide-winged bomber.
void bomber(Canvas& k) {
    const float c = 31.5f;
    k.polygon_pair({{c, 8}, {4, 14}, {1, 22}, {10, 21}, {c, 24}}, c, 3, mat(teal));
    k.polygon_pair({{3, 13}, {1, 12}, {1, 24}, {3, 23}}, c, 1, mat(steel, 0.1f, 1));
    k.capsule_pair(17, 12, 17, 25, 3, c, mat(steel, 0, 1));
    k.glow(17, 28, 2, orange);
    k.glow(46, 28, 2, orange);
    k.capsule(c, 3, c, 27, 5, mat(teal, 0.05f, 2));
    k.ellipse(c, 21, 3, 4.5f, mat(red, 0.25f, 3));
    for (std::int32_t i = 0; i < 3; ++i) {
        const float x = 8.0f + 5.0f * static_cast<float>(i);
        k.glow(x, 17, 1.2f, gold, 0.7f);
        k.glow(63 - x, 17, 1.2f, gold, 0.7f);
    }
}

// Entry 227: armoured crab tank with twin cannons.
void tank(Canvas& k) {
    const float c = 31.5f;
    for (std::int32_t i = 0; i < 3; ++i) {
        const float x = 12.0f + 7.0f * static_cast<float>(i);
        k.capsule_pair(x, 16, x - 6, 29, 1.5f, c, mat(copper, -0.1f));
    }
    k.capsule_pair(22, 20, 22, 30, 2, c, mat(steel, 0.05f, 1));
    k.ellipse(c, 14, 22, 11, mat(orange, 0, 2));
    k.ellipse(c, 11, 12, 6, mat(orange, 0.15f, 3));
    k.box(12, 18, 51, 19, 0.5f, mat(copper, -0.2f, 3));
    k.glow(24, 13, 2.2f, sky);
    k.glow(39, 13, 2.2f, sky);
    k.ellipse_pair(5, 10, 4, 4.5f, c, mat(copper, 0, 2));
}

// Entry 229: mothership with a central eye.
void mothership(Canvas& k) {
    const float c = 31.5f;
    for (std::int32_t i = 0; i < 6; ++i) {
        const float a = static_cast<float>(i) * pi / 3.0f + pi / 6.0f;
        k.capsule(c + 18 * std::cos(a), c + 18 * std::sin(a), c + 29 * std::cos(a),
                  c + 29 * std::sin(a), 3, mat(purple, -0.05f));
        k.glow(c + 28 * std::cos(a), c + 28 * std::sin(a), 2, pink);
    }
    k.ellipse(c, c, 22, 22, mat(purple, 0, 1));
    k.ring(c, c, 22, 16, mat(indigo, 0.05f, 2));
    for (std::int32_t i = 0; i < 12; ++i) {
        const float a = static_cast<float>(i) * pi / 6.0f;
        k.glow(c + 19 * std::cos(a), c + 19 * std::sin(a), 1.4f, (i % 2) ? gold : red, 0.7f);
    }
    k.ellipse(c, c, 11, 11, mat(grey, 0.25f, 3));
    k.glow(c + 1, c + 2, 6, red, 0.3f);
    k.flat_ellipse(c + 1, c + 2.5f, 2.5f, 3.5f, shade(purple, 0));
    k.flat(c - 4, c - 4, shade(grey, levels(grey) - 1));
    k.flat(c - 3, c - 4, shade(grey, levels(grey) - 1));
}

// Entries 230..244: hanging drone, rotor turning, arms swinging, lights chasing. Drawn here as it
// appears on screen; the sheet holds it turned half a turn, as the game turns it back.
void drone(Canvas& k, std::int32_t frame) {
    const float c = 31.5f;
    const float t = static_cast<float>(frame) / 15.0f;
    // Arms swing on a closed cycle so frame 14 leads back into frame 0.
    for (std::int32_t i = 0; i < 3; ++i) {
        const float side = static_cast<float>(i) - 1.0f;
        const float base = c + side * 9.0f;
        const float swing = 5.0f * std::sin(2 * pi * t + static_cast<float>(i) * 2.1f);
        const float knee = base + side * 7.0f + swing * 0.5f;
        k.capsule(base, 36, knee, 47, 2, mat(steel, 0));
        k.capsule(knee, 47, knee + side * 2.0f + swing, 57, 1.7f, mat(steel, 0.05f));
        k.glow(knee + side * 2.0f + swing, 59, 2.5f, red, 0.5f);
    }
    k.ellipse(c, 30, 15, 12, mat(indigo, 0, 1));
    k.ellipse(c, 26, 8, 6, mat(blue, 0.2f, 2));
    // Rotor disc seen from slightly above: three blades, a third of a turn per cycle.
    k.ellipse(c, 13, 3, 3, mat(steel, 0.1f, 3));
    for (std::int32_t b = 0; b < 3; ++b) {
        const float a = 2 * pi * (t / 3.0f + static_cast<float>(b) / 3.0f);
        const float x = 28 * std::cos(a), y = 6 * std::sin(a);
        k.capsule(c, 13, c + x, 13 + y, 1.8f, mat(grey, -0.05f, 3 + (y > 0 ? 1.0f : 0.0f)));
    }
    k.capsule(c, 14, c, 20, 2, mat(steel, 0, 2));
    // Lights around the body, one of five lit per step.
    for (std::int32_t i = 0; i < 5; ++i) {
        const float a = pi * (0.15f + 0.7f * static_cast<float>(i) / 4.0f);
        const bool lit = (frame % 5) == i;
        k.glow(c - 12 * std::cos(a), 30 + 7 * std::sin(a), lit ? 2.2f : 1.3f, lit ? gold : red,
               lit ? 0.6f : 0.2f);
    }
}

// Entries 245..248: front-facing bat, wings up, level, down, level.
void bat(Canvas& k, std::int32_t frame) {
    const float c = 15.5f;
    const float tip[4] = {3, 11, 22, 13};
    const float elbow[4] = {7, 12, 18, 15};
    const float ty = tip[frame], ey = elbow[frame];
    k.polygon_pair({{c, 12}, {9, ey}, {1.5f, ty}, {3, ty + 5}, {6, ty + 3}, {8, ey + 6}, {c, 20}},
                   c, 2, mat(purple, 0));
    k.ellipse(c, 16, 4.5f, 6, mat(copper, 0, 1));
    k.ellipse(c, 10, 4, 3.5f, mat(copper, 0.1f, 2));
    k.polygon_pair({{12, 9}, {11.5f, 5}, {14, 8}}, c, 0.5f, mat(copper, 0.1f, 2));
    k.flat(14, 10, shade(gold, levels(gold) - 1));
    k.flat(17, 10, shade(gold, levels(gold) - 1));
    k.flat(15, 12, shade(grey, levels(grey) - 1));
    k.flat(16, 12, shade(grey, levels(grey) - 1));
}

} // namespace

void draw_big_enemies(BITMAP* sheet) {
    {
        Canvas k(64, 32);
        bomber(k);
        k.render(sheet, wide_enemy_a.x, wide_enemy_a.y);
    }
    {
        Canvas k(64, 32);
        tank(k);
        k.render(sheet, wide_enemy_b.x, wide_enemy_b.y);
    }
    {
        Canvas k(64, 64);
        mothership(k);
        k.render(sheet, large_enemy.x, large_enemy.y);
    }
    for (std::int32_t f = 0; f < 15; ++f) {
        Canvas k(64, 64);
        drone(k, f);
        const Spot s = anim_spot(f);
        k.render(sheet, s.x, s.y);
        rotate_half_turn(sheet, s.x, s.y, 64, 64);
    }
    for (std::int32_t f = 0; f < 4; ++f) {
        Canvas k(32, 32);
        bat(k, f);
        k.render(sheet, side_crosser.x + 32 * f, side_crosser.y);
    }
}
