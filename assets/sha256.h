// SHA-256 of a file, to tell a damaged data file from the one the setting was written for.
#pragma once

#include <string>

// Lower-case hex digest of the file at path, or an empty string when it cannot be read.
std::string sha256_of_file(const char* path);
