// The game's text font: 8x10 cells, one ink colour, characters 32..126. Also used by the
// generator itself to write on its pictures.
#pragma once

#include <allegro.h>
#include <cstdint>
#include <string>

inline constexpr std::int32_t text_cell_w = 8;
inline constexpr std::int32_t text_cell_h = 10;

// True when pixel (x, y) of the cell of character c is ink.
bool text_ink(char c, std::int32_t x, std::int32_t y);

// Writes text in one colour; the background is left untouched.
void draw_text(BITMAP* bmp, const std::string& text, std::int32_t x, std::int32_t y,
               std::int32_t colour);

// The font as the library's grabber reads it: a grid of cells separated by colour 255, ink in
// one colour, the rest colour 0.
BITMAP* make_font_grid();
