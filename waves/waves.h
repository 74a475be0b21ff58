// Enemies, enemy bullets and the bonus capsule: the object table, the wave sequencer and what it
// dispatches to.
#pragma once

#include <array>
#include <cstdint>

// One enemy, enemy bullet or the bonus capsule. Eleven fields, in this order.
struct GameObject {
    std::int32_t x; // top-left corner on the page, pixels
    std::int32_t y;
    std::int32_t active;           // exactly 1 = in play; an idle enemy keeps its last roll here
    std::int32_t speed_x;          // pixels per pass (wave 5: horizontal radius in percent)
    std::int32_t speed_y;          // pixels per pass (wave 5: vertical radius in percent)
    std::int32_t anchor;           // centre x of a sway, or base y of a bob
    std::int32_t path_step;        // current point on a path table
    std::int32_t sprite_index;     // kind and picture; the capsule's kind
    std::int32_t bullet_in_flight; // an enemy with a bullet in play cannot fire again
    std::int32_t aux;              // path offset of a run; for a bullet, the slot that fired it
    std::int32_t retired;          // 1 = sits out the rest of the wave
};

// ---- Object table
// --------------------------------------------------------------------------------

inline constexpr int object_count = 100;
inline constexpr int first_enemy = 0;
inline constexpr int enemy_slots = 40;      // slots 0-39
inline constexpr int wave_enemy_slots = 34; // slots 0-33 take part in the waves that honour retired
inline constexpr int bonus_slot = 79;
inline constexpr int first_bullet = 80; // slots 80-99
inline constexpr int bullet_slot_limit = 20;

// Every enemy, the capsule and the enemy bullets, by slot; lives for the whole run.
extern std::array<GameObject, object_count> objects;

// ---- Wave state
// ----------------------------------------------------------------------------------

// Current wave 0-25; 999 on the title screen. Written by the sequencer; the title and a new game
// start play through the steps below.
extern std::int32_t wave;
// Wave whose set-up has been made; 1000 = none, which forces a set-up.
extern std::int32_t last_wave;
// Kills still needed to end the wave: 34 at every wave start, never below 0.
extern std::int32_t kills_to_next_wave;
// Bullet slots in use from slot 80: 8, then 13 for good once wave 7 has run.
extern std::int32_t enemy_bullet_slots;
// Kills a wave needs.
inline constexpr std::int32_t kills_per_wave = 34;
inline constexpr std::int32_t title_wave = 999;
inline constexpr std::int32_t no_wave = 1000;
// An enemy fires when a draw modulo 1000 is above this: on about 9 passes in 1000.
inline constexpr std::int32_t enemy_fire_threshold = 990;

// ---- Steps
// ---------------------------------------------------------------------------------------

// Start-up values of the whole table, with 300 draws.
void init_objects();

// The run opens on the title screen: wave 999, with a set-up forced when play begins.
void start_title();
// Space on the title (or its energy run out): play begins with wave 0 on this pass.
void begin_play();
// F4 after the last life: wave 0 again, set up afresh on the next pass.
void restart_waves();

// Enemy e, shot down: it waits for its next entry off play at a fresh column, sits out the rest of
// the wave and counts towards the wave's end. One draw.
void retire_shot_enemy(int e);
// Bullet slot b leaves play (it hit the ship, reached the bottom or a warp swept it away) and its
// enemy may fire again.
void remove_bullet(int b);

// Advances the wave after its last kill and sets up a new wave.
void update_wave();

// The banner while it shows, otherwise the capsule and the behaviour of the wave.
void dispatch_wave();

// Enemy fire: firing, the fall of every bullet, the sweep during a warp.
void update_enemy_bullets();
