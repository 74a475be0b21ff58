// The strict reader of small settings files. The file is opened without blocking and checked to
// be a small regular file before a byte is read, so a FIFO, a device or an endless file is refused
// at once.
#include "common/setting_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "common/system_io.h"

namespace {

// Names echoed in a reason are cut to this many characters.
constexpr std::size_t echo_limit = 40;

// What a Windows editor (Notepad) adds to a file it saves: a UTF-8 byte-order mark before the
// first line, and a carriage return before each line feed. Both are read as if not there, so a
// setting edited on Windows means what it says; a CR or a mark anywhere else is still refused.
constexpr const char* byte_order_mark = "\xef\xbb\xbf";
constexpr std::size_t byte_order_mark_size = 3;

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

bool is_plain(char c) {
    return (c >= 0x20 && c <= 0x7e) || c == '\t' || c == '\n';
}

bool is_name(const std::string& text) {
    if (text.empty())
        return false;
    for (char c : text) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok)
            return false;
    }
    return true;
}

std::string trimmed(const std::string& text) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && is_blank(text[begin]))
        ++begin;
    while (end > begin && is_blank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

std::string cut(const std::string& text) {
    return text.size() <= echo_limit ? text : text.substr(0, echo_limit) + "...";
}

bool is_known_section(const std::vector<SettingKey>& keys, const std::string& section) {
    for (const SettingKey& key : keys)
        if (section == key.section)
            return true;
    return false;
}

// Index of the key, or keys.size() when the section has no such key.
std::size_t find_key(const std::vector<SettingKey>& keys, const std::string& section,
                     const std::string& name) {
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (section == keys[i].section && name == keys[i].name)
            return i;
    return keys.size();
}

} // namespace

int open_regular_file(const std::string& path, std::uint64_t& size, std::string& reason) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    const int fd = open(path.c_str(), O_RDONLY | O_BINARY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        reason = std::string("cannot open: ") + std::strerror(errno);
        return -1;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = "not a regular file";
        close(fd);
        return -1;
    }
    size = static_cast<std::uint64_t>(info.st_size);
    return fd;
}

bool read_small_file(const std::string& path, std::size_t limit, std::string& text,
                     std::string& reason) {
    text.clear();
    reason.clear();
    std::uint64_t size = 0;
    const int fd = open_regular_file(path, size, reason);
    if (fd < 0)
        return false;
    if (size > limit) {
        reason = "larger than " + std::to_string(limit) + " bytes";
        close(fd);
        return false;
    }
    // Room for the size it has and one byte more, growing up to one byte past the limit: a file
    // still growing while it is read is caught too.
    text.resize(static_cast<std::size_t>(size) + 1);
    std::size_t got = 0;
    while (reason.empty() && got < limit + 1) {
        if (got == text.size())
            text.resize(std::min(limit + 1, 2 * text.size()));
        const ssize_t n = read(fd, &text[got], text.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            reason = std::string("cannot read: ") + std::strerror(errno);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (reason.empty() && got > limit)
        reason = "larger than " + std::to_string(limit) + " bytes";
    text.resize(got);
    return reason.empty();
}

bool parse_setting_text(const std::string& text, const std::string& name,
                        const std::vector<SettingKey>& keys, SettingValues& values,
                        std::string& error) {
    values.assign(keys.size(), std::nullopt);
    std::string section;
    int line_number = 0;
    std::size_t start =
        text.compare(0, byte_order_mark_size, byte_order_mark) == 0 ? byte_order_mark_size : 0;
    while (start < text.size()) {
        ++line_number;
        std::size_t end = text.find('\n', start);
        std::size_t line_end = end;
        if (end == std::string::npos)
            end = line_end = text.size();
        else if (line_end > start && text[line_end - 1] == '\r')
            --line_end; // the CR of a CRLF line end
        const std::string raw = text.substr(start, line_end - start);
        start = end + 1;
        const std::string where = name + ":" + std::to_string(line_number) + ": ";
        for (char c : raw) {
            if (!is_plain(c)) {
                error = where + "a byte that is not printable ASCII";
                return false;
            }
        }
        const std::string line = trimmed(raw);
        if (line.empty() || line[0] == '#')
            continue;
        if (line.front() == '[' && line.back() == ']') {
            const std::string candidate = line.substr(1, line.size() - 2);
            if (!is_name(candidate) || !is_known_section(keys, candidate)) {
                error = where + "unknown section [" + cut(candidate) + "]";
                return false;
            }
            section = candidate;
            continue;
        }
        const std::size_t eq = line.find('=');
        const std::string key = eq == std::string::npos ? "" : trimmed(line.substr(0, eq));
        if (!is_name(key)) {
            error = where + "not a [section], a key = value, a # comment or a blank line";
            return false;
        }
        const std::size_t index = find_key(keys, section, key);
        if (index == keys.size()) {
            error = where + "unknown key '" + cut(key) + "'" +
                    (section.empty() ? std::string(" outside a section")
                                     : " in section [" + section + "]");
            return false;
        }
        if (values[index]) {
            error = where + "key '" + key + "' given twice";
            return false;
        }
        const std::string value = trimmed(line.substr(eq + 1));
        if (!keys[index].valid(value)) {
            error = where + "bad value for '" + key + "'";
            return false;
        }
        values[index] = value;
    }
    return true;
}

bool read_setting_file(const std::string& path, const std::vector<SettingKey>& keys,
                       SettingValues& values, std::string& error, std::size_t limit) {
    std::string text;
    std::string reason;
    if (!read_small_file(path, limit, text, reason)) {
        values.assign(keys.size(), std::nullopt);
        error = path + ":0: " + reason;
        return false;
    }
    return parse_setting_text(text, path, keys, values, error);
}
