// Text from outside made safe to show in a message.
#include "common/echo.h"

#include <cstdint>

namespace {

// The length of the UTF-8 sequence at `at` when it is a printable character past ASCII (no
// control character, no surrogate, no overlong form), else 0.
std::size_t printable_utf8_at(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned lead = byte(at);
    const std::size_t length = lead >= 0xf0 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 ? 2 : 0;
    if (length == 0 || lead > 0xf4 || at + length > text.size())
        return 0;
    std::uint32_t point = lead & (0x7fu >> length);
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xc0) != 0x80)
            return 0;
        point = (point << 6) | (byte(at + i) & 0x3fu);
    }
    constexpr std::uint32_t least[] = {0, 0, 0xa0, 0x800, 0x10000};
    if (point < least[length] || point > 0x10ffff || (point >= 0xd800 && point < 0xe000))
        return 0;
    return length;
}

// `as_path` on Windows: backslashes and UTF-8 characters shown as they are.
std::string echo(const std::string& text, std::size_t limit, bool as_path) {
    static const char hex[] = "0123456789abcdef";
    std::string shown;
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (count++ == limit)
            return shown + "...";
        const auto byte = static_cast<unsigned char>(c);
        const std::size_t character = as_path ? printable_utf8_at(text, i) : 0;
        if (character > 0) {
            shown.append(text, i, character);
            i += character - 1;
        } else if (byte >= 0x20 && byte < 0x7f && (byte != '\\' || as_path)) {
            shown += c;
        } else {
            shown += "\\x";
            shown += hex[byte >> 4];
            shown += hex[byte & 15];
        }
    }
    return shown;
}

} // namespace

std::string echo_text(const std::string& text, std::size_t limit) {
    return echo(text, limit, false);
}

std::string echo_path(const std::string& path, std::size_t limit) {
#ifdef _WIN32
    return echo(path, limit, true);
#else
    return echo(path, limit, false);
#endif
}
