// Where the art goes on the sprite sheet: the cut regions the game copies into its sprite table
// and the pictures it draws straight from the sheet.
#pragma once

#include <cstdint>

struct Spot {
    std::int32_t x, y;
};

inline constexpr std::int32_t sheet_w = 640;
inline constexpr std::int32_t sheet_h = 480;

// Top-left corner of sprite entries 0..59.
constexpr Spot entry_spot(std::int32_t i) {
    if (i < 20)
        return {32 * i, 0};
    if (i < 40)
        return {32 * (i - 20), 32};
    if (i < 44)
        return {32 * (i - 40), 160};
    if (i < 48) // wave mark, bullet, two spare
        return {16 * ((i - 44) % 2), 128 + 16 * ((i - 44) / 2)};
    if (i < 56) // small enemies
        return {64 + 16 * ((i - 48) % 4), 128 + 16 * ((i - 48) / 4)};
    return {32 + 16 * ((i - 56) % 2), 128 + 16 * ((i - 56) / 2)}; // star sprites
}

inline constexpr Spot wide_enemy_a{352, 32}; // entry 226, 64x32
inline constexpr Spot wide_enemy_b{448, 32}; // entry 227, 64x32
inline constexpr Spot large_enemy{512, 32};  // entry 229, 64x64
inline constexpr Spot side_crosser{256, 64}; // entries 245..248, 32x32 side by side

// Entries 230..244: 64x64 frames, five to a row.
constexpr Spot anim_spot(std::int32_t frame) {
    return {320 + 64 * (frame % 5), 288 + 64 * (frame / 5)};
}

inline constexpr Spot hud_left{320, 160};  // 320x61, drawn at (0, 0)
inline constexpr Spot hud_right{320, 224}; // 320x61, drawn at (320, 0)
inline constexpr std::int32_t hud_w = 320;
inline constexpr std::int32_t hud_h = 61;
inline constexpr Spot gauge_cover{490, 180}; // 65x12, inside the left half
inline constexpr std::int32_t gauge_cover_w = 65;
inline constexpr std::int32_t gauge_cover_h = 12;
inline constexpr Spot centre_picture{0, 96}; // 160x32, drawn at centre_picture_at
inline constexpr Spot centre_picture_at{240, 14};
inline constexpr Spot floor_tile{0, 192}; // 32x32

struct GlyphBox {
    std::int32_t x, y, w, h;
};

// Big-font glyph k sits in box k; 42 is the left part of 43.
// clang-format off
inline constexpr GlyphBox glyph_boxes[44] = {
    {0, 331, 20, 21},   {23, 331, 17, 21},  {41, 331, 18, 21},  {60, 331, 18, 21},   // A B C D
    {80, 331, 17, 21},  {98, 331, 17, 21},  {117, 331, 19, 21}, {136, 331, 18, 21},  // E F G H
    {2, 357, 6, 21},    {9, 357, 18, 21},   {28, 357, 18, 21},  {47, 357, 18, 21},   // I J K L
    {66, 357, 31, 21},  {113, 357, 21, 21}, {135, 357, 21, 21}, {13, 381, 17, 21},   // M N O P
    {31, 381, 21, 21},  {54, 381, 17, 21},  {73, 381, 18, 21},  {91, 381, 14, 21},   // Q R S T
    {106, 381, 18, 21}, {125, 381, 20, 21}, {15, 405, 31, 21},  {47, 405, 20, 21},   // U V W X
    {67, 405, 21, 21},  {88, 405, 19, 21},  {108, 405, 21, 21}, {15, 429, 9, 21},    // Y Z 0 1
    {25, 429, 19, 21},  {46, 429, 17, 21},  {65, 429, 16, 21},  {83, 429, 18, 21},   // 2 3 4 5
    {101, 429, 19, 21}, {120, 429, 18, 21}, {4, 455, 18, 21},   {23, 455, 18, 21},   // 6 7 8 9
    {42, 455, 6, 21},   {48, 455, 7, 24},   {58, 455, 6, 21},   {65, 455, 6, 21},    // . , ! '
    {74, 455, 14, 21},  {94, 455, 21, 21},  {117, 455, 17, 21}, {117, 455, 19, 21},  // - ? star
};
// clang-format on
