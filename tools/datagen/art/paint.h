// Small toolkit for shaded pixel art: shapes carry a material and a surface normal, and a render
// pass lights them from the top left, dithers between ramp levels and outlines the silhouette.
#pragma once

#include <allegro.h>
#include <cstdint>
#include <vector>

#include "palette.h"

struct Material {
    Hue hue;
    float tone = 0.0f;  // brightness bias, about -0.4..0.4
    float z = 0.0f;     // layer height: a higher part casts a contact line on a lower one
    float shine = 0.5f; // strength of the glossy highlight
    bool dither = true; // dither between levels (off for tiny details)
};

// A material of a hue, with its brightness bias and layer height.
inline Material mat(Hue hue, float tone = 0.0f, float z = 0.0f) {
    Material m{hue};
    m.tone = tone;
    m.z = z;
    return m;
}

struct Point {
    float x, y;
};

class Canvas {
  public:
    Canvas(std::int32_t w, std::int32_t h);

    std::int32_t width() const {
        return w_;
    }
    std::int32_t height() const {
        return h_;
    }

    // Rounded dome.
    void ellipse(float cx, float cy, float rx, float ry, const Material& m);
    // Flat plate whose edges are bevelled over `bevel` pixels.
    void polygon(const std::vector<Point>& points, float bevel, const Material& m);
    void box(float x0, float y0, float x1, float y1, float bevel, const Material& m);
    // Tube between two points.
    void capsule(float x0, float y0, float x1, float y1, float r, const Material& m);
    // Torus seen from above.
    void ring(float cx, float cy, float r_out, float r_in, const Material& m);
    // Polygon and ellipse mirrored about the vertical line x = axis as well.
    void polygon_pair(const std::vector<Point>& points, float axis, float bevel, const Material& m);
    void ellipse_pair(float cx, float cy, float rx, float ry, float axis, const Material& m);
    void capsule_pair(float x0, float y0, float x1, float y1, float r, float axis,
                      const Material& m);

    // Fixed palette index (lights, eyes, glints), drawn after shading.
    void flat(std::int32_t x, std::int32_t y, std::int32_t colour);
    void flat_ellipse(float cx, float cy, float rx, float ry, std::int32_t colour);
    // Glowing light: brightest at the centre, fading through the ramp to the rim.
    void glow(float cx, float cy, float r, Hue hue, float low = 0.45f);
    // Removes pixels (holes, cut-outs).
    void erase_ellipse(float cx, float cy, float rx, float ry);
    void erase_polygon(const std::vector<Point>& points);

    bool filled(std::int32_t x, std::int32_t y) const;

    // Lights, dithers, outlines and writes the shape to `dst` at (ox, oy); empty pixels are left
    // untouched, so colour 0 stays transparent.
    void render(BITMAP* dst, std::int32_t ox, std::int32_t oy, bool outline = true) const;

  private:
    struct Pixel {
        std::int32_t hue = -1;
        float nx = 0, ny = 0, nz = 1;
        float tone = 0, z = 0, shine = 0;
        bool dither = true;
        std::int32_t part = -1;
        std::int32_t flat = -1;
    };
    Pixel* at(std::int32_t x, std::int32_t y);
    const Pixel* at(std::int32_t x, std::int32_t y) const;
    void set(std::int32_t x, std::int32_t y, const Material& m, float nx, float ny, float nz);

    std::int32_t w_, h_;
    std::vector<Pixel> pixels_;
    std::int32_t part_ = 0;
};

// Bayer 4x4 threshold in 0..1 for a pixel.
float bayer(std::int32_t x, std::int32_t y);

bool inside_polygon(const std::vector<Point>& points, float x, float y);

// Fills every lone see-through pixel of a region whose four neighbours are all picture: colour 0
// there would show as a pinhole. Takes `colour`, or the left neighbour's colour when it is -1.
void close_pinholes(BITMAP* bmp, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                    std::int32_t colour = -1);

// Rotates a square region of `bmp` by half a turn in place.
void rotate_half_turn(BITMAP* bmp, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
