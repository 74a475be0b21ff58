// Which big-font glyph draws which character: the banner texts are written in these codes.
#pragma once

#include <array>
#include <cstdint>

// Glyph code of a word space: nothing is drawn and the pen moves 10 pixels.
inline constexpr std::int32_t glyph_space = 255;
// Glyph code of the decorative star (19 wide); 42 is its left 17 columns and spells nothing.
inline constexpr std::int32_t glyph_star = 43;
// Code of characters the font cannot draw.
inline constexpr std::int32_t glyph_none = -1;

// Glyph code of each ASCII character, glyph_none where the font has no glyph. Letters of
// either case map to the same capital.
inline constexpr std::array<std::int32_t, 128> glyph_codes = [] {
    std::array<std::int32_t, 128> codes{};
    for (auto& code : codes)
        code = glyph_none;
    for (std::int32_t c = 'A'; c <= 'Z'; ++c) {
        codes[static_cast<std::size_t>(c)] = c - 'A';
        codes[static_cast<std::size_t>(c - 'A' + 'a')] = c - 'A';
    }
    for (std::int32_t c = '0'; c <= '9'; ++c)
        codes[static_cast<std::size_t>(c)] = 26 + c - '0';
    codes['.'] = 36;
    codes[','] = 37;
    codes['!'] = 38;
    codes['\''] = 39;
    codes['-'] = 40;
    codes['?'] = 41;
    codes['*'] = glyph_star;
    codes[' '] = glyph_space;
    return codes;
}();

// Glyph code of a character.
constexpr std::int32_t glyph_code(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 128 ? glyph_codes[u] : glyph_none;
}

static_assert(glyph_code('A') == 0 && glyph_code('Z') == 25);
static_assert(glyph_code('0') == 26 && glyph_code('9') == 35);
static_assert(glyph_code(',') == 37 && glyph_code('?') == 41);
static_assert(glyph_code(' ') == glyph_space);
