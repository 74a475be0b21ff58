// The wave titles in the big font's glyph codes: row w is wave w's title, element 0 its length,
// then the codes (255 a word space). Rows are written as text and coded at compile time.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int banner_row_size = 20;
inline constexpr std::int32_t banner_space = 255;

// The big font's glyphs: A-Z are 0-25, 0-9 are 26-35, then . , ! ' - ? at 36-41.
constexpr std::int32_t glyph_code(char c) {
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= '0' && c <= '9')
        return 26 + (c - '0');
    switch (c) {
    case '.':
        return 36;
    case ',':
        return 37;
    case '!':
        return 38;
    case '\'':
        return 39;
    case '-':
        return 40;
    case '?':
        return 41;
    case ' ':
        return banner_space;
    default:
        throw "character missing from the big font"; // a compile error in a constant expression
    }
}

template <std::size_t N>
constexpr std::array<std::int32_t, banner_row_size> banner_row(const char (&title)[N]) {
    static_assert(N - 1 < banner_row_size, "a title holds at most 19 codes");
    std::array<std::int32_t, banner_row_size> row{};
    row[0] = static_cast<std::int32_t>(N - 1);
    for (std::size_t k = 0; k + 1 < N; ++k)
        row[k + 1] = glyph_code(title[k]);
    return row;
}

inline constexpr std::array<std::array<std::int32_t, banner_row_size>, 26> banner_text{{
    banner_row("WELCOME TO SNOFF !"), // 0
    banner_row("LEFT TO RIGHT"),      // 1
    banner_row("RAIN DOWN"),          // 2
    banner_row("SINE LINE"),          // 3
    banner_row("PENDULUM RUN"),       // 4
    banner_row("ORBIT DANCE!"),       // 5
    banner_row("BLOCK PARTY!"),       // 6
    banner_row("U-TURN ALLEY"),       // 7
    banner_row("SPIN SHOWER"),        // 8
    banner_row("MIRROR IMAGE"),       // 9
    banner_row("FOLLOW ME..."),       // 10
    banner_row("TWO-WAY LOOP"),       // 11
    banner_row("THE LOOP OF DOOM"),   // 12
    banner_row("DOUBLE DIP"),         // 13
    banner_row("LOW TIDE"),           // 14
    banner_row("CROSSROADS"),         // 15
    banner_row("SIDE TO SIDE!!"),     // 16
    banner_row("WINDING WAY"),        // 17
    banner_row("GRAND TOUR!"),        // 18
    banner_row("LAST LOOPS"),         // 19
    banner_row("SHAPESHIFT"),         // 20
    banner_row("HEAVY RAIN"),         // 21
    banner_row("WIDE BOMBERS"),       // 22
    banner_row("WING COMMAND"),       // 23
    banner_row("SIDEWINDER"),         // 24
    banner_row("FINAL DIVE"),         // 25
}};

// The title lengths every row must keep (the banner's timing and centring depend on them).
inline constexpr std::array<std::int32_t, 26> banner_lengths{{18, 13, 9,  9,  12, 12, 12, 12, 11,
                                                              12, 12, 12, 16, 10, 8,  10, 14, 11,
                                                              11, 10, 10, 10, 12, 12, 10, 10}};

constexpr bool banner_lengths_hold() {
    for (int w = 0; w < 26; ++w)
        if (banner_text[w][0] != banner_lengths[w])
            return false;
    return true;
}
static_assert(banner_lengths_hold(), "a wave title has the wrong length");
