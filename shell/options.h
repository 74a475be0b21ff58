// The game's command line: what a player can ask of the program around the game itself (its
// version, help, where its data is, how its page reaches the screen, recordings). Play itself
// takes no settings from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

struct GameOptions {
    bool help = false;
    bool version = false;
    // The folder of image1.dat and its setting; empty keeps the working directory.
    std::string data_dir;
    // Files of a recorded game; empty when not asked for.
    std::string record_file;   // the inputs and timer ticks, written as a replay script
    std::string trace_file;    // the state after every pass
    std::string playback_file; // a recording whose inputs replace the devices
    // --record and --trace may replace files that exist.
    bool force = false;
    DisplayOptions display;
};

// What parsing the command line decided.
struct OptionsResult {
    // 0 to go on; otherwise the status the program ends with.
    int exit_status = 0;
    // The one-line error for bad usage, for the caller to write to stderr; else empty.
    std::string error;
};

// Parses argv[1..]; `--name=value` is taken as well as `--name value`.
OptionsResult parse_game_options(const std::vector<std::string>& args, GameOptions& options);

// The text of --help and of --version.
std::string game_usage_text();
std::string game_version_text();
