// The player's side of the sheet: the ship, its shot, the two capsules and the explosion.
#include <cmath>
#include <cstdint>

#include "art.h"
#include "paint.h"
#include "sheet_layout.h"

namespace {

constexpr float c = 15.5f;

void ship(Canvas& k) {
    draw_ship(k, 1.0f);
}

// Entry 13: energy capsule, a green battery cell with a lightning bolt.
void energy_capsule(Canvas& k) {
    k.box(12, 3, 19, 5, 1, mat(steel, 0.1f));
    k.box(7, 5, 24, 28, 4, mat(green, 0, 1));
    k.box(7, 12, 24, 13, 0.5f, mat(steel, 0.05f, 2));
    k.polygon({{17, 14}, {11, 21}, {15, 21}, {13, 27}, {20, 19}, {16, 19}, {18, 14}}, 0,
              Material{gold, 0.35f, 3, 0.2f, false});
}

// Entry 30: life capsule, a red orb holding a heart.
void life_capsule(Canvas& k) {
    k.ring(c, c, 14.5f, 11, mat(gold, 0));
    k.ellipse(c, c, 11.5f, 11.5f, mat(red, -0.05f, 1));
    Material heart{pink, 0.3f, 2, 0.3f, false};
    k.ellipse(12.5f, 13.5f, 3.6f, 3.6f, heart);
    k.ellipse(18.5f, 13.5f, 3.6f, 3.6f, heart);
    k.polygon({{9.2f, 14.5f}, {21.8f, 14.5f}, {c, 22.5f}}, 0, heart);
    k.flat(11, 12, shade(grey, levels(grey) - 1));
}

// Entry 26: the player's plasma bolt, centred on the ship's column, head brightest.
void shot(Canvas& k) {
    for (std::int32_t y = 0; y < 32; ++y)
        for (std::int32_t x = 0; x < 32; ++x) {
            const float dx = (static_cast<float>(x) - c) / 3.6f;
            const float dy = (static_cast<float>(y) - 15.0f) / 13.5f;
            const float d = dx * dx + dy * dy;
            if (d > 1.0f)
                continue;
            // Hotter towards the head (top), white along the core.
            const float v =
                1.05f - d * 0.75f - static_cast<float>(y) * 0.012f + (bayer(x, y) - 0.5f) * 0.2f;
            k.flat(x, y, v > 0.9f ? shade(grey, levels(grey) - 1) : shade_at(sky, v));
        }
    k.glow(c, 6, 3, sky, 0.8f);
    k.flat(15, 5, shade(grey, levels(grey) - 1));
    k.flat(16, 5, shade(grey, levels(grey) - 1));
}

// Cheap repeatable noise for the explosion.
float hash_noise(std::int32_t x, std::int32_t y, std::int32_t seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

float smooth_noise(float x, float y, std::int32_t seed) {
    const std::int32_t xi = static_cast<std::int32_t>(std::floor(x));
    const std::int32_t yi = static_cast<std::int32_t>(std::floor(y));
    const float fx = x - static_cast<float>(xi), fy = y - static_cast<float>(yi);
    const float a = hash_noise(xi, yi, seed), b = hash_noise(xi + 1, yi, seed);
    const float c2 = hash_noise(xi, yi + 1, seed), d = hash_noise(xi + 1, yi + 1, seed);
    const float top = a + (b - a) * fx, bot = c2 + (d - c2) * fx;
    return top + (bot - top) * fy;
}

// Entries 40..43: a fireball that fills the square, then cools through red into grey smoke that
// breaks up while sparks fly out; no shade of brown, which would read as dirt.
void explosion(BITMAP* sheet, std::int32_t frame) {
    const Spot s = entry_spot(40 + frame);
    const float radius[4] = {11.5f, 14.5f, 15.8f, 16.5f};
    const float heat[4] = {1.25f, 1.0f, 0.68f, 0.42f};
    // Share of the cloud already blown away, as blobs opening from the centre outwards.
    const float open[4] = {0.0f, 0.05f, 0.32f, 0.55f};
    for (std::int32_t y = 0; y < 32; ++y)
        for (std::int32_t x = 0; x < 32; ++x) {
            const float fx = static_cast<float>(x), fy = static_cast<float>(y);
            const float dx = fx - c, dy = fy - c;
            const float n = smooth_noise(fx / 3.0f, fy / 3.0f, 7) * 0.6f +
                            smooth_noise(fx / 1.5f, fy / 1.5f, 11) * 0.4f;
            const float d = std::hypot(dx, dy) / radius[frame] + (n - 0.5f) * 0.5f;
            if (d > 1.0f)
                continue;
            const float blob = smooth_noise(fx / 2.6f, fy / 2.6f, 23 + frame);
            if (blob < open[frame] * (1.25f - d * 0.5f))
                continue;
            const float t =
                (1.0f - d) * heat[frame] + (n - 0.5f) * 0.2f + (bayer(x, y) - 0.5f) * 0.12f;
            std::int32_t colour;
            if (t > 0.8f)
                colour = shade(grey, levels(grey) - 1);
            else if (t > 0.6f)
                colour = shade_at(gold, 0.65f + (t - 0.6f) * 1.7f);
            else if (t > 0.44f)
                colour = shade_at(orange, 0.45f + (t - 0.44f) * 3.0f);
            else if (t > 0.32f)
                colour = shade_at(red, 0.35f + (t - 0.32f) * 3.0f);
            else if (frame < 2) // the burst's dark red fringe
                colour = shade_at(red, std::max(0.0f, t));
            else // smoke, lighter where it is thicker
                colour = shade_at(grey, 0.08f + std::max(0.0f, t) * 0.9f);
            putpixel(sheet, s.x + x, s.y + y, colour);
        }
    // Sparks thrown out of the cloud once it has burst: short bright streaks pointing outwards,
    // further out and cooler in the last frame.
    for (std::int32_t i = 0; i < 9 && frame >= 2; ++i) {
        const float a = (static_cast<float>(i) + hash_noise(i, frame, 31)) * 6.2831853f / 9.0f;
        const float r = (frame == 2 ? 11.5f : 13.5f) + hash_noise(i, frame, 37) * 2.0f;
        for (std::int32_t step = 0; step < 2; ++step) {
            const float rr = r - static_cast<float>(step) * 1.5f;
            const std::int32_t x = static_cast<std::int32_t>(std::lround(c + rr * std::cos(a)));
            const std::int32_t y = static_cast<std::int32_t>(std::lround(c + rr * std::sin(a)));
            if (x < 0 || y < 0 || x > 31 || y > 31)
                continue;
            const Hue hue = frame == 2 ? gold : orange;
            putpixel(sheet, s.x + x, s.y + y, shade(hue, levels(hue) - 1 - 3 * step));
        }
    }
    close_pinholes(sheet, s.x, s.y, 32, 32);
}

} // namespace

// Entry 12: a white and blue interceptor pointing up, the only upward nose on the sheet.
void draw_ship(Canvas& k, float s) {
    const float m = c * s;
    k.polygon_pair({{m, 12 * s}, {3 * s, 22 * s}, {1 * s, 28 * s}, {8 * s, 27 * s}, {m, 24 * s}}, m,
                   2.5f * s, mat(blue, 0.05f));
    k.polygon_pair({{4 * s, 17 * s}, {2 * s, 16 * s}, {2.5f * s, 26 * s}, {4.5f * s, 26 * s}}, m,
                   1 * s, mat(red, 0.1f, 1));
    k.polygon_pair({{m, 1 * s}, {12 * s, 9 * s}, {11 * s, 26 * s}, {m, 28 * s}}, m, 3 * s,
                   mat(grey, 0.1f, 1));
    k.ellipse(m, 11 * s, 2.6f * s, 4.5f * s, mat(sky, 0.3f, 2));
    k.box(10 * s, 25 * s, 12 * s, 28 * s, 0.8f * s, mat(steel, 0, 2));
    k.box(19 * s, 25 * s, 21 * s, 28 * s, 0.8f * s, mat(steel, 0, 2));
    k.glow(11 * s, 30 * s, 1.6f * s, orange, 0.6f);
    k.glow(20 * s, 30 * s, 1.6f * s, orange, 0.6f);
}

void draw_player_things(BITMAP* sheet) {
    struct Item {
        std::int32_t index;
        void (*design)(Canvas&);
    };
    const Item items[] = {{12, ship}, {13, energy_capsule}, {26, shot}, {30, life_capsule}};
    for (const Item& item : items) {
        Canvas k(32, 32);
        item.design(k);
        const Spot s = entry_spot(item.index);
        k.render(sheet, s.x, s.y, item.index != 26);
    }
    for (std::int32_t f = 0; f < 4; ++f)
        explosion(sheet, f);
}
