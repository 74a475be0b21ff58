// Small settings files of "key = value" lines, read strictly: a file the game did not expect is
// refused whole, with the line at fault, instead of being half understood.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A key the file may hold: its section ("" for keys before any [section] line), its name, and
// whether a value is good for it.
struct SettingKey {
    const char* section;
    const char* name;
    bool (*valid)(const std::string& value);
};

// Files larger than this are refused unread; a settings file of ours is a few lines.
inline constexpr std::size_t setting_file_limit = 4096;

// The values found, one per key in the caller's order; empty for a key the file does not hold.
using SettingValues = std::vector<std::optional<std::string>>;

// Reads the settings file at path. The file must be a regular file of at most `limit` bytes, of
// printable ASCII, tabs and line feeds only, every line blank, a # comment, a [section] or
// "key = value" with a known key in its section, each key at most once, each value accepted by
// its key's check (blanks around the key and the value are not part of them). What a Windows
// editor adds is read as if not there: a UTF-8 byte-order mark at the very start, and a carriage
// return right before a line feed (any other CR, or a mark anywhere else, is refused). On any
// other file returns false with a one-line reason "PATH:LINE: ..." (line 0 for the file as a
// whole).
bool read_setting_file(const std::string& path, const std::vector<SettingKey>& keys,
                       SettingValues& values, std::string& error,
                       std::size_t limit = setting_file_limit);

// Opens the file at path for reading, but only a regular file: it is opened without blocking and
// examined before a byte is read, so a FIFO, a device or a directory is refused at once. Returns
// the descriptor and the file's size, or -1 with the reason ("not a regular file", ...).
int open_regular_file(const std::string& path, std::uint64_t& size, std::string& reason);

// Reads the whole file at path into text, but only a regular file of at most `limit` bytes: it is
// opened without blocking and examined before a byte is read, so a FIFO, a device or a directory
// is refused at once, and a file that grows past the limit while it is read is refused too. On
// failure returns false with the reason ("not a regular file", "larger than N bytes", ...).
bool read_small_file(const std::string& path, std::size_t limit, std::string& text,
                     std::string& reason);

// The same rules on text already read; `name` stands for the path in the reason.
bool parse_setting_text(const std::string& text, const std::string& name,
                        const std::vector<SettingKey>& keys, SettingValues& values,
                        std::string& error);
