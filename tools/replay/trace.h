// The replay tool's trace line: the game's state after a pass, with hashes of the big tables.
#pragma once

#include <cstdint>
#include <string>

// One trace line (without the newline) for the state after pass `pass`.
std::string trace_line(std::int64_t pass);

// FNV-1a over signed 32-bit values fed as 4 little-endian bytes each.
class Fnv1a {
  public:
    void add(std::int32_t value);
    std::uint32_t value() const {
        return hash_;
    }

  private:
    std::uint32_t hash_ = 2166136261u;
};
