// The pictures of the data file, each drawn by its own part of the generator.
#pragma once

#include <allegro.h>
#include <cstdint>

#include "paint.h"
#include "palette.h"

// Sprite sheet parts; each draws into its own regions of the sheet.
void draw_enemies(BITMAP* sheet);
void draw_player_things(BITMAP* sheet);
void draw_small_sprites(BITMAP* sheet);
void draw_big_enemies(BITMAP* sheet);
void draw_big_font(BITMAP* sheet);
void draw_hud(BITMAP* sheet);
void draw_floor_tile(BITMAP* sheet);

// The player's ship on a canvas of 32 * s pixels a side: the sprite at s = 1, the desktop and
// window icons at their own sizes (drawn there, not scaled up).
void draw_ship(Canvas& k, float s);

// Whole pictures, 8-bit, owned by the caller.
BITMAP* make_strip_picture();
BITMAP* make_panic_picture();

// A big-font glyph stroked into any box, for the logo: pen radius r, shaded in `hue`.
void draw_stroked_glyph(BITMAP* bmp, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                        std::int32_t glyph, float r, Hue hue, std::int32_t outline);
