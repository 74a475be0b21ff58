// The data file and the sprites cut from its sprite sheet: what every other folder draws and
// plays.
#pragma once

#include <allegro.h>
#include <array>
#include <cstdint>

// ---- Data file objects, by position ------------------------------------------------------------

inline constexpr int explosion_sample = 0;
inline constexpr int sprite_sheet_object = 1;
inline constexpr int strip_picture = 2;
inline constexpr int respawn_sample = 3;
inline constexpr int enemy_fire_sample = 4;
inline constexpr int charge_full_sample = 5;
inline constexpr int music = 6;
inline constexpr int game_palette = 7;
inline constexpr int panic_picture_object = 8;
inline constexpr int text_font = 9;
inline constexpr int shot_sample = 10;
inline constexpr int bonus_sample = 11;
inline constexpr int wave_sample = 12;
inline constexpr int data_object_count = 13;

// Every sample starts at this volume, centred, at its own pitch, unlooped.
inline constexpr int sound_volume = 180;

// The loaded data file; its objects are used by position for the whole run.
extern DATAFILE* game_data;
// Object 1, latched after loading: every sprite, the HUD pieces and the floor tile come from it.
extern BITMAP* sprite_sheet;
// Object 8, latched after loading: the panic screen.
extern BITMAP* panic_picture;

// Sprite table, by sprite number; 127 entries are filled at start-up, the rest stay null.
inline constexpr int sprite_count = 300;
extern std::array<BITMAP*, sprite_count> sprites;

// ---- Big font
// ------------------------------------------------------------------------------------

inline constexpr int glyph_count = 44;
inline constexpr int first_glyph_sprite = 250;

// What the banner needs to know of a glyph; recorded when the glyph is cut.
struct Glyph {
    std::int32_t glyph_advance; // sprite width + 1, in pixels
};
extern std::array<Glyph, glyph_count> glyphs;

// ---- Steps -------------------------------------------------------------------------------------

// Readies the trial of the data file, apart from the game, before the game loads it. Called first
// thing in start-up, while the program is still one thread; the trial waits until load_game_data
// asks.
void begin_data_trial();
// Ends a trial that was never asked to begin (a start-up that stopped before the data file), and
// waits for its process to go.
void end_data_trial();

// Loads "image1.dat" with the password of the setting file "snoff.cfg" beside it into
// `game_data`. False, after one line on stderr saying why, when the setting is not one the game
// writes, or the data file is missing, not a regular file of at most 16 MiB, not the one the
// setting's checksum names, does not match the password, does not hold the 13 expected objects or
// fails the trial load.
bool load_game_data();
// Frees the data file at shutdown.
void unload_game_data();

// Latches the sprite sheet and the panic picture out of the loaded data file, cuts the 127 sprite
// regions of the sprite sheet into `sprites` and records the glyph advances. False when a
// sprite's bitmap could not be made.
bool cut_sprites();
// Destroys every sprite made, in sprite order, at shutdown.
void destroy_sprites();

// Object i of the data file, as the kind the game uses it as.
inline BITMAP* data_bitmap(int i) {
    return static_cast<BITMAP*>(game_data[i].dat);
}
inline SAMPLE* data_sample(int i) {
    return static_cast<SAMPLE*>(game_data[i].dat);
}
inline FONT* data_font(int i) {
    return static_cast<FONT*>(game_data[i].dat);
}

// Starts sample object i at the common volume and counts the start.
void start_sample(int i);

// How many times sample object i has been started since start-up.
std::int32_t sample_starts(int i);
