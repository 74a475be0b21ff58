// Input scripts of the replay tool: one directive a line, "N field=value ...", meaning "from
// pass N on".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Bits of the keys and joystick inputs a script can hold.
enum ScriptKey : std::uint32_t {
    script_key_space = 1u << 0,
    script_key_left = 1u << 1,
    script_key_right = 1u << 2,
    script_key_esc = 1u << 3,
    script_key_f1 = 1u << 4,
    script_key_f2 = 1u << 5,
    script_key_f4 = 1u << 6,
    script_key_f7 = 1u << 7,
    script_key_f8 = 1u << 8,
};
enum ScriptJoy : std::uint32_t {
    script_joy_left = 1u << 0,
    script_joy_right = 1u << 1,
    script_joy_fire = 1u << 2,
};

struct ScriptLine {
    std::int32_t pass = 0;
    std::optional<std::int32_t> mouse_x;
    std::optional<std::int32_t> mouse_b;
    std::optional<std::uint32_t> keys;
    std::optional<std::uint32_t> joy;
};

struct Script {
    std::vector<ScriptLine> lines; // in file order, passes non-decreasing
};

// Parses a script's text. On a malformed line returns false with a one-line message naming
// `name` (as given: the caller makes it safe to echo) and the line number.
bool parse_script(const std::string& text, const std::string& name, Script& script,
                  std::string& error);

// Text from a script or the command line made safe to echo in a message: bytes outside printable
// ASCII shown as \xNN (no escape sequence reaches the terminal), and cut after `limit` characters.
std::string echo_text(const std::string& text, std::size_t limit = 40);

// A plain decimal integer that fits in 32 bits: digits with an optional leading minus.
bool parse_plain_int(const std::string& text, std::int32_t& value);
