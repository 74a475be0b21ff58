// Replay scripts, read strictly (anything outside the format is an error with its line) and
// written back field by field.
#include "shell/recording.h"

#include <array>
#include <sstream>
#include <utility>

#include "common/setting_file.h"
#include "shell/pass.h"

namespace {

constexpr std::array<std::pair<const char*, std::uint32_t>, 9> key_names{{
    {"SPACE", input_key_space},
    {"LEFT", input_key_left},
    {"RIGHT", input_key_right},
    {"ESC", input_key_esc},
    {"F1", input_key_f1},
    {"F2", input_key_f2},
    {"F4", input_key_f4},
    {"F7", input_key_f7},
    {"F8", input_key_f8},
}};

constexpr std::array<std::pair<const char*, std::uint32_t>, 3> joy_names{{
    {"LEFT", input_joy_left},
    {"RIGHT", input_joy_right},
    {"FIRE", input_joy_fire},
}};

template <std::size_t N>
std::string name_list(std::uint32_t bits,
                      const std::array<std::pair<const char*, std::uint32_t>, N>& names) {
    std::string list;
    for (const auto& [name, bit] : names) {
        if (bits & bit)
            list += (list.empty() ? "" : ",") + std::string(name);
    }
    return list.empty() ? "-" : list;
}

template <std::size_t N>
bool parse_name_list(const std::string& text,
                     const std::array<std::pair<const char*, std::uint32_t>, N>& names,
                     std::uint32_t& bits) {
    bits = 0;
    if (text == "-")
        return true;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        bool known = false;
        for (const auto& [name, bit] : names) {
            if (item == name) {
                bits |= bit;
                known = true;
            }
        }
        if (!known) // also an empty item
            return false;
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string> split_blanks(const std::string& line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && is_blank(line[i]))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !is_blank(line[i]))
            ++i;
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Applies one field=value word to the line; false when malformed.
bool parse_field(const std::string& word, ScriptLine& line) {
    const std::size_t eq = word.find('=');
    if (eq == std::string::npos)
        return false;
    const std::string field = word.substr(0, eq);
    const std::string value = word.substr(eq + 1);
    std::int32_t number = 0;
    std::uint32_t bits = 0;
    if (field == "mouse_x" && parse_plain_int(value, number)) {
        line.mouse_x = number;
        return true;
    }
    if (field == "mouse_b" && parse_plain_int(value, number)) {
        line.mouse_b = number;
        return true;
    }
    if (field == "keys" && parse_name_list(value, key_names, bits)) {
        line.keys = bits;
        return true;
    }
    if (field == "joy" && parse_name_list(value, joy_names, bits)) {
        line.joy = bits;
        return true;
    }
    if (field == "ticks" && parse_plain_int(value, number) && number >= 0) {
        line.ticks = number;
        return true;
    }
    return false;
}

} // namespace

std::string echo_text(const std::string& text, std::size_t limit) {
    static const char hex[] = "0123456789abcdef";
    std::string shown;
    std::size_t count = 0;
    for (char c : text) {
        if (count++ == limit)
            return shown + "...";
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            shown += c;
        } else {
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 15];
        }
    }
    return shown;
}

bool parse_plain_int(const std::string& text, std::int32_t& value) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        i = 1;
    if (i == text.size())
        return false;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > 2147483648LL)
            return false;
    }
    const std::int64_t signed_value = negative ? -magnitude : magnitude;
    if (signed_value > 2147483647LL)
        return false;
    value = static_cast<std::int32_t>(signed_value);
    return true;
}

bool parse_script(const std::string& text, const std::string& name, Script& script,
                  std::string& error) {
    std::istringstream in(text);
    std::string raw;
    int line_number = 0;
    std::int32_t previous_pass = 1;
    while (std::getline(in, raw)) {
        ++line_number;
        const std::vector<std::string> words = split_blanks(raw);
        if (words.empty() || words[0][0] == '#')
            continue;
        const std::string where = name + ":" + std::to_string(line_number) + ": ";
        ScriptLine line;
        if (!parse_plain_int(words[0], line.pass) || line.pass < 1) {
            error = where + "a line must start with a pass number of 1 or more";
            return false;
        }
        if (line.pass < previous_pass) {
            error = where + "pass numbers must not decrease";
            return false;
        }
        if (words.size() < 2) {
            error = where + "a pass number needs at least one field=value";
            return false;
        }
        for (std::size_t w = 1; w < words.size(); ++w) {
            if (!parse_field(words[w], line)) {
                error = where + "malformed field '" + echo_text(words[w]) + "'";
                return false;
            }
        }
        previous_pass = line.pass;
        if (line.ticks)
            script.recording = true;
        script.lines.push_back(line);
    }
    return true;
}

std::string key_list(std::uint32_t keys) {
    return name_list(keys, key_names);
}

std::string joy_list(std::uint32_t joy) {
    return name_list(joy, joy_names);
}

bool read_script_file(const std::string& path, Script& script, std::string& error) {
    const std::string shown = echo_text(path, path_echo_limit);
    std::string text;
    std::string reason;
    if (!read_small_file(path, script_file_limit, text, reason)) {
        error = shown + ":0: cannot read the script: " + reason;
        return false;
    }
    return parse_script(text, shown, script, error);
}
