// The background of the wave: flat and 3D star fields, point clouds, the tile floor, and the
// warp that follows every wave change.
#pragma once

#include <array>
#include <cstdint>

// ---- Background selection
// ------------------------------------------------------------------------

// Background effect 0-9 of the current wave; 10 before the first wave change of a run, -1 after a
// new game (no effect until the next wave change).
extern std::int32_t background;
// The scrolling tile floor, which covers every pixel of the page itself.
inline constexpr std::int32_t floor_background = 9;

// ---- Warp
// ----------------------------------------------------------------------------------------

// 0 when no warp runs; 1-20 while one runs (set to 1 at every wave change).
extern std::int32_t warp;
// 1 during the first ten warp steps.
extern std::int32_t warp_rising;
// Passes since the last warp step, 0-151.
extern std::int32_t warp_timer;

// ---- Flat stars
// ----------------------------------------------------------------------------------

struct FlatStar {
    std::int32_t x;
    std::int32_t y;
    std::int32_t colour;
    std::int32_t speed; // rows per frame
};
inline constexpr int star_count = 50;
// The flat stars of backgrounds 0 and 5; the warp changes their speeds.
extern std::array<FlatStar, star_count> stars;

// ---- 3D star field
// -------------------------------------------------------------------------------

inline constexpr int dot_count = 500;
extern std::array<std::int32_t, dot_count> dot_x;      // -320..319
extern std::array<std::int32_t, dot_count> dot_y;      // -240..239
extern std::array<std::int32_t, dot_count> dot_z;      // depth, -500..255
extern std::array<std::int32_t, dot_count> dot_colour; // 240..254; also the warp depth step
// Projection factor of the next 3D frame: 0 at start-up, then 400, 40 or 300.
extern std::int32_t dot_zoom;
// Phase of the circling 3D field, 0-629.
extern std::int32_t dot_sway_phase;

// ---- Point clouds
// --------------------------------------------------------------------------------

struct CloudPoint {
    float x;
    float y;
    float z;
    std::int32_t colour;
};
inline constexpr int cloud_point_count = 300;
// The model: a random cube, or a copy of a preset.
extern std::array<CloudPoint, cloud_point_count> cloud_points;
// The rotated copy; its colour is the colour drawn.
extern std::array<CloudPoint, cloud_point_count> cloud_view;
extern std::array<CloudPoint, cloud_point_count> sphere_preset;
extern std::array<CloudPoint, cloud_point_count> blobs_preset;
// Rotation angles in radians, kept across frames and backgrounds.
extern float cloud_angle_a;
extern float cloud_angle_b;
// Zoom of the cloud projection; 0 at every wave change, grows during the warp.
extern std::int32_t bg_counter;

// ---- Tile floor
// ----------------------------------------------------------------------------------

// Downward offset of the tile grid, 0-31.
extern std::int32_t tile_scroll;

// ---- Steps
// ---------------------------------------------------------------------------------------

// The background of the current wave, once per drawn pass.
void update_background();
// Re-rolls the stars, the 3D field and the random cube, then builds new cloud presets.
void randomise_backgrounds();
// One pass of the warp; called while warp > 0.
void step_warp();

// ---- What the wave change and the shell ask of the backgrounds
// -----------------------------------

// The next wave's background: the next effect of the ten, fresh data where it starts again at 0
// (draws), a preset cloud with fresh colours for 7 and 8 (300 draws), the cloud's zoom from 0.
void change_background();
// The warp that follows every wave change.
void start_warp();
// Start-up: the first wave change comes round to background 0 and so rolls everything afresh.
void reset_background_before_first_wave();
// A new game draws no background until its first wave change.
void clear_background();
