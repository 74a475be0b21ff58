// Rotating 3D point clouds (backgrounds 4, 6, 7, 8): a random cube or a preset (a sphere, four
// blobs) tumbling about two angles, projected with perspective. The zoom grows from a single dot
// while the warp runs. Stored values are single precision, as the look depends on their rounding.
#include <cmath>
#include <limits>

#include "backgrounds/backgrounds_local.h"
#include "common/common.h"
#include "shell/pass.h"

std::array<CloudPoint, cloud_point_count> cloud_points{};
std::array<CloudPoint, cloud_point_count> cloud_view{};
std::array<CloudPoint, cloud_point_count> sphere_preset{};
std::array<CloudPoint, cloud_point_count> blobs_preset{};
float cloud_angle_a = 0.1f;
float cloud_angle_b = 0.0f;
std::int32_t bg_counter = 0;

namespace {

struct CloudVariant {
    double step_a;
    double step_b;
    int points;
    bool mirrored;
};

constexpr CloudVariant variant_a{0.005, 0.003, 300, false};
constexpr CloudVariant variant_b{0.005, 0.01, 300, false};
constexpr CloudVariant variant_c{0.025, 0.015, 40, true};

// The angle grows by a double step and is kept as a float; above 6.28 it starts again at 0.
void advance_angle(float& angle, double step) {
    angle = static_cast<float>(angle + step);
    if (angle > 6.28)
        angle = 0.0f;
}

// A projected coordinate that is not a finite 32-bit value is not plotted.
bool to_pixel(float value, std::int32_t& pixel) {
    if (!std::isfinite(value) || value < -2147483648.0f || value >= 2147483648.0f)
        return false;
    pixel = static_cast<std::int32_t>(value);
    return true;
}

void rotate_point(int i, float ca, float cb, float sa, float sb) {
    const CloudPoint& p = cloud_points[i];
    CloudPoint& v = cloud_view[i];
    const float y1 = p.y * ca - p.z * sa;
    const float z1 = p.z * ca + p.y * sa;
    const float x2 = p.x * cb - y1 * sb;
    v.y = y1 * cb + p.x * sb;
    v.z = z1 * ca - x2 * sa;
    v.x = x2 * ca + z1 * sa;
}

void draw_point_cloud(const CloudVariant& variant) {
    advance_angle(cloud_angle_a, variant.step_a);
    advance_angle(cloud_angle_b, variant.step_b);
    // The library's double-precision sine and cosine, rounded to floats.
    const double a = cloud_angle_a;
    const double b = cloud_angle_b;
    const float ca = static_cast<float>(std::cos(a));
    const float cb = static_cast<float>(std::cos(b));
    const float sa = static_cast<float>(std::sin(a));
    const float sb = static_cast<float>(std::sin(b));
    const float zoom = static_cast<float>(bg_counter);
    BITMAP* page = page_being_drawn();
    for (int i = 0; i < variant.points; ++i) {
        rotate_point(i, ca, cb, sa, sb);
        const CloudPoint& v = cloud_view[i];
        const float d = 256.0f - v.z;
        std::int32_t sx = 0;
        std::int32_t sy = 0;
        if (!to_pixel(320.0f - zoom * v.x / d, sx) || !to_pixel(240.0f - zoom * v.y / d, sy))
            continue;
        putpixel(page, sx, sy, v.colour);
        if (variant.mirrored)
            putpixel(page, 640 - sx, sy, v.colour);
    }
}

// Turns the start vector (s, s, s) about x by a, z by b and y by c; the last three results are
// truncated to whole model units.
CloudPoint turned_point(double s, float a, float b, float c) {
    const double da = a;
    const double db = b;
    const double dc = c;
    const float y1 = static_cast<float>(s * std::cos(da) - s * std::sin(da));
    const float z1 = static_cast<float>(s * std::cos(da) + s * std::sin(da));
    const float x2 = static_cast<float>(s * std::cos(db) - y1 * std::sin(db));
    const auto y = static_cast<std::int32_t>(y1 * std::cos(db) + s * std::sin(db));
    const auto z = static_cast<std::int32_t>(z1 * std::cos(dc) - x2 * std::sin(dc));
    const auto x = static_cast<std::int32_t>(x2 * std::cos(dc) + z1 * std::sin(dc));
    return CloudPoint{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), 0};
}

float random_angle() {
    const std::int32_t r = random_draw();
    return static_cast<float>((r % 628) / 100.0);
}

CloudPoint random_turn(double s) {
    const float a = random_angle();
    const float b = random_angle();
    const float c = random_angle();
    return turned_point(s, a, b, c);
}

// Sets only the shape of a preset entry; its colour is never used.
void set_shape(CloudPoint& entry, float x, float y, float z) {
    entry.x = x;
    entry.y = y;
    entry.z = z;
}

} // namespace

void build_cloud_presets() {
    for (CloudPoint& entry : sphere_preset) {
        const CloudPoint p = random_turn(100.0);
        set_shape(entry, p.x, p.y, p.z);
    }
    // Four blobs of 75 points written 70 entries apart: later groups overwrite the first five
    // points of earlier ones, and entries 285-299 are never written.
    for (int i = 0; i < 75; ++i) {
        const std::int32_t r = random_draw();
        const double s = r % 100 > 70 ? 10.0 : 20.0;
        const CloudPoint p = random_turn(s);
        set_shape(blobs_preset[i], p.x, p.y, p.z);
        set_shape(blobs_preset[i + 70], p.x, p.y, 100.0f - p.z);
        set_shape(blobs_preset[i + 140], p.x, p.y + 100.0f, p.z);
        set_shape(blobs_preset[i + 210], p.x, p.y - 100.0f, p.z);
    }
}

void copy_cloud_preset(const std::array<CloudPoint, cloud_point_count>& preset) {
    for (int i = 0; i < cloud_point_count; ++i) {
        set_shape(cloud_points[i], preset[i].x, preset[i].y, preset[i].z);
        const std::int32_t r = random_draw();
        cloud_points[i].colour = r % 255;
        cloud_view[i].colour = cloud_points[i].colour;
    }
}

// The zoom follows the warp, then jumps to the background's cap.
void update_point_cloud() {
    std::int32_t cap = 0;
    const CloudVariant* variant = nullptr;
    switch (background) {
    case 4:
        cap = 300;
        variant = &variant_a;
        break;
    case 6:
        cap = 150;
        variant = &variant_c;
        break;
    case 7:
        cap = 500;
        variant = &variant_b;
        break;
    default:
        cap = 400;
        variant = &variant_b;
        break;
    }
    if (warp > 0) {
        if (++bg_counter > cap)
            bg_counter = cap;
    } else {
        bg_counter = cap;
    }
    draw_point_cloud(*variant);
}
