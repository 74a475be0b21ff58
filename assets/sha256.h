// SHA-256 of a file, to tell a damaged data file from the one the setting was written for.
#pragma once

#include <cstdint>
#include <string>

// Lower-case hex digest of what is left to read from the open file fd, or an empty string when it
// cannot be read or holds more than `limit` bytes.
std::string sha256_of_descriptor(int fd, std::uint64_t limit);
