// Text from outside made safe to show in a message.
#include "common/echo.h"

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
