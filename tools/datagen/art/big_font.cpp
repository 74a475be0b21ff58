// The big font of the wave banners: 44 glyphs drawn as round-pen strokes, shaded like polished
// gold tubes with a dark outline, each filling its own box on the sheet.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "art.h"
#include "paint.h"
#include "sheet_layout.h"

namespace {

// Glyphs start as strokes in a unit square, are scaled to pixels, become a grid of surface
// normals, and are then shaded and outlined onto a bitmap. design supplies the strokes, stroke_ink
// or star_ink builds the grid, and render_glyph paints it, so shape is settled in the first step
// and look in the last. draw_big_font runs this over the fixed boxes of the sheet, with the comma
// and the star built outside design. draw_stroked_glyph sends design's strokes through the same
// steps into a box its caller chooses.
constexpr float pi = 3.14159265f;

// Strokes in unit coordinates: u runs across the glyph's box, v down its first 21 rows.
struct Strokes {
    // Each call adds its own polyline and chaining does not join them, so parts of a glyph connect
    // only where their end coordinates meet or the pen overlaps them.
    std::vector<std::vector<Point>> lines;
    std::vector<Point> star; // filled outline, for the decorative star

    Strokes& line(std::vector<Point> pts) {
        lines.push_back(std::move(pts));
        return *this;
    }
    // Elliptic arc from angle a0 to a1 in degrees (0 right, 90 down).
    Strokes& arc(float cx, float cy, float rx, float ry, float a0, float a1) {
        std::vector<Point> pts;
        // One step per 10 degrees, at least four: a full circle gets 36 segments, a 30 degree arc
        // gets 4. The sign of a1 - a0 sets the direction, and angles may run past 360.
        const std::int32_t steps =
            std::max(4, static_cast<std::int32_t>(std::fabs(a1 - a0) / 10.0f));
        for (std::int32_t i = 0; i <= steps; ++i) {
            const float a =
                (a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps)) * pi / 180.0f;
            pts.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
        }
        lines.push_back(std::move(pts));
        return *this;
    }
    Strokes& dot(float u, float v) {
        // The point is stored twice because stroke_ink walks pairs of points; a single point would
        // form no segment and leave no ink.
        lines.push_back({{u, v}, {u, v}});
        return *this;
    }
};

// Indexes 37, 42 and 43 have no case and return no strokes; draw_big_font deals with those three
// before it would call this.
Strokes design(std::int32_t k) {
    Strokes s;
    switch (k) {
    case 0: // A
        s.line({{0, 1}, {0, 0.4f}}).arc(0.5f, 0.4f, 0.5f, 0.4f, 180, 360).line({{1, 0.4f}, {1, 1}});
        s.line({{0, 0.62f}, {1, 0.62f}});
        break;
    case 1: // B
        // The lower bowl runs from the foot back up to v = 0.5 and reaches u = 1, while the upper
        // one stops at 0.95, so the letter is wider at its base.
        s.line({{0, 0}, {0, 1}, {0.6f, 1}}).arc(0.6f, 0.75f, 0.4f, 0.25f, 90, -90);
        s.line({{0, 0}, {0.55f, 0}})
            .arc(0.55f, 0.25f, 0.4f, 0.25f, -90, 90)
            .line({{0.6f, 0.5f}, {0, 0.5f}});
        break;
    case 2: // C
        s.arc(0.55f, 0.5f, 0.55f, 0.5f, -40, -320);
        break;
    case 3: // D
        s.line({{0.4f, 0}, {0, 0}, {0, 1}, {0.4f, 1}}).arc(0.4f, 0.5f, 0.6f, 0.5f, 90, -90);
        break;
    case 4: // E
        s.line({{1, 0}, {0, 0}, {0, 1}, {1, 1}}).line({{0, 0.5f}, {0.75f, 0.5f}});
        break;
    case 5: // F
        s.line({{1, 0}, {0, 0}, {0, 1}}).line({{0, 0.5f}, {0.75f, 0.5f}});
        break;
    case 6: // G
        // The arc goes from the upper right over the top, left and bottom, and ends at (1, 0.5),
        // exactly where the bar starts.
        s.arc(0.5f, 0.5f, 0.5f, 0.5f, -45, -360).line({{1, 0.5f}, {0.5f, 0.5f}});
        break;
    case 7: // H
        s.line({{0, 0}, {0, 1}}).line({{1, 0}, {1, 1}}).line({{0, 0.5f}, {1, 0.5f}});
        break;
    case 8: // I
        s.line({{0.5f, 0}, {0.5f, 1}});
        break;
    case 9: // J
        s.line({{1, 0}, {1, 0.65f}}).arc(0.5f, 0.65f, 0.5f, 0.35f, 0, 180);
        break;
    case 10: // K
        s.line({{0, 0}, {0, 1}}).line({{1, 0}, {0, 0.6f}}).line({{0.35f, 0.42f}, {1, 1}});
        break;
    case 11: // L
        s.line({{0, 0}, {0, 1}, {1, 1}});
        break;
    case 12: // M
        s.line({{0, 1}, {0, 0}, {0.5f, 0.6f}, {1, 0}, {1, 1}});
        break;
    case 13: // N
        s.line({{0, 1}, {0, 0}, {1, 1}, {1, 0}});
        break;
    case 14: // O
        s.arc(0.5f, 0.5f, 0.5f, 0.5f, 0, 360);
        break;
    case 15: // P
        s.line({{0, 1}, {0, 0}, {0.55f, 0}}).arc(0.55f, 0.27f, 0.45f, 0.27f, -90, 90);
        s.line({{0.55f, 0.54f}, {0, 0.54f}});
        break;
    case 16: // Q
        s.arc(0.5f, 0.5f, 0.5f, 0.5f, 0, 360).line({{0.6f, 0.65f}, {1, 1}});
        break;
    case 17: // R
        s.line({{0, 1}, {0, 0}, {0.55f, 0}}).arc(0.55f, 0.27f, 0.45f, 0.27f, -90, 90);
        s.line({{0.55f, 0.54f}, {0, 0.54f}}).line({{0.45f, 0.54f}, {1, 1}});
        break;
    case 18: // S
        // The bowls end at v = 0.52 and start at v = 0.5; the pen is wide enough to hide that
        // small step.
        s.arc(0.5f, 0.26f, 0.5f, 0.26f, -20, -270).arc(0.5f, 0.75f, 0.5f, 0.25f, -90, 160);
        break;
    case 19: // T
        s.line({{0, 0}, {1, 0}}).line({{0.5f, 0}, {0.5f, 1}});
        break;
    case 20: // U
        s.line({{0, 0}, {0, 0.6f}}).arc(0.5f, 0.6f, 0.5f, 0.4f, 180, 0).line({{1, 0.6f}, {1, 0}});
        break;
    case 21: // V
        s.line({{0, 0}, {0.5f, 1}, {1, 0}});
        break;
    case 22: // W
        s.line({{0, 0}, {0.25f, 1}, {0.5f, 0.4f}, {0.75f, 1}, {1, 0}});
        break;
    case 23: // X
        s.line({{0, 0}, {1, 1}}).line({{1, 0}, {0, 1}});
        break;
    case 24: // Y
        s.line({{0, 0}, {0.5f, 0.5f}, {1, 0}}).line({{0.5f, 0.5f}, {0.5f, 1}});
        break;
    case 25: // Z
        s.line({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
        break;
    case 26: // 0
        // The inner slash tells this glyph from the letter O, which has the same ellipse.
        s.arc(0.5f, 0.5f, 0.5f, 0.5f, 0, 360).line({{0.68f, 0.3f}, {0.32f, 0.7f}});
        break;
    case 27: // 1
        s.line({{0, 0.2f}, {1, 0}, {1, 1}});
        break;
    case 28: // 2
        s.arc(0.5f, 0.3f, 0.5f, 0.3f, 190, 380).line({{0.95f, 0.42f}, {0, 1}, {1, 1}});
        break;
    case 29: // 3
        // 450 degrees is the bottom of the upper bowl and 270 the top of the lower one, so both
        // meet at (0.5, 0.5).
        s.arc(0.5f, 0.25f, 0.5f, 0.25f, 200, 450).arc(0.5f, 0.75f, 0.5f, 0.25f, 270, 520);
        break;
    case 30: // 4
        s.line({{0.75f, 1}, {0.75f, 0}, {0, 0.68f}, {1, 0.68f}});
        break;
    case 31: // 5
        s.line({{1, 0}, {0, 0}, {0, 0.45f}, {0.5f, 0.42f}}).arc(0.5f, 0.7f, 0.5f, 0.28f, -90, 160);
        break;
    case 32: // 6
        s.arc(0.5f, 0.5f, 0.5f, 0.5f, -70, -180).line({{0, 0.5f}, {0, 0.67f}});
        s.arc(0.5f, 0.67f, 0.5f, 0.33f, 0, 360);
        break;
    case 33: // 7
        s.line({{0, 0}, {1, 0}, {0.3f, 1}});
        break;
    case 34: // 8
        s.arc(0.5f, 0.25f, 0.42f, 0.25f, 0, 360).arc(0.5f, 0.75f, 0.5f, 0.25f, 0, 360);
        break;
    case 35: // 9
        s.arc(0.5f, 0.33f, 0.5f, 0.33f, 0, 360).line({{1, 0.33f}, {1, 0.5f}});
        s.arc(0.5f, 0.5f, 0.5f, 0.5f, 0, 110);
        break;
    case 36: // .
        s.dot(0.5f, 1);
        break;
    case 38: // !
        s.line({{0.5f, 0}, {0.5f, 0.62f}}).dot(0.5f, 1);
        break;
    case 39: // '
        s.line({{0.5f, 0}, {0.5f, 0.3f}});
        break;
    case 40: // -
        s.line({{0, 0.5f}, {1, 0.5f}});
        break;
    case 41: // ?
        s.arc(0.5f, 0.28f, 0.5f, 0.28f, 180, 450).line({{0.5f, 0.56f}, {0.5f, 0.66f}}).dot(0.5f, 1);
        break;
    default:
        break;
    }
    return s;
}

// One pixel of a glyph: whether it is covered, and the surface normal there. The normal need not
// have unit length, as render_glyph divides by its length.
struct Ink {
    bool on = false;
    float nx = 0, ny = 0, nz = 1;
};

float segment_distance(Point p, Point a, Point b, Point& closest) {
    const float dx = b.x - a.x, dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0f;
    // Clamping keeps the nearest point on the segment, which gives strokes their round ends. A
    // zero-length segment, as made by dot, has t = 0 and so becomes a disc.
    t = std::clamp(t, 0.0f, 1.0f);
    closest = {a.x + t * dx, a.y + t * dy};
    return std::hypot(p.x - closest.x, p.y - closest.y);
}

// Ink of a stroked glyph: round pen of radius r along pixel-space polylines.
std::vector<Ink> stroke_ink(const std::vector<std::vector<Point>>& lines, std::int32_t w,
                            std::int32_t h, float r) {
    std::vector<Ink> ink(static_cast<std::size_t>(w * h));
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            const Point p{static_cast<float>(x), static_cast<float>(y)};
            // The nearest segment of the whole glyph decides the pixel, so crossing strokes merge
            // into one surface instead of being shaded one over the other. With no strokes the
            // distance stays huge and nothing is inked.
            float best = 1e9f;
            Point at{p};
            for (const auto& line : lines)
                for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                    Point q;
                    const float d = segment_distance(p, line[i], line[i + 1], q);
                    if (d < best) {
                        best = d;
                        at = q;
                    }
                }
            if (best > r)
                continue;
            Ink& k = ink[static_cast<std::size_t>(y * w + x)];
            k.on = true;
            // The offset from the stroke's centre line, divided by r, gives the sideways tilt of a
            // round tube, so r must be above zero. With r = 2.25 and an offset of 1.5 to the
            // right, nx is 0.67 and nz is 0.75 + 0.2 = 0.95. The added 0.2 flattens the tube and
            // keeps the normal from reaching zero length.
            k.nx = (p.x - at.x) / r;
            k.ny = (p.y - at.y) / r;
            k.nz = std::sqrt(std::max(0.0f, 1.0f - k.nx * k.nx - k.ny * k.ny)) + 0.2f;
        }
    return ink;
}

// Filled five-pointed star with a domed surface.
std::vector<Ink> star_ink(std::int32_t w, std::int32_t h) {
    std::vector<Point> pts;
    const float cx = (static_cast<float>(w) - 1) / 2, cy = 10.8f;
    for (std::int32_t i = 0; i < 10; ++i) {
        const float a = -pi / 2 + static_cast<float>(i) * pi / 5;
        // Even points are the tips and odd ones the notches. The first tip points straight up, at
        // row 10.8 - 9.6 = 1.2.
        const float r = (i % 2) ? 4.0f : 9.6f;
        pts.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    std::vector<Ink> ink(static_cast<std::size_t>(w * h));
    for (std::int32_t y = 0; y < h; ++y)
        for (std::int32_t x = 0; x < w; ++x) {
            if (!inside_polygon(pts, static_cast<float>(x), static_cast<float>(y)))
                continue;
            Ink& k = ink[static_cast<std::size_t>(y * w + x)];
            k.on = true;
            k.nx = (static_cast<float>(x) - cx) / 10.0f;
            k.ny = (static_cast<float>(y) - cy) / 10.0f;
            k.nz = 0.7f;
        }
    return ink;
}

void render_glyph(BITMAP* sheet, const GlyphBox& box, const std::vector<Ink>& ink, Hue hue,
                  std::int32_t outline) {
    // The gradient spans at most 21 rows: its factor falls from 1.05 at row 0 to 0.5 at row 20,
    // and lower rows, such as a comma's tail, keep 0.5. A box needs at least two rows, or this
    // divisor is zero.
    const float foot = static_cast<float>(std::min(box.h, 21) - 1);
    // The light comes from the upper left and in front, since x runs right and y runs down.
    const float lx = -0.5f, ly = -0.7f, lz = 0.9f;
    const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
    for (std::int32_t y = 0; y < box.h; ++y)
        for (std::int32_t x = 0; x < box.w; ++x) {
            const Ink& k = ink[static_cast<std::size_t>(y * box.w + x)];
            if (k.on) {
                const float nl = std::sqrt(k.nx * k.nx + k.ny * k.ny + k.nz * k.nz);
                const float diffuse =
                    std::max(0.0f, (k.nx * lx + k.ny * ly + k.nz * lz) / (nl * ll));
                // Bright at the top, deeper towards the foot, like lit metal.
                const float band = 1.05f - 0.55f * std::min(static_cast<float>(y), foot) / foot;
                // The Bayer term nudges the value by pixel position before a shade is picked,
                // which breaks up visible steps between shades.
                const float v = band * (0.3f + 0.8f * diffuse) + (bayer(x, y) - 0.5f) * 0.08f;
                putpixel(sheet, box.x + x, box.y + y, shade_at(hue, v));
                continue;
            }
            // Outline: any empty pixel touching ink, also diagonally.
            bool edge = false;
            for (std::int32_t dy = -1; dy <= 1 && !edge; ++dy)
                for (std::int32_t dx = -1; dx <= 1 && !edge; ++dx) {
                    // Neighbours outside the box count as empty and no pixel there is written, so
                    // ink on the box's edge would lack an outline on that side. The margins of the
                    // callers prevent this.
                    const std::int32_t xx = x + dx, yy = y + dy;
                    if (xx >= 0 && yy >= 0 && xx < box.w && yy < box.h &&
                        ink[static_cast<std::size_t>(yy * box.w + xx)].on)
                        edge = true;
                }
            if (edge)
                putpixel(sheet, box.x + x, box.y + y, outline);
        }
    close_pinholes(sheet, box.x, box.y, box.w, box.h, outline);
}

} // namespace

// Unlike draw_big_font, this stretches v over the full height h. Both w - 1 and h - 1 must exceed
// 2 * m, or the glyph collapses or flips; with r = 2.25, m is 3 and each side needs at least 8
// pixels.
void draw_stroked_glyph(BITMAP* bmp, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                        std::int32_t glyph, float r, Hue hue, std::int32_t outline) {
    const float m = r + 0.75f;
    std::vector<std::vector<Point>> lines;
    // The loop keeps the temporary Strokes alive because it reads a member of it directly; an
    // accessor returning a reference would not promise that in older C++ standards.
    for (const auto& line : design(glyph).lines) {
        std::vector<Point> px;
        for (const Point& p : line)
            px.push_back({m + p.x * (static_cast<float>(w - 1) - 2 * m),
                          m + p.y * (static_cast<float>(h - 1) - 2 * m)});
        lines.push_back(px);
    }
    render_glyph(bmp, {x, y, w, h}, stroke_ink(lines, w, h, r), hue, outline);
}

void draw_big_font(BITMAP* sheet) {
    for (std::int32_t k = 0; k < 44; ++k) {
        if (k == 42)
            continue; // the left part of the star, drawn with it
        const GlyphBox& box = glyph_boxes[k];
        if (k == 43) {
            render_glyph(sheet, box, star_ink(box.w, box.h), gold, shade(indigo, 0));
            continue;
        }
        // Narrow boxes get a thinner pen so that ink and outline still fit: a width of 6 gives
        // 1.95, while 7 or more gives the full 2.25.
        const float r = std::min(2.25f, static_cast<float>(box.w - 2) / 2.0f - 0.05f);
        // Room for the pen plus the outline: with r = 2.25 the leftmost ink falls on column 1 and
        // column 0 is left for the outline.
        const float m = r + 0.75f;
        auto to_px = [&](Point p) {
            const float span = static_cast<float>(box.w - 1) - 2 * m;
            // When no width remains between the margins, every u maps to the middle column. A box
            // 7 wide has span 6 - 6 = 0 and draws at x = 3, which suits upright glyphs but would
            // flatten others to a line.
            const float x = span > 0 ? m + p.x * span : (static_cast<float>(box.w) - 1) / 2;
            return Point{x, m + p.y * (20.0f - 2 * m)};
        };
        std::vector<std::vector<Point>> lines;
        if (k == 37) { // comma: a dot with a tail below the line
            // These are pixel coordinates within the box, not unit ones, so they do not follow a
            // change of the box's size.
            lines = {{{3, 16.2f}, {3, 17.2f}}, {{3.2f, 17.2f}, {2.2f, 20.5f}}};
        } else {
            for (const auto& line : design(k).lines) {
                std::vector<Point> px;
                for (const Point& p : line)
                    px.push_back(to_px(p));
                lines.push_back(px);
            }
        }
        render_glyph(sheet, box, stroke_ink(lines, box.w, box.h, r), gold, shade(indigo, 0));
    }
}
