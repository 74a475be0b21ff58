// Input scripts of the replay tool: one directive a line, "N field=value ...", meaning "from
// pass N on".
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A line "from pass N on". Keys and joystick are held as the game's input bits (InputKey and
// InputJoy of the pass input).
struct ScriptLine {
    std::int32_t pass = 0;
    std::optional<std::int32_t> mouse_x;
    std::optional<std::int32_t> mouse_b;
    std::optional<std::uint32_t> keys;
    std::optional<std::uint32_t> joy;
    // Timer ticks right after the pass: an event, not held.
    std::optional<std::int32_t> ticks;
};

struct Script {
    std::vector<ScriptLine> lines; // in file order, passes non-decreasing
    // A recording: some line has a ticks field, so the timer ticks come from the script alone.
    bool recording = false;
};

// Scripts are read whole before the first pass. A game recorded for an hour is a few MiB; the
// bound keeps a device or an endless file from being read for ever.
inline constexpr std::size_t script_file_limit = 64u << 20;
// File names echoed in messages are cut after this many characters.
inline constexpr std::size_t path_echo_limit = 200;

// Reads and parses the script file at `path`: a regular file of at most script_file_limit bytes.
// On failure returns false with a one-line message "PATH:LINE: ..." (line 0 for the file), the
// path made safe to echo.
bool read_script_file(const std::string& path, Script& script, std::string& error);

// Parses a script's text. On a malformed line returns false with a one-line message naming
// `name` (as given: the caller makes it safe to echo) and the line number.
bool parse_script(const std::string& text, const std::string& name, Script& script,
                  std::string& error);

// Text from a script or the command line made safe to echo in a message: bytes outside printable
// ASCII shown as \xNN (no escape sequence reaches the terminal), and cut after `limit` characters.
std::string echo_text(const std::string& text, std::size_t limit = 40);

// A plain decimal integer that fits in 32 bits: digits with an optional leading minus.
bool parse_plain_int(const std::string& text, std::int32_t& value);

// The comma list of a script's keys or joystick field for the given bits ("-" for none).
std::string key_list(std::uint32_t keys);
std::string joy_list(std::uint32_t joy);
