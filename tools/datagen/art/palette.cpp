// Palette layout: reserved indices first, then every ramp laid into the indices left free, in
// order, so the art never depends on where a ramp happens to start.
#include "palette.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

struct Rgb {
    std::int32_t r, g, b;
};

// A ramp is interpolated through its key colours, darkest first. The darkest key stays bright
// enough to be seen on black: point clouds draw with random indices.
struct RampDef {
    std::int32_t count;
    std::vector<Rgb> keys;
};

// clang-format off
const std::array<RampDef, hue_count> ramp_defs{{
    {18, {{44, 44, 52}, {96, 96, 108}, {160, 160, 172}, {255, 255, 255}}},        // grey
    {18, {{36, 44, 64}, {72, 88, 116}, {132, 150, 178}, {226, 236, 255}}},        // steel
    {17, {{30, 36, 110}, {40, 80, 200}, {90, 150, 255}, {220, 240, 255}}},        // blue
    {15, {{20, 70, 110}, {30, 140, 210}, {110, 210, 255}, {235, 255, 255}}},      // sky
    {12, {{20, 76, 72}, {30, 140, 128}, {100, 220, 200}, {220, 255, 245}}},       // teal
    {17, {{24, 72, 30}, {40, 140, 50}, {110, 220, 90}, {230, 255, 210}}},         // green
    {12, {{70, 90, 20}, {140, 180, 30}, {210, 240, 80}, {250, 255, 200}}},        // lime
    {18, {{96, 52, 20}, {190, 120, 30}, {250, 200, 60}, {255, 255, 220}}},        // gold
    {14, {{110, 40, 16}, {210, 90, 20}, {255, 160, 60}, {255, 235, 190}}},        // orange
    {17, {{100, 20, 30}, {190, 30, 40}, {255, 90, 80}, {255, 220, 210}}},         // red
    {14, {{100, 24, 80}, {200, 50, 150}, {255, 130, 210}, {255, 230, 250}}},      // pink
    {17, {{56, 30, 100}, {110, 50, 190}, {180, 120, 255}, {240, 225, 255}}},      // purple
    {14, {{80, 44, 30}, {150, 90, 50}, {210, 150, 100}, {255, 230, 200}}},        // copper
    {12, {{90, 80, 50}, {160, 145, 100}, {220, 205, 160}, {255, 250, 230}}},      // sand
    {12, {{40, 30, 90}, {70, 60, 160}, {130, 120, 230}, {220, 215, 255}}},        // indigo
}};
// clang-format on

struct Reserved {
    std::int32_t index;
    Rgb rgb;
};

// clang-format off
const std::array<Reserved, 12> reserved{{
    {16, {255, 255, 255}},  // flat star
    {32, {150, 190, 255}},  // flat star
    {48, {255, 232, 140}},  // flat star
    {64, {255, 150, 140}},  // flat star
    {80, {140, 255, 236}},  // flat star
    {96, {214, 164, 255}},  // flat star
    {112, {170, 255, 150}}, // flat star
    {23, {255, 214, 70}},   // score and statistics
    {24, {120, 255, 140}},  // title text
    {26, {255, 140, 90}},   // title text
    {27, {140, 210, 255}},  // title text
    {54, {255, 130, 220}},  // title headline
}};
// clang-format on

struct Layout {
    std::array<Rgb, 256> rgb{};
    std::array<std::vector<std::int32_t>, hue_count> ramp_index;
};

Rgb interpolate(const std::vector<Rgb>& keys, float t) {
    const float pos = t * static_cast<float>(keys.size() - 1);
    std::size_t i = static_cast<std::size_t>(pos);
    if (i >= keys.size() - 1)
        i = keys.size() - 2;
    const float f = pos - static_cast<float>(i);
    auto mix = [f](std::int32_t a, std::int32_t b) {
        return static_cast<std::int32_t>(std::lround(a + (b - a) * f));
    };
    return {mix(keys[i].r, keys[i + 1].r), mix(keys[i].g, keys[i + 1].g),
            mix(keys[i].b, keys[i + 1].b)};
}

Layout make_layout() {
    Layout layout;
    std::array<bool, 256> taken{};
    taken[0] = true;
    layout.rgb[0] = {0, 0, 0};
    for (const Reserved& r : reserved) {
        taken[static_cast<std::size_t>(r.index)] = true;
        layout.rgb[static_cast<std::size_t>(r.index)] = r.rgb;
    }
    // The star field's brightness ramp: cool and dim to white.
    for (std::int32_t i = star_ramp_first; i <= star_ramp_last; ++i) {
        const float t = static_cast<float>(i - star_ramp_first) / 14.0f;
        layout.rgb[static_cast<std::size_t>(i)] =
            interpolate({{56, 60, 92}, {140, 150, 200}, {255, 255, 255}}, t);
        taken[static_cast<std::size_t>(i)] = true;
    }
    layout.rgb[255] = {255, 255, 255};
    taken[255] = true;

    std::int32_t next = 1;
    for (std::int32_t h = 0; h < hue_count; ++h) {
        const RampDef& def = ramp_defs[static_cast<std::size_t>(h)];
        for (std::int32_t l = 0; l < def.count; ++l) {
            while (next < 256 && taken[static_cast<std::size_t>(next)])
                ++next;
            const std::int32_t index = next < 256 ? next : 255;
            taken[static_cast<std::size_t>(index)] = true;
            const float t = static_cast<float>(l) / static_cast<float>(def.count - 1);
            layout.rgb[static_cast<std::size_t>(index)] = interpolate(def.keys, t);
            layout.ramp_index[static_cast<std::size_t>(h)].push_back(index);
        }
    }
    return layout;
}

const Layout& layout() {
    static const Layout built = make_layout();
    return built;
}

} // namespace

void build_palette(PALETTE pal) {
    for (std::int32_t i = 0; i < 256; ++i) {
        const Rgb& c = layout().rgb[static_cast<std::size_t>(i)];
        pal[i].r = static_cast<unsigned char>(c.r >> 2);
        pal[i].g = static_cast<unsigned char>(c.g >> 2);
        pal[i].b = static_cast<unsigned char>(c.b >> 2);
        pal[i].filler = 0;
    }
}

std::int32_t levels(Hue hue) {
    return static_cast<std::int32_t>(layout().ramp_index[static_cast<std::size_t>(hue)].size());
}

std::int32_t shade(Hue hue, std::int32_t level) {
    const auto& ramp = layout().ramp_index[static_cast<std::size_t>(hue)];
    const std::int32_t last = static_cast<std::int32_t>(ramp.size()) - 1;
    return ramp[static_cast<std::size_t>(std::clamp(level, 0, last))];
}

std::int32_t shade_at(Hue hue, float fraction) {
    const float f = std::clamp(fraction, 0.0f, 1.0f);
    return shade(hue,
                 static_cast<std::int32_t>(std::lround(f * static_cast<float>(levels(hue) - 1))));
}

void index_rgb(std::int32_t index, std::int32_t& r, std::int32_t& g, std::int32_t& b) {
    const Rgb& c = layout().rgb[static_cast<std::size_t>(index & 255)];
    r = c.r;
    g = c.g;
    b = c.b;
}
