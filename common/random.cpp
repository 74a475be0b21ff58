// The game's one random generator. Every draw of the game comes from here, in a fixed order, so
// a run replays the same sequence every time.
#include "common/common.h"

// Generator state: starts at 1 and is never reseeded.
static std::uint32_t random_seed = 1;

std::int32_t random_draw() {
    random_seed = random_seed * 214013u + 2531011u;
    return static_cast<std::int32_t>((random_seed >> 16) & 32767u);
}

std::uint32_t random_state() {
    return random_seed;
}
