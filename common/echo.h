// Text from outside (a script, the command line, the environment) made safe to show in a message.
#pragma once

#include <cstddef>
#include <string>

// A path in a message is cut only after this many characters.
inline constexpr std::size_t path_echo_limit = 200;

// Bytes outside printable ASCII, and the backslash, shown as \xNN (no escape sequence reaches the
// terminal), the text cut after `limit` characters.
std::string echo_text(const std::string& text, std::size_t limit = 40);

// A path as the system shows it, made safe as echo_text makes text: on Windows its backslashes
// are its separators and are shown as they are.
std::string echo_path(const std::string& path, std::size_t limit = path_echo_limit);
