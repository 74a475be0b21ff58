// Shape rasterising and the lighting pass of the pixel-art toolkit.
#include "paint.h"

#include <algorithm>
#include <cmath>

namespace {

// Holds a direction for the lighting pass. The y component grows downwards like the bitmap's rows
// and z points at the viewer, so the light's negative x and y put it at the upper left.
struct Vec {
    float x, y, z;
};

Vec normalised(Vec v) {
    const float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A vector too short to have a direction becomes one that faces the viewer, which also avoids
    // dividing by zero.
    if (len < 1e-6f)
        return {0, 0, 1};
    return {v.x / len, v.y / len, v.z / len};
}

// Light from the upper left, in front of the screen.
const Vec light = normalised({-0.55f, -0.75f, 0.95f});
// Direction halfway between the light and the viewer at (0, 0, 1), used for highlights. Adding 1
// to z finds it only because light already has length 1, so light must be defined first.
const Vec half_vector = normalised({light.x, light.y, light.z + 1.0f});

// Distance from p to segment ab, with the closest point.
float segment_distance(Point p, Point a, Point b, Point& closest) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float len2 = dx * dx + dy * dy;
    // t is the position of p's projection along ab, and a segment of zero length counts as its
    // point a. Clamping keeps the result on the segment: for a (0, 0), b (10, 0) and p (13, 4), t
    // falls from 1.3 to 1, closest is (10, 0) and the distance is 5.
    float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    closest = {a.x + t * dx, a.y + t * dy};
    return std::hypot(p.x - closest.x, p.y - closest.y);
}

} // namespace

// Ordered-dither threshold from a 4x4 pattern that repeats in both directions. Values run from
// 0.03125 to 0.96875 and average 0.5, so callers subtract 0.5 to dither without shifting the mean
// brightness.
float bayer(std::int32_t x, std::int32_t y) {
    static const std::int32_t m[4][4] = {
        {0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return (static_cast<float>(m[y & 3][x & 3]) + 0.5f) / 16.0f;
}

// Even-odd test: counts the edges crossed by a ray going right from (x, y), so the winding of the
// points does not matter. An empty list gives false.
bool inside_polygon(const std::vector<Point>& pts, float x, float y) {
    bool in = false;
    for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
        // Comparing both ends with the same strict test counts a shared vertex once and skips
        // horizontal edges, which would divide by zero below. For a square from 0 to 4, coordinate
        // 0 is inside and 4 is outside.
        if ((pts[i].y > y) != (pts[j].y > y)) {
            const float cross =
                (pts[j].x - pts[i].x) * (y - pts[i].y) / (pts[j].y - pts[i].y) + pts[i].x;
            if (x < cross)
                in = !in;
        }
    }
    return in;
}

void rotate_half_turn(BITMAP* bmp, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    // Source and target are the same rectangle, so the pixels are copied first; writing directly
    // would overwrite pixels still to be read.
    std::vector<std::int32_t> copy(static_cast<std::size_t>(w * h));
    for (std::int32_t j = 0; j < h; ++j)
        for (std::int32_t i = 0; i < w; ++i)
            copy[static_cast<std::size_t>(j * w + i)] = getpixel(bmp, x + i, y + j);
    for (std::int32_t j = 0; j < h; ++j)
        for (std::int32_t i = 0; i < w; ++i)
            putpixel(bmp, x + w - 1 - i, y + h - 1 - j, copy[static_cast<std::size_t>(j * w + i)]);
}

// Fills single pixels of colour 0 whose four neighbours are set; a negative colour means copying
// the left neighbour. Working in place does not spread, because a filled pixel's neighbours were
// already set. The rectangle's border is skipped, so neighbours outside it are not consulted.
void close_pinholes(BITMAP* bmp, std::int32_t x0, std::int32_t y0, std::int32_t w, std::int32_t h,
                    std::int32_t colour) {
    for (std::int32_t y = y0 + 1; y < y0 + h - 1; ++y)
        for (std::int32_t x = x0 + 1; x < x0 + w - 1; ++x)
            if (getpixel(bmp, x, y) == 0 && getpixel(bmp, x - 1, y) && getpixel(bmp, x + 1, y) &&
                getpixel(bmp, x, y - 1) && getpixel(bmp, x, y + 1))
                putpixel(bmp, x, y, colour >= 0 ? colour : getpixel(bmp, x - 1, y));
}

Canvas::Canvas(std::int32_t w, std::int32_t h)
    : w_(w), h_(h), pixels_(static_cast<std::size_t>(w * h)) {}

Canvas::Pixel* Canvas::at(std::int32_t x, std::int32_t y) {
    // Null outside the canvas lets shapes and neighbour lookups run over the edge without checks
    // of their own.
    if (x < 0 || y < 0 || x >= w_ || y >= h_)
        return nullptr;
    return &pixels_[static_cast<std::size_t>(y * w_ + x)];
}

const Canvas::Pixel* Canvas::at(std::int32_t x, std::int32_t y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_)
        return nullptr;
    return &pixels_[static_cast<std::size_t>(y * w_ + x)];
}

bool Canvas::filled(std::int32_t x, std::int32_t y) const {
    const Pixel* p = at(x, y);
    return p && (p->hue >= 0 || p->flat >= 0);
}

// Replaces whatever was at the pixel, whatever its z: later shapes cover earlier ones, and z
// matters only for the contact lines in render. Clearing flat is needed because render prefers a
// flat colour to a lit one.
void Canvas::set(std::int32_t x, std::int32_t y, const Material& m, float nx, float ny, float nz) {
    Pixel* p = at(x, y);
    if (!p)
        return;
    const Vec n = normalised({nx, ny, nz});
    p->hue = m.hue;
    p->nx = n.x;
    p->ny = n.y;
    p->nz = n.z;
    p->tone = m.tone;
    p->z = m.z;
    p->shine = m.shine;
    p->dither = m.dither;
    p->part = part_;
    p->flat = -1;
}

void Canvas::ellipse(float cx, float cy, float rx, float ry, const Material& m) {
    for (std::int32_t y = 0; y < h_; ++y) {
        for (std::int32_t x = 0; x < w_; ++x) {
            const float dx = (static_cast<float>(x) - cx) / rx;
            const float dy = (static_cast<float>(y) - cy) / ry;
            const float r2 = dx * dx + dy * dy;
            // Inside the ellipse, dx and dy serve directly as the normal of a dome. The 0.15 added
            // to z keeps the rim turned slightly towards the viewer.
            if (r2 > 1.0f)
                continue;
            set(x, y, m, dx, dy, std::sqrt(std::max(0.0f, 1.0f - r2)) + 0.15f);
        }
    }
    // Advanced once the shape is complete, so its pixels share one part number and render draws no
    // contact lines within it.
    ++part_;
}

void Canvas::polygon(const std::vector<Point>& pts, float bevel, const Material& m) {
    for (std::int32_t y = 0; y < h_; ++y) {
        for (std::int32_t x = 0; x < w_; ++x) {
            const Point p{static_cast<float>(x), static_cast<float>(y)};
            if (!inside_polygon(pts, p.x, p.y))
                continue;
            // Search for the nearest edge: the bevel leans towards the closest point on it.
            float best = 1e9f;
            Point best_closest{p};
            for (std::size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
                Point c;
                const float d = segment_distance(p, pts[j], pts[i], c);
                if (d < best) {
                    best = d;
                    best_closest = c;
                }
            }
            float nx = 0, ny = 0, nz = 1;
            // s runs from 1 at the edge to 0 at bevel depth. With bevel 4, a pixel 1 inside the
            // left edge has s 0.75 and normal (-0.75, 0, 0.625) before normalising. A pixel lying
            // on the edge stays flat, since best is a divisor.
            if (bevel > 0 && best < bevel && best > 1e-4f) {
                const float s = 1.0f - best / bevel;
                nx = (best_closest.x - p.x) / best * s;
                ny = (best_closest.y - p.y) / best * s;
                nz = 1.0f - 0.5f * s;
            }
            set(x, y, m, nx, ny, nz);
        }
    }
    ++part_;
}

void Canvas::box(float x0, float y0, float x1, float y1, float bevel, const Material& m) {
    // Half a pixel of margin makes both end coordinates inclusive: x0 = 2 and x1 = 5 give edges at
    // 1.5 and 5.5, covering pixels 2 to 5.
    const float e = 0.5f;
    polygon({{x0 - e, y0 - e}, {x1 + e, y0 - e}, {x1 + e, y1 + e}, {x0 - e, y1 + e}}, bevel, m);
}

void Canvas::capsule(float x0, float y0, float x1, float y1, float r, const Material& m) {
    for (std::int32_t y = 0; y < h_; ++y) {
        for (std::int32_t x = 0; x < w_; ++x) {
            const Point p{static_cast<float>(x), static_cast<float>(y)};
            Point c;
            // Equal end points give a disc, because segment_distance then measures from the single
            // point.
            const float d = segment_distance(p, {x0, y0}, {x1, y1}, c);
            if (d > r)
                continue;
            const float nx = (p.x - c.x) / r;
            const float ny = (p.y - c.y) / r;
            set(x, y, m, nx, ny, std::sqrt(std::max(0.0f, 1.0f - nx * nx - ny * ny)) + 0.15f);
        }
    }
    ++part_;
}

void Canvas::ring(float cx, float cy, float r_out, float r_in, const Material& m) {
    const float mid = (r_out + r_in) * 0.5f;
    const float half = (r_out - r_in) * 0.5f;
    for (std::int32_t y = 0; y < h_; ++y) {
        for (std::int32_t x = 0; x < w_; ++x) {
            const float dx = static_cast<float>(x) - cx;
            const float dy = static_cast<float>(y) - cy;
            const float d = std::hypot(dx, dy);
            if (d > r_out || d < r_in)
                continue;
            // Rounds the band like a tube: s is -1 at the inner rim, 0 in the middle and 1 at the
            // outer rim. With radii 10 and 6, d = 9 gives 0.5.
            const float s = (d - mid) / half;
            const float nx = d > 0 ? dx / d * s : 0;
            const float ny = d > 0 ? dy / d * s : 0;
            set(x, y, m, nx, ny, std::sqrt(std::max(0.0f, 1.0f - s * s)) + 0.15f);
        }
    }
    ++part_;
}

void Canvas::polygon_pair(const std::vector<Point>& pts, float axis, float bevel,
                          const Material& m) {
    polygon(pts, bevel, m);
    // Mirrors x about the axis: with axis 15.5, x = 4 lands on 27. The halves are separate parts
    // but share a z, so no contact line forms where they meet.
    std::vector<Point> mirrored;
    for (auto it = pts.rbegin(); it != pts.rend(); ++it)
        mirrored.push_back({2 * axis - it->x, it->y});
    polygon(mirrored, bevel, m);
}

void Canvas::ellipse_pair(float cx, float cy, float rx, float ry, float axis, const Material& m) {
    ellipse(cx, cy, rx, ry, m);
    ellipse(2 * axis - cx, cy, rx, ry, m);
}

void Canvas::capsule_pair(float x0, float y0, float x1, float y1, float r, float axis,
                          const Material& m) {
    capsule(x0, y0, x1, y1, r, m);
    capsule(2 * axis - x0, y0, 2 * axis - x1, y1, r, m);
}

void Canvas::flat(std::int32_t x, std::int32_t y, std::int32_t colour) {
    Pixel* p = at(x, y);
    if (!p)
        return;
    // The hue and normal underneath are kept; render shows the flat colour but still takes the
    // outline's hue from below. The part number is not advanced here, so single dots share the
    // number of the next shape.
    p->flat = colour;
    p->part = part_;
    // Ranks flat pixels above parts whose z is under 9.5, so render darkens the lit pixels beside
    // them.
    p->z = 10;
}

void Canvas::flat_ellipse(float cx, float cy, float rx, float ry, std::int32_t colour) {
    for (std::int32_t y = 0; y < h_; ++y)
        for (std::int32_t x = 0; x < w_; ++x) {
            const float dx = (static_cast<float>(x) - cx) / rx;
            const float dy = (static_cast<float>(y) - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f)
                flat(x, y, colour);
        }
    ++part_;
}

void Canvas::glow(float cx, float cy, float r, Hue hue, float low) {
    for (std::int32_t y = 0; y < h_; ++y)
        for (std::int32_t x = 0; x < w_; ++x) {
            const float d = std::hypot(static_cast<float>(x) - cx, static_cast<float>(y) - cy) / r;
            if (d > 1.0f)
                continue;
            // Brightness falls from 1 at the centre to low at the rim, so low 0.4 gives 0.7
            // halfway; the dither breaks up the rings between shades.
            const float v = 1.0f - (1.0f - low) * d + (bayer(x, y) - 0.5f) * 0.15f;
            flat(x, y, shade_at(hue, v));
        }
    ++part_;
}

// Returns pixels to the state of a fresh canvas, so it affects only shapes drawn before it.
void Canvas::erase_ellipse(float cx, float cy, float rx, float ry) {
    for (std::int32_t y = 0; y < h_; ++y)
        for (std::int32_t x = 0; x < w_; ++x) {
            const float dx = (static_cast<float>(x) - cx) / rx;
            const float dy = (static_cast<float>(y) - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f)
                *at(x, y) = Pixel{};
        }
}

void Canvas::erase_polygon(const std::vector<Point>& pts) {
    for (std::int32_t y = 0; y < h_; ++y)
        for (std::int32_t x = 0; x < w_; ++x)
            if (inside_polygon(pts, static_cast<float>(x), static_cast<float>(y)))
                *at(x, y) = Pixel{};
}

void Canvas::render(BITMAP* dst, std::int32_t ox, std::int32_t oy, bool outline) const {
    std::vector<std::int32_t> level(pixels_.size(), 0);
    // Lighting.
    for (std::int32_t y = 0; y < h_; ++y) {
        for (std::int32_t x = 0; x < w_; ++x) {
            const Pixel& p = *at(x, y);
            if (p.hue < 0)
                continue;
            const float diffuse = std::max(0.0f, p.nx * light.x + p.ny * light.y + p.nz * light.z);
            const float gloss = std::pow(
                std::max(0.0f, p.nx * half_vector.x + p.ny * half_vector.y + p.nz * half_vector.z),
                18.0f);
            // A face turned to the viewer has diffuse about 0.71, so v is about 0.71 without tone
            // or shine. On a 16-level ramp f is about 10.6, and the dither mixes levels 10 and 11.
            const float v = 0.22f + 0.68f * diffuse + p.tone + p.shine * gloss * 0.6f;
            const std::int32_t n = levels(static_cast<Hue>(p.hue));
            const float f = std::clamp(v, 0.0f, 1.0f) * static_cast<float>(n - 1);
            const float d = p.dither ? (bayer(x, y) - 0.5f) * 0.7f : 0.0f;
            level[static_cast<std::size_t>(y * w_ + x)] =
                std::clamp(static_cast<std::int32_t>(std::floor(f + 0.5f + d)), 0, n - 1);
        }
    }
    // Contact lines: a pixel next to a higher part darkens.
    std::vector<std::int32_t> lit = level;
    for (std::int32_t y = 0; y < h_; ++y) {
        for (std::int32_t x = 0; x < w_; ++x) {
            const Pixel& p = *at(x, y);
            if (p.hue < 0)
                continue;
            static const std::int32_t dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& d : dirs) {
                const Pixel* q = at(x + d[0], y + d[1]);
                // Empty neighbours do not count, and z must differ by more than 0.5, so parts at
                // similar heights join without a line.
                if (q && q->part != p.part && q->part >= 0 && q->z > p.z + 0.5f) {
                    lit[static_cast<std::size_t>(y * w_ + x)] =
                        std::max(0, level[static_cast<std::size_t>(y * w_ + x)] - 4);
                    // One darkening of 4 levels is enough, however many higher neighbours there
                    // are.
                    break;
                }
            }
        }
    }
    for (std::int32_t y = 0; y < h_; ++y) {
        for (std::int32_t x = 0; x < w_; ++x) {
            const Pixel& p = *at(x, y);
            // Flat is tested first because such a pixel may still carry a hue. Empty pixels write
            // nothing, leaving the destination visible.
            if (p.flat >= 0)
                putpixel(dst, ox + x, oy + y, p.flat);
            else if (p.hue >= 0)
                putpixel(dst, ox + x, oy + y,
                         shade(static_cast<Hue>(p.hue), lit[static_cast<std::size_t>(y * w_ + x)]));
        }
    }
    if (!outline)
        return;
    // Outline: empty pixels touching the shape take the darkest shade of what they touch.
    for (std::int32_t y = 0; y < h_; ++y) {
        for (std::int32_t x = 0; x < w_; ++x) {
            if (filled(x, y))
                continue;
            static const std::int32_t dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto& d : dirs) {
                // Looks at the canvas, not at dst, so the outline stays one pixel wide. It is
                // drawn only within the canvas: a shape touching the border gets no outline on
                // that side.
                const Pixel* q = at(x + d[0], y + d[1]);
                if (q && (q->hue >= 0 || q->flat >= 0)) {
                    // A flat pixel with no material beneath has no hue to darken, so steel stands
                    // in.
                    const Hue hue = q->hue >= 0 ? static_cast<Hue>(q->hue) : steel;
                    putpixel(dst, ox + x, oy + y, shade(hue, 0));
                    break;
                }
            }
        }
    }
    // Gaps of one pixel between two outlines would show as pinholes.
    close_pinholes(dst, ox, oy, w_, h_);
}
