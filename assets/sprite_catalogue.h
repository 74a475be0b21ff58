// Where each sprite is cut from the sprite sheet. Rows cut `count` entries of one size, stepping
// right by `step_x`; the glyph table gives each big-font glyph its own corner and size.
#pragma once

#include <array>
#include <cstdint>

struct SpriteRun {
    std::int32_t first; // first sprite number
    std::int32_t count; // entries in the run
    std::int32_t w, h;  // size of each entry
    std::int32_t src_x; // source corner of the first entry
    std::int32_t src_y;
    std::int32_t step_x; // source x step between entries
};

// clang-format off
inline constexpr std::array<SpriteRun, 17> sprite_runs{{
    {0,   20, 32, 32, 0,   0,   32}, // enemies, ship (12), energy capsule (13)
    {20,  20, 32, 32, 0,   32,  32}, // enemies, shot (26), life capsule (30)
    {40,   4, 32, 32, 0,   160, 32}, // explosion frames
    {44,   2, 16, 16, 0,   128, 16}, // wave mark, enemy bullet
    {46,   2, 16, 16, 0,   144, 16}, // unused pair
    {48,   4, 16, 16, 64,  128, 16}, // small enemies
    {52,   4, 16, 16, 64,  144, 16}, // small enemies
    {56,   2, 16, 16, 32,  128, 16}, // star sprites
    {58,   2, 16, 16, 32,  144, 16}, // star sprites
    {226,  1, 64, 32, 352, 32,  0},  // wide enemy
    {227,  1, 64, 32, 448, 32,  0},  // wide enemy
    {228,  1, 32, 32, 416, 32,  0},  // path enemy, the same square as entry 33
    {229,  1, 64, 64, 512, 32,  0},  // large enemy
    {230,  5, 64, 64, 320, 288, 64}, // animation frames 0-4
    {235,  5, 64, 64, 320, 352, 64}, // animation frames 5-9
    {240,  5, 64, 64, 320, 416, 64}, // animation frames 10-14
    {245,  4, 32, 32, 256, 64,  32}, // side crossers
}};
// clang-format on

struct GlyphRegion {
    std::int32_t src_x, src_y;
    std::int32_t w, h;
};

// The 44 glyphs of the big font; glyph k becomes sprite 250 + k. Glyphs 42 and 43 share a corner.
// clang-format off
inline constexpr std::array<GlyphRegion, 44> glyph_regions{{
    {0, 331, 20, 21},   {23, 331, 17, 21},  {41, 331, 18, 21},  {60, 331, 18, 21},   // 0
    {80, 331, 17, 21},  {98, 331, 17, 21},  {117, 331, 19, 21}, {136, 331, 18, 21},  // 4
    {2, 357, 6, 21},    {9, 357, 18, 21},   {28, 357, 18, 21},  {47, 357, 18, 21},   // 8
    {66, 357, 31, 21},  {113, 357, 21, 21}, {135, 357, 21, 21}, {13, 381, 17, 21},   // 12
    {31, 381, 21, 21},  {54, 381, 17, 21},  {73, 381, 18, 21},  {91, 381, 14, 21},   // 16
    {106, 381, 18, 21}, {125, 381, 20, 21}, {15, 405, 31, 21},  {47, 405, 20, 21},   // 20
    {67, 405, 21, 21},  {88, 405, 19, 21},  {108, 405, 21, 21}, {15, 429, 9, 21},    // 24
    {25, 429, 19, 21},  {46, 429, 17, 21},  {65, 429, 16, 21},  {83, 429, 18, 21},   // 28
    {101, 429, 19, 21}, {120, 429, 18, 21}, {4, 455, 18, 21},   {23, 455, 18, 21},   // 32
    {42, 455, 6, 21},   {48, 455, 7, 24},   {58, 455, 6, 21},   {65, 455, 6, 21},    // 36
    {74, 455, 14, 21},  {94, 455, 21, 21},  {117, 455, 17, 21}, {117, 455, 19, 21},  // 40
}};
// clang-format on
