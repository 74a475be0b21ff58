// The background selector and its change at every wave, the flat and sprite star fields, the 3D
// star field, the re-roll of all background data, and the warp that follows every wave change.
#include "assets/assets.h"
#include "backgrounds/backgrounds_local.h"
#include "common/common.h"
#include "shell/pass.h"

std::int32_t background = 0;
std::int32_t warp = 0;
std::int32_t warp_rising = 0;
std::int32_t warp_timer = 0;
std::array<FlatStar, star_count> stars{};
std::array<std::int32_t, dot_count> dot_x{};
std::array<std::int32_t, dot_count> dot_y{};
std::array<std::int32_t, dot_count> dot_z{};
std::array<std::int32_t, dot_count> dot_colour{};
std::int32_t dot_zoom = 0;
std::int32_t dot_sway_phase = 0;

namespace {

constexpr std::int32_t background_count = 10;
constexpr std::int32_t before_first_wave = 10;
constexpr std::int32_t no_background = -1;
constexpr std::int32_t sphere_background = 7;
constexpr std::int32_t blobs_background = 8;

constexpr int first_star_sprite = 56;
constexpr std::int32_t warp_step_passes = 150;

// A star that falls off the bottom comes back on row 50 at a new column.
void wrap_star(FlatStar& s) {
    if (s.y > 479) {
        const std::int32_t r = random_draw();
        s.x = r % 639;
        s.y = 50;
    }
}

// Background 0: dots, or streaks while a warp runs.
void update_flat_stars() {
    for (FlatStar& s : stars) {
        s.y += s.speed;
        wrap_star(s);
        if (warp == 0)
            putpixel(page_being_drawn(), s.x, s.y, s.colour);
        else
            vline(page_being_drawn(), s.x, s.y, s.y - 2 * s.speed, s.colour);
    }
}

// Background 5: twice as fast, each star a random one of four sprites every frame.
void update_sprite_stars() {
    for (FlatStar& s : stars) {
        s.y += 2 * s.speed;
        wrap_star(s);
        const std::int32_t r = random_draw();
        draw_sprite(page_being_drawn(), sprites[first_star_sprite + r % 4], s.x, s.y);
    }
}

// Backgrounds 1-3: perspective stars flying towards the viewer. Variant 2 circles the whole
// field, variant 3 flattens it into a band around row 200.
void update_star_field(int variant) {
    if (variant != 1) {
        if (++dot_sway_phase > 629)
            dot_sway_phase = 0;
    }
    // Star 0 is rolled with the others but never shown.
    for (int i = 1; i < dot_count; ++i) {
        if (warp == 0)
            dot_z[i] += variant == 3 ? 2 : 1;
        else
            dot_z[i] += dot_colour[i] - 240;
        if (dot_z[i] > 255)
            dot_z[i] = -500;
        const std::int32_t d = 256 - dot_z[i];
        std::int32_t sx = dot_zoom * dot_x[i] / d + 320;
        std::int32_t sy = 240 - dot_zoom * dot_y[i] / d;
        if (variant == 2) {
            sx += cos_table[dot_sway_phase + 180] * 320 / 640;
            sy += cos_table[dot_sway_phase] * 200 / 640;
        }
        if (variant == 3)
            sy = cos_table[100] * sy / 640 + 200;
        putpixel(page_being_drawn(), sx, sy, dot_colour[i]);
    }
    // The zoom of the next 3D frame.
    if (variant == 1)
        dot_zoom = warp == 0 ? 400 : 40;
    else
        dot_zoom = 300;
}

} // namespace

void update_background() {
    switch (background) {
    case 0:
        update_flat_stars();
        break;
    case 1:
    case 2:
    case 3:
        update_star_field(background);
        break;
    case 5:
        update_sprite_stars();
        break;
    case 4:
    case 6:
    case 7:
    case 8:
        update_point_cloud();
        break;
    case floor_background:
        draw_tile_floor();
        break;
    default:
        break; // 10 before the first wave, -1 after a new game: nothing
    }
}

void randomise_backgrounds() {
    for (FlatStar& s : stars) {
        const std::int32_t rx = random_draw();
        s.x = rx % 639;
        const std::int32_t ry = random_draw();
        s.y = ry % 469 + 10;
        const std::int32_t rc = random_draw();
        s.colour = (rc % 7 + 1) * 16;
        const std::int32_t rs = random_draw();
        s.speed = rs % 2 + 1;
    }
    for (int i = 0; i < dot_count; ++i) {
        const std::int32_t rx = random_draw();
        dot_x[i] = rx % 640 - 320;
        const std::int32_t ry = random_draw();
        dot_y[i] = ry % 480 - 240;
        const std::int32_t rz = random_draw();
        dot_z[i] = rz % 750 - 500;
        const std::int32_t rc = random_draw();
        dot_colour[i] = rc % 15 + 240;
    }
    for (int i = 0; i < cloud_point_count; ++i) {
        const std::int32_t rx = random_draw();
        cloud_points[i].x = static_cast<float>(rx % 300 - 150);
        const std::int32_t ry = random_draw();
        cloud_points[i].y = static_cast<float>(ry % 300 - 150);
        const std::int32_t rz = random_draw();
        cloud_points[i].z = static_cast<float>(rz % 300 - 150);
        const std::int32_t rc = random_draw();
        cloud_points[i].colour = rc % 255;
        cloud_view[i].colour = cloud_points[i].colour;
    }
    build_cloud_presets();
}

// Every 151 passes the flat stars speed up (ten steps), then slow down again (ten steps).
void step_warp() {
    if (++warp_timer <= warp_step_passes)
        return;
    warp_timer = 0;
    for (FlatStar& s : stars) {
        if (warp_rising == 1)
            s.speed += 1;
        else
            s.speed -= 1;
    }
    warp += 1;
    if (warp > 10)
        warp_rising = 0;
    if (warp > 20)
        warp = 0;
}

void change_background() {
    if (++background > background_count - 1)
        background = 0;
    if (background == 0)
        randomise_backgrounds();
    if (background == sphere_background)
        copy_cloud_preset(sphere_preset);
    if (background == blobs_background)
        copy_cloud_preset(blobs_preset);
    bg_counter = 0;
}

void start_warp() {
    warp = 1;
    warp_rising = 1;
}

void reset_background_before_first_wave() {
    background = before_first_wave;
}

void clear_background() {
    background = no_background;
}
