// What a screenshot says about the game, read by comparing it with the game's own pictures.
#include "screen_reading.h"

#include "assets/sprite_catalogue.h"
#include "common/cos_table.h"
#include "screens/banner_text.h"
#include "screens/title_lines.h"

namespace {

// The title sways its lines between these columns.
constexpr std::int32_t title_min_x = title_centre_x - 320 / title_sway_divisor;
constexpr std::int32_t title_max_x = title_centre_x + 320 / title_sway_divisor;

constexpr std::int32_t frame_w = 640, frame_h = 61;
constexpr std::int32_t cover_w = 65, cover_h = 12;

// The gauges: the cover hides a gauge from its first column plus the units it shows.
constexpr std::int32_t energy_x = 558, energy_y = 37, energy_h = 12;
constexpr std::int32_t lives_x = 60, lives_y = 26, lives_h = 12, life_w = 10, life_count = 6;

std::uint32_t frame_at(const ScreenKnowledge& k, std::int32_t x, std::int32_t y) {
    return k.hud_frame[static_cast<std::size_t>(y * frame_w + x)];
}

std::uint32_t cover_at(const ScreenKnowledge& k, std::int32_t x, std::int32_t y) {
    return k.gauge_cover[static_cast<std::size_t>(y * cover_w + x)];
}

// True when columns [x0, x0 + full) of the rows show the frame's full gauge and the columns
// after them, up to x1, show the cover from its first column.
bool gauge_reads(const Screenshot& shot, const ScreenKnowledge& k, std::int32_t x0, std::int32_t x1,
                 std::int32_t y0, std::int32_t h, std::int32_t full) {
    for (std::int32_t r = 0; r < h; ++r) {
        for (std::int32_t x = x0; x < x1; ++x) {
            const std::uint32_t want =
                x < x0 + full ? frame_at(k, x, y0 + r) : cover_at(k, x - x0 - full, r);
            if (shot.at(x, y0 + r) != want)
                return false;
        }
    }
    return true;
}

} // namespace

ScreenKnowledge learn_screens(const GameData& data) {
    ScreenKnowledge k;
    // The frame is two 320-pixel halves of the sprite sheet, side by side.
    const std::vector<std::uint32_t> left = data.sheet_rgb(320, 160, 320, frame_h);
    const std::vector<std::uint32_t> right = data.sheet_rgb(320, 224, 320, frame_h);
    for (std::int32_t y = 0; y < frame_h; ++y) {
        k.hud_frame.insert(k.hud_frame.end(), left.begin() + y * 320, left.begin() + y * 320 + 320);
        k.hud_frame.insert(k.hud_frame.end(), right.begin() + y * 320,
                           right.begin() + y * 320 + 320);
    }
    k.gauge_cover = data.sheet_rgb(490, 180, cover_w, cover_h);
    for (std::size_t i = 0; i < title_lines.size(); ++i)
        k.title_lines[i] = data.text(title_lines[i].text, title_lines[i].colour);
    for (const GlyphRegion& g : glyph_regions)
        k.glyphs.push_back(data.sheet_region(g.src_x, g.src_y, g.w, g.h, true));
    k.shot = data.sheet_region(192, 32, 32, 32, true);
    k.ship = data.sheet_region(384, 0, 32, 32, true);
    k.panic = data.panic_picture();
    return k;
}

double hud_frame_match(const Screenshot& shot, const ScreenKnowledge& k) {
    std::int32_t equal = 0;
    for (std::int32_t y = 0; y < frame_h; ++y)
        for (std::int32_t x = 0; x < frame_w; ++x)
            equal += shot.at(x, y) == frame_at(k, x, y);
    return static_cast<double>(equal) / (frame_w * frame_h);
}

std::array<std::int32_t, 8> title_line_x(const Screenshot& shot, const ScreenKnowledge& k) {
    std::array<std::int32_t, 8> x{};
    for (std::size_t i = 0; i < title_lines.size(); ++i) {
        const Picture& line = k.title_lines[i];
        const Area row{title_min_x, title_lines[i].y, title_max_x + line.w,
                       title_lines[i].y + line.h};
        const std::vector<Place> found = find_all(shot, line, row);
        x[i] = found.size() == 1 ? found[0].x : -1;
    }
    return x;
}

bool title_shows(const Screenshot& shot, const ScreenKnowledge& k) {
    for (std::int32_t x : title_line_x(shot, k))
        if (x < 0)
            return false;
    return true;
}

std::int32_t lit_outside_title(const Screenshot& shot, const ScreenKnowledge& k) {
    const std::array<std::int32_t, 8> x = title_line_x(shot, k);
    std::int32_t lit = 0;
    for (std::int32_t sy = play_area.y0; sy < play_area.y1; ++sy) {
        for (std::int32_t sx = play_area.x0; sx < play_area.x1; ++sx) {
            bool in_line = false;
            for (std::size_t i = 0; i < title_lines.size() && !in_line; ++i) {
                const Picture& line = k.title_lines[i];
                in_line = x[i] >= 0 && sx >= x[i] && sx < x[i] + line.w && sy >= title_lines[i].y &&
                          sy < title_lines[i].y + line.h;
            }
            lit += !in_line && (shot.at(sx, sy) & 0xffffffu) != 0;
        }
    }
    return lit;
}

std::int32_t title_sway_phase(const std::array<std::int32_t, 8>& x) {
    for (std::int32_t phase = 0; phase < 630; ++phase) {
        bool fits = true;
        for (std::size_t i = 0; i < title_lines.size() && fits; ++i)
            fits = x[i] ==
                   title_centre_x +
                       cos_table[static_cast<std::size_t>(phase + title_lines[i].phase_offset)] /
                           title_sway_divisor;
        if (fits)
            return phase;
    }
    return -1;
}

std::int32_t energy_shown(const Screenshot& shot, const ScreenKnowledge& k) {
    for (std::int32_t units = 0; units < cover_w; ++units)
        if (gauge_reads(shot, k, energy_x, energy_x + cover_w, energy_y, energy_h, units))
            return units;
    return -1;
}

std::int32_t lives_lost_shown(const Screenshot& shot, const ScreenKnowledge& k) {
    const std::int32_t end = lives_x + life_w * life_count;
    for (std::int32_t lost = 0; lost <= life_count; ++lost) {
        // The cover starts at the first lost life and runs to the end of the row.
        const std::int32_t start = end - life_w * lost;
        if (gauge_reads(shot, k, lives_x, end, lives_y, lives_h, start - lives_x))
            return lost;
    }
    return -1;
}

namespace {

struct TitleGlyph {
    std::int32_t position; // k, the code's place in the title: its bobbing phase is 10 k
    std::int32_t glyph;
    std::int32_t x;
};

// Where the banner's pen puts each glyph of a wave's title: from the centred first column, a
// space moves it 10 pixels and a glyph its width plus one.
std::vector<TitleGlyph> title_layout(std::int32_t wave) {
    const auto& row = banner_text[static_cast<std::size_t>(wave)];
    const std::int32_t length = row[0];
    std::vector<TitleGlyph> layout;
    std::int32_t x = (640 - 20 * length) / 2;
    for (std::int32_t k = 0; k < length; ++k) {
        const std::int32_t code = row[static_cast<std::size_t>(k + 1)];
        if (code == banner_space) {
            x += 10;
            continue;
        }
        layout.push_back({k, code, x});
        x += glyph_regions[static_cast<std::size_t>(code)].w + 1;
    }
    return layout;
}

struct GlyphRows {
    std::int32_t position;
    std::vector<std::int32_t> rows; // every row the glyph matches at in its column
};

std::vector<GlyphRows> title_glyph_rows(const Screenshot& shot, const ScreenKnowledge& k,
                                        std::int32_t wave) {
    std::vector<GlyphRows> found;
    for (const TitleGlyph& g : title_layout(wave)) {
        const Picture& picture = k.glyphs[static_cast<std::size_t>(g.glyph)];
        const Area column{g.x, play_area.y0, g.x + picture.w, play_area.y1};
        GlyphRows rows{g.position, {}};
        for (const Place& place : find_all(shot, picture, column))
            rows.rows.push_back(place.y);
        if (!rows.rows.empty())
            found.push_back(rows);
    }
    return found;
}

} // namespace

BannerReading read_banner(const Screenshot& shot, const ScreenKnowledge& k, std::int32_t wave) {
    BannerReading reading;
    reading.glyphs_in_title = static_cast<std::int32_t>(title_layout(wave).size());
    const std::vector<GlyphRows> found = title_glyph_rows(shot, k, wave);
    reading.glyphs_in_place = static_cast<std::int32_t>(found.size());
    if (found.empty())
        return reading;
    // Glyph k is drawn at base row + cos_table[phase + 10 k] / 5: one phase and one base row
    // must explain every glyph found. With few glyphs in sight more than one pair may, and the
    // base row is then not known.
    std::int32_t base_found = -1;
    for (std::int32_t phase = 0; phase < 630; ++phase) {
        const auto bob = [&](std::int32_t position) {
            return cos_table[static_cast<std::size_t>(phase + 10 * position)] / 5;
        };
        for (std::int32_t first_row : found[0].rows) {
            const std::int32_t base = first_row - bob(found[0].position);
            bool fits = true;
            for (std::size_t i = 1; i < found.size() && fits; ++i) {
                fits = false;
                for (std::int32_t row : found[i].rows)
                    fits = fits || row - bob(found[i].position) == base;
            }
            if (!fits)
                continue;
            if (base_found >= 0 && base_found != base)
                return reading;
            base_found = base;
        }
    }
    reading.base_row = base_found;
    return reading;
}

std::int32_t lit_outside_glyphs(const Screenshot& shot, const ScreenKnowledge& k,
                                std::int32_t wave) {
    // Above the ship and its shots' starting row.
    constexpr std::int32_t bottom = 440;
    std::vector<bool> glyph_pixel(static_cast<std::size_t>(shot.w * shot.h), false);
    const std::vector<TitleGlyph> layout = title_layout(wave);
    for (const GlyphRows& g : title_glyph_rows(shot, k, wave)) {
        for (const TitleGlyph& t : layout) {
            if (t.position != g.position)
                continue;
            const Picture& picture = k.glyphs[static_cast<std::size_t>(t.glyph)];
            for (std::int32_t row : g.rows)
                for (std::int32_t y = row; y < row + picture.h && y < shot.h; ++y)
                    for (std::int32_t x = t.x; x < t.x + picture.w; ++x)
                        glyph_pixel[static_cast<std::size_t>(y * shot.w + x)] = true;
        }
    }
    std::int32_t lit = 0;
    for (std::int32_t y = play_area.y0; y < bottom; ++y)
        for (std::int32_t x = 0; x < shot.w; ++x)
            lit += (shot.at(x, y) & 0xffffffu) != 0 &&
                   !glyph_pixel[static_cast<std::size_t>(y * shot.w + x)];
    return lit;
}

std::vector<Place> shots_shown(const Screenshot& shot, const ScreenKnowledge& k) {
    return find_all(shot, k.shot, play_area);
}

std::vector<Place> ships_shown(const Screenshot& shot, const ScreenKnowledge& k) {
    return find_all(shot, k.ship, {0, 448, 640, 480});
}

double panic_match(const Screenshot& shot, const ScreenKnowledge& k) {
    return match_fraction(shot, k.panic, 0, 0);
}
