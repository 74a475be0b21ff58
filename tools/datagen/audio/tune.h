// The game's looping tune as standard MIDI file bytes.
#pragma once

#include <cstdint>
#include <vector>

std::vector<std::uint8_t> make_tune();
