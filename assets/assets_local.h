// What the data file's loading and its checks share inside assets/.
#pragma once

#include <allegro.h>
#include <string>

// ---- The data file's setting, written by the build beside the data file
struct DataSetting {
    std::string password;
    std::string sha256; // in lower case; empty when the setting names no checksum
};

// Reads the setting at path with the strict settings reader: "[data]", "password = ..." (1 to 64
// characters) and optionally "sha256 = ..." (64 hex digits), nothing else. On any other file
// returns false with a one-line reason "PATH:LINE: ...".
bool read_data_setting(const std::string& path, DataSetting& setting, std::string& reason);

// ---- The loaded data file
// True when the loaded data file holds the 13 objects the game uses by position, of the right
// kinds, big enough for what is cut from them, and each consistent with the size it had in the
// file, so that nothing the library later does with them reads past their memory.
bool has_expected_objects(const DATAFILE* data);

// The library's loader is not safe on damaged files (some truncations and changed bytes make it
// crash or abort), nor are its player and mixer on some files it loads. So everything start-up
// does with the data file is first done apart from the game (in a throw-away process where the
// system has one; the platform layer runs it), and only a file that comes through there, in time,
// is handed to the library in the game. This is what the trial does, the same everywhere: true
// when all of it went through, on the library with no display.
bool try_data_file();
