// The player's ship with its gauges and lives, its shots, and every hit of the game.
#pragma once

#include <array>
#include <cstdint>

// ---- Ship
// ----------------------------------------------------------------------------------------

// Ship's top-left x; 0-608 after every live pass. Written by input and the ship step.
extern std::int32_t player_x;
// Ship's top-left y: 448 on every pass of the ship step.
extern std::int32_t player_y;
// 1 when fire was held at the last input read; cleared while charged or dying.
extern std::int32_t fire_held;
// 0-64; drains with time, +2 per kill; 0 kills the ship.
extern std::int32_t energy;
// 0-64; builds while fire is held.
extern std::int32_t charge;
// Passes fire has been held without a break, 0-80 between passes.
extern std::int32_t charge_timer;
// 1 from the charge overflow until the charge is seen below 40: the ship spins and cannot fire.
extern std::int32_t charged;
// Deaths in this game, 0-6; 6 is game over.
extern std::int32_t lives_lost;
// 1 while the death sequence runs.
extern std::int32_t player_dying;
// Passes of the death sequence, 0-400.
extern std::int32_t death_timer;
// Points; shown as seven digits, back to 0 above 9,000,000 once the HUD has shown it.
extern std::int32_t score;

// The ship's picture, by sprite number.
inline constexpr int ship_sprite = 12;
// The row the ship flies on.
inline constexpr std::int32_t ship_row = 448;
inline constexpr std::int32_t full_energy = 64;
inline constexpr std::int32_t lives_per_game = 6;

// ---- Input
// ---------------------------------------------------------------------------------------

// The pointer's x at the last read at which it had moved.
extern std::int32_t last_mouse_x;

// ---- Shots
// ---------------------------------------------------------------------------------------

inline constexpr int shot_slots = 5;
// 1 while a slot holds a flying or exploding shot.
extern std::array<std::int32_t, shot_slots> shot_active;
// 0 while flying; 1-119 while exploding.
extern std::array<std::int32_t, shot_slots> shot_hit_timer;
// Top-left corner of each shot.
extern std::array<std::int32_t, shot_slots> shot_x;
extern std::array<std::int32_t, shot_slots> shot_y;

// ---- Steps
// ---------------------------------------------------------------------------------------

// Energy -1 and charge -2 (neither below 0); every 129 passes, title screen included.
void drain_gauges();
// Charge builds while fire is held; on every pass.
void build_charge();
// Reads the input, moves and draws the ship, alive or dying.
void update_player();
// The input step: steers the ship and sets the fire flag from the pass's input.
void read_input();
// Where the input step asked for the pointer to be put (under the ship, after a key or stick
// step): true once per asking, with its x.
bool take_pointer_request(std::int32_t& x);
// The end-of-game title, on drawn passes while all lives are lost.
void draw_game_over();
// Launches, moves and draws the shots.
void update_shots();
// Ship against enemies and bullets, empty energy, shots against enemies.
void check_collisions();

// ---- What other folders ask of the player
// --------------------------------------------------------

// The banner holds the energy full while it shows.
void refill_energy();
// The energy capsule: a full gauge and a fresh charge.
void catch_energy_capsule();
// The life capsule gives back a life, if one was lost.
void catch_life_capsule();
// F4 after the last life: six lives, no charge, no score, full energy.
void reset_player_for_new_game();
// The HUD has shown the score: above 9,000,000 it starts again from 0.
void wrap_score();
