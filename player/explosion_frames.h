// Which explosion sprite shows when, for a shot that hit and for the ship's death sequence.
#pragma once

#include <array>
#include <cstdint>

struct TimedFrame {
    std::int32_t until; // shown while the timer is below this
    int sprite;
};

// An exploding shot, by its hit timer (2-119 once drawn); at 120 the slot is free.
// clang-format off
inline constexpr std::array<TimedFrame, 4> shot_explosion{{
    {30, 40}, {60, 41}, {90, 42}, {120, 43},
}};

// The death sequence, by death_timer (1-309); from 310 the ship re-forms.
inline constexpr std::array<TimedFrame, 6> death_explosion{{
    {30, 40}, {60, 41}, {90, 42}, {150, 43}, {180, 42}, {310, 41},
}};
// clang-format on

// The sprite a table shows at timer t, or 0 past its end.
template <std::size_t N>
constexpr int frame_at(const std::array<TimedFrame, N>& frames, std::int32_t t) {
    for (const TimedFrame& f : frames)
        if (t < f.until)
            return f.sprite;
    return 0;
}

static_assert(frame_at(death_explosion, 149) == 43 && frame_at(death_explosion, 150) == 42);
static_assert(frame_at(shot_explosion, 119) == 43 && frame_at(shot_explosion, 120) == 0);
