// Replay scripts, read strictly (anything outside the format is an error with its line) and
// written back field by field.
#include "shell/recording.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <utility>

#include "common/setting_file.h"
#include "common/system_io.h"
#include "shell/pass.h"

namespace {

// Turns replay script text into ScriptLine values and turns key and joystick bits back into names.
// Bytes pass from next_byte through next_words to ScriptReader::next, which checks the order of
// passes and repeated fields and leaves single words to parse_field. parse_script and
// read_script_file fill in where the script comes from, then have check_script read it through
// once, so a bad line shows up at loading. A Script with a descriptor is read from it in chunks;
// one without is read from its text.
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

// Names come out in table order, so equal bits give equal text: F1 and LEFT set give "LEFT,F1".
// Bits the table does not name are dropped, and an empty result becomes "-", which parse_name_list
// reads back as 0.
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

// Names may come in any order and a repeated one changes nothing, since bits are ORed. On false,
// bits may hold the names read so far, so callers use it only on true.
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
        // After a trailing comma start equals text.size(), which substr accepts: "LEFT," gives an
        // empty item on the next round and is refused.
        start = comma + 1;
    }
}

// A carriage return counts as a blank, so lines ending in CR LF read like those ending in LF.
bool is_blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

// The field named by a field=value word is on the line already.
bool given_before(const std::string& field, const ScriptLine& line) {
    return (field == "mouse_x" && line.mouse_x) || (field == "mouse_b" && line.mouse_b) ||
           (field == "keys" && line.keys) || (field == "joy" && line.joy) ||
           (field == "ticks" && line.ticks);
}

// Applies one field=value word to the line; false when malformed.
bool parse_field(const std::string& word, ScriptLine& line) {
    // Split at the first '=': a second one stays in the value, where neither number nor name list
    // accepts it. The line is changed only when the value has passed.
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

// Bytes read from a script file at a time.
constexpr std::size_t read_chunk = 64u << 10;
// Words of a line kept: the pass, one of each of the five fields, and one more, which is either a
// field given twice or malformed, so the first fault of any line is among them.
constexpr std::size_t words_kept = 7;

// Checks every line of the script, from its start: what a reader finds is kept in the script.
bool check_script(Script& script, std::string& error) {
    ScriptReader reader(script);
    ScriptLine line;
    while (reader.next(line)) {
        // Blank and comment lines are not counted, as next skips them. The count is added to what
        // the script holds, so checking needs a fresh Script.
        ++script.lines;
        script.last_pass = line.pass;
        if (line.ticks)
            script.recording = true;
    }
    // next returns false both at the end and on a fault; only the error text tells them apart.
    error = reader.error();
    return error.empty();
}

} // namespace

// Takes an optional minus and digits, with no plus sign, blanks or trailing text. value is left
// alone on false.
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
        // Checking after each digit keeps the 64-bit magnitude from overflowing on long input. The
        // bound is one above the largest int32 so that "-2147483648" gets through; "2147483648" is
        // refused below.
        if (magnitude > 2147483648LL)
            return false;
    }
    const std::int64_t signed_value = negative ? -magnitude : magnitude;
    if (signed_value > 2147483647LL)
        return false;
    value = static_cast<std::int32_t>(signed_value);
    return true;
}

// The Script owns its descriptor, so a file that fails check_script is closed here too.
Script::~Script() {
    if (fd >= 0)
        close(fd);
}

ScriptReader::ScriptReader(const Script& script) : script_(script) {
    if (script.fd >= 0)
        buffer_.resize(read_chunk);
    else
        filled_ = script.text.size(); // a text is read where it is
}

// Gives a byte as 0 to 255, or -1 when there is no more. The unsigned cast keeps byte 0xff from
// looking like -1.
int ScriptReader::next_byte() {
    // pread takes its own offset and leaves the descriptor's position alone, so one reader does
    // not disturb another. ended_ stops further reads once the end was met.
    if (at_ == filled_ && !ended_ && script_.fd >= 0) {
        ssize_t got = 0;
        do
            got = pread(script_.fd, buffer_.data(), buffer_.size(), static_cast<off_t>(offset_));
        while (got < 0 && errno == EINTR);
        // The bytes really read are counted, so a file that grows after read_script_file checked
        // its size is still held to the limit.
        if (got < 0)
            error_ = script_.name + ":0: cannot read the script: " + std::strerror(errno);
        else if (offset_ + static_cast<std::uint64_t>(got) > script_file_limit)
            error_ = script_.name + ":0: cannot read the script: larger than " +
                     std::to_string(script_file_limit) + " bytes";
        if (got > 0 && error_.empty()) {
            offset_ += static_cast<std::uint64_t>(got);
            filled_ = static_cast<std::size_t>(got);
            at_ = 0;
        }
    }
    if (at_ == filled_) {
        ended_ = true;
        return -1;
    }
    const char c = script_.fd >= 0 ? buffer_[at_] : script_.text[at_];
    ++at_;
    return static_cast<unsigned char>(c);
}

// False only when no byte is left: a last line without a newline still counts, and a final newline
// adds no empty line.
bool ScriptReader::next_words(std::vector<std::string>& words, std::vector<bool>& cut) {
    words.clear();
    cut.clear();
    int c = next_byte();
    if (c < 0)
        return false;
    bool in_word = false;
    bool skip_rest = false; // a comment, or words past those kept
    for (; c >= 0 && c != '\n'; c = next_byte()) {
        // The rest is still consumed up to the newline, so the next call starts on a new line.
        if (skip_rest)
            continue;
        if (is_blank(static_cast<char>(c))) {
            in_word = false;
            continue;
        }
        if (!in_word) {
            in_word = true;
            // '#' opens a comment only as the line's first character after blanks; in "5 #x" the
            // word "#x" is kept and later refused as a field.
            if ((words.empty() && c == '#') || words.size() == words_kept) {
                skip_rest = true;
                continue;
            }
            words.emplace_back();
            cut.push_back(false);
        }
        // Memory per word is bounded. The mark in cut keeps a shortened word from passing as a
        // valid one.
        if (words.back().size() < script_word_limit)
            words.back() += static_cast<char>(c);
        else
            cut.back() = true;
    }
    return true;
}

bool ScriptReader::next(ScriptLine& out) {
    std::vector<std::string> words;
    std::vector<bool> cut;
    while (error_.empty() && next_words(words, cut)) {
        // Blank and comment lines count here, so the number in an error is the line's place in the
        // file.
        ++line_number_;
        if (words.empty())
            continue;
        const std::string where = script_.name + ":" + std::to_string(line_number_) + ": ";
        ScriptLine line;
        if (cut[0] || !parse_plain_int(words[0], line.pass) || line.pass < 1) {
            error_ = where + "a line must start with a pass number of 1 or more";
            return false;
        }
        // Equal numbers pass: several lines may name the same pass.
        if (line.pass < previous_pass_) {
            error_ = where + "pass numbers must not decrease";
            return false;
        }
        if (words.size() < 2) {
            error_ = where + "a pass number needs at least one field=value";
            return false;
        }
        for (std::size_t w = 1; w < words.size(); ++w) {
            const std::size_t eq = words[w].find('=');
            const std::string field = words[w].substr(0, eq);
            // Tested before parsing, so in "5 keys=LEFT keys=BAD" the fault reported is the
            // repeated field, not the bad name.
            if (!cut[w] && eq != std::string::npos && given_before(field, line)) {
                error_ = where + "the field '" + field + "' is given twice";
                return false;
            }
            if (cut[w] || !parse_field(words[w], line)) {
                error_ = where + "malformed field '" + echo_text(words[w]) + "'";
                return false;
            }
        }
        previous_pass_ = line.pass;
        // out is written only once the whole line has passed.
        out = line;
        return true;
    }
    return false;
}

// The text counts only while script.fd is below 0; next_byte prefers a descriptor. An empty text
// passes with no lines.
bool parse_script(const std::string& text, const std::string& name, Script& script,
                  std::string& error) {
    script.text = text;
    script.name = name;
    return check_script(script, error);
}

std::string key_list(std::uint32_t keys) {
    return name_list(keys, key_names);
}

std::string joy_list(std::uint32_t joy) {
    return name_list(joy, joy_names);
}

bool read_script_file(const std::string& path, Script& script, std::string& error) {
    script.name = echo_path(path);
    std::uint64_t size = 0;
    std::string reason;
    const int fd = open_regular_file(path, size, reason);
    // Too large a file is closed here because the Script has not taken the descriptor yet.
    if (fd >= 0 && size > script_file_limit) {
        reason = "larger than " + std::to_string(script_file_limit) + " bytes";
        close(fd);
    } else if (fd >= 0) {
        script.fd = fd;
        return check_script(script, error);
    }
    error = script.name + ":0: cannot read the script: " + reason;
    return false;
}
