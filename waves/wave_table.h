// What each of the 26 waves is: one row per wave with its set-up, the behaviour that runs it, how
// its enemies fire, and what its behaviour does differently from the other waves it runs.
#pragma once

#include <array>
#include <cstdint>

#include "shell/pass.h"
#include "waves/path_tables.h"
#include "waves/waves_local.h"

inline constexpr int wave_count = 26;

using WaveBehaviour = void (*)();

// What the set-up writes into each enemy slot besides its sprite, with its draws in this order.
enum class SetUp {
    sprite_only,
    speed_y_1,      // speed_y = 1
    speed_y_draw_3, // speed_y = r % 3 + 1
    speed_y_draw_2, // speed_y = r % 2 + 1
    speeds_draw_3,  // speed_y = r % 3 + 1, then speed_x = r % 3 + 1
    group_sprites,  // slots 0-9, 10-19, 20-29, 30-39 each get their own sprite (group_sprites)
};

// Slots 0-9, 10-19, 20-29, 30-39 of a wave set up with SetUp::group_sprites.
inline constexpr std::array<std::int32_t, 4> group_sprites{{49, 48, 53, 52}};

// How a picture is turned when drawn: unturned is a plain sprite draw; the others rotate it.
enum class Turn {
    unturned,
    upright,        // rotated to angle 0
    swing,          // swing_angles[swing_index]
    spin,           // spin_angle
    half_turn,      // 128: upside down
    spin_below_300, // unturned above row 300, spinning below it
};

// The angle a turned picture is drawn at; spin_below_300 gives the spin, for below row 300.
inline std::int32_t turn_angle(Turn turn) {
    switch (turn) {
    case Turn::swing:
        return swing_angles[swing_index];
    case Turn::spin:
    case Turn::spin_below_300:
        return spin_angle;
    case Turn::half_turn:
        return 128;
    case Turn::unturned:
    case Turn::upright:
        break;
    }
    return 0;
}

// How a falling enemy moves after its fall.
enum class Fall {
    straight,
    sway,      // enters with its own speed and column, then sways about that column
    repicking, // now and then picks its picture afresh (two draws)
    parting,   // one pixel a pass whatever its speed; below row 200 the two halves part
};

inline constexpr std::int32_t own_sprite = -1;

// What the falling behaviour asks of a wave.
struct FallingLook {
    Fall fall;
    Turn turn;
    std::int32_t picture;    // drawn in place of sprite_index; own_sprite = sprite_index itself
    bool animated;           // picture + anim_frame
    std::int32_t picture_dx; // the picture's x from the enemy's
    bool clipped;            // drawn only inside the columns wide sprites fit
};

// Which slots of a path wave fly their path mirrored about the centre line (640 - x).
enum class Mirror {
    none,
    all,
    low_slots,   // slots up to mirror_limit
    high_slots,  // slots above mirror_limit
    low_offsets, // enemies whose run offset (aux) is at most mirror_limit
};

// Which coordinate a path wave shifts by the run's offset: aux - offset_centre.
enum class Offset { none, x, y };

// What the path behaviour asks of a wave.
struct PathFlight {
    const PathPoint* path;
    std::int32_t sprite; // replaces the set-up's sprite while flying
    Turn turn;
    Mirror mirror;
    std::int32_t mirror_limit;
    Offset offset;
    std::int32_t offset_centre;
    std::int32_t y_shift;
    std::int32_t end_of_run_modulus; // the run's new offset, r % this; 0 = no draw, offset kept
};

struct WaveRow {
    std::int32_t sprite; // every enemy slot's sprite_index after the set-up
    SetUp set_up;
    WaveBehaviour behaviour;
    bool fires;
    std::int32_t bullet_dx; // where a bullet leaves from, from the shooter's corner
    std::int32_t bullet_dy;
    bool rides_line; // crossing: every enemy rides one bobbing line
    FallingLook falling;
    PathFlight path;
};

// clang-format off
// Rows of the waves that neither fall nor fly a path.
inline constexpr FallingLook not_falling{Fall::straight, Turn::unturned, own_sprite, false, 0, false};
inline constexpr PathFlight no_path{nullptr, 0, Turn::upright, Mirror::none, 0, Offset::none, 0, 0, 0};

inline constexpr std::array<WaveRow, wave_count> wave_rows{{
    // sprite, set-up, behaviour, fires, bullet dx and dy, rides a line,
    //   falling: fall, turn, picture, animated, picture dx, clipped
    //   path: path, sprite, turn, mirror, its limit, offset, its centre, y shift, end-of-run modulus
    {4, SetUp::speed_y_1, update_falling_enemies, true, 0, 0, false,              // 0
        {Fall::straight, Turn::swing, own_sprite, false, 0, false}, no_path},
    {5, SetUp::speed_y_draw_3, update_crossing_enemies, true, 0, 0, false,        // 1
        not_falling, no_path},
    {6, SetUp::sprite_only, update_falling_enemies, true, 0, 0, false,            // 2
        {Fall::straight, Turn::spin_below_300, own_sprite, false, 0, false}, no_path},
    {8, SetUp::sprite_only, update_crossing_enemies, true, 0, 0, true,            // 3
        not_falling, no_path},
    {3, SetUp::sprite_only, update_falling_enemies, true, 0, 0, false,            // 4
        {Fall::sway, Turn::unturned, own_sprite, false, 0, true}, no_path},
    {16, SetUp::sprite_only, update_orbiting_enemies, true, 0, 0, false,          // 5
        not_falling, no_path},
    {2, SetUp::sprite_only, update_formation_enemies, true, 0, 0, false,          // 6
        not_falling, no_path},
    {7, SetUp::sprite_only, update_loop_path_enemies, true, 0, 0, false,          // 7
        not_falling, no_path},
    {8, SetUp::sprite_only, update_diagonal_spinners, false, 0, 0, false,         // 8
        not_falling, no_path},
    {0, SetUp::group_sprites, update_mirrored_path_enemies, true, 0, 0, false,    // 9
        not_falling, no_path},
    {10, SetUp::sprite_only, update_path_enemies, true, 0, 0, false,              // 10
        not_falling, {path_1.data(), 7, Turn::upright, Mirror::none, 0, Offset::none, 0, 0, 0}},
    {11, SetUp::sprite_only, update_path_enemies, true, 0, 0, false,              // 11
        not_falling, {path_1.data(), 18, Turn::upright, Mirror::low_slots, 9, Offset::none, 0, 0, 0}},
    {12, SetUp::sprite_only, update_path_enemies, true, 0, 0, false,              // 12
        not_falling, {path_2.data(), 9, Turn::upright, Mirror::all, 0, Offset::x, 150, 0, 300}},
    {13, SetUp::sprite_only, update_path_enemies, true, 0, 0, false,              // 13
        not_falling, {path_2.data(), 21, Turn::upright, Mirror::low_slots, 9, Offset::x, 150, 0, 300}},
    {14, SetUp::sprite_only, update_path_enemies, true, 0, 0, false,              // 14
        not_falling, {path_3.data(), 11, Turn::upright, Mirror::all, 0, Offset::y, 50, 0, 100}},
    {15, SetUp::sprite_only, update_path_enemies, true, 0, 0, false,              // 15
        not_falling, {path_3.data(), 10, Turn::upright, Mirror::low_slots, 9, Offset::none, 0, 0, 0}},
    {16, SetUp::sprite_only, update_path_enemies, true, 0, 0, false,              // 16
        not_falling, {path_4.data(), 22, Turn::swing, Mirror::low_offsets, 75, Offset::x, 300, 0, 300}},
    {17, SetUp::sprite_only, update_path_enemies, true, 0, 0, false,              // 17
        not_falling, {path_5.data(), 24, Turn::spin, Mirror::none, 0, Offset::none, 0, 0, 150}},
    {18, SetUp::sprite_only, update_path_enemies, true, 0, 0, false,              // 18
        not_falling, {path_6.data(), 19, Turn::spin, Mirror::none, 0, Offset::none, 0, 0, 150}},
    {19, SetUp::sprite_only, update_path_enemies, true, 0, 0, false,              // 19
        not_falling, {path_5.data(), 228, Turn::spin, Mirror::high_slots, 11, Offset::x, 10, -50, 20}},
    {27, SetUp::speed_y_draw_2, update_falling_enemies, true, 0, 0, false,        // 20
        {Fall::repicking, Turn::swing, own_sprite, false, 0, true}, no_path},
    {21, SetUp::sprite_only, update_falling_enemies, true, 32, 64, false,         // 21: fires from its bottom middle
        {Fall::sway, Turn::half_turn, 230, true, 0, true}, no_path},
    {22, SetUp::sprite_only, update_falling_enemies, true, 0, 0, false,           // 22
        {Fall::sway, Turn::swing, 226, false, -16, true}, no_path},
    {23, SetUp::sprite_only, update_falling_enemies, true, 0, 0, false,           // 23
        {Fall::sway, Turn::unturned, 227, false, -16, true}, no_path},
    {245, SetUp::speeds_draw_3, update_side_crossers, false, 0, 0, false,         // 24
        not_falling, no_path},
    {25, SetUp::sprite_only, update_falling_enemies, true, 0, 0, false,           // 25
        {Fall::parting, Turn::swing, 229, false, -16, true}, no_path},
}};
// clang-format on

// The row of the wave being played.
inline const WaveRow& wave_row() {
    return wave_rows[static_cast<std::size_t>(wave)];
}

static_assert(wave_rows[3].sprite == wave_rows[8].sprite, "waves 3 and 8 share their enemies");
static_assert(!wave_rows[8].fires && !wave_rows[24].fires, "nothing fires in waves 8 and 24");
