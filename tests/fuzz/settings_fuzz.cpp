// Fuzzes the strict reader of small settings files (common/setting_file.cpp) through the game's
// two settings: the data file's (snoff.cfg: read_data_setting, its keys and checks) and the
// remembered display choice (display.cfg: read_display_setting), each on a file holding the
// bytes, and the reader itself on the bytes as a text with keys in and outside sections.
#include <optional>
#include <string>
#include <vector>

#include "assets/assets_local.h"
#include "common/setting_file.h"
#include "platform/display.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const std::string byte_order_mark = "\xef\xbb\xbf";

bool any_value(const std::string&) {
    return true;
}

const std::vector<SettingKey> keys = {
    {"", "version", any_value},
    {"data", "password", any_value},
    {"data", "sha256", any_value},
    {"display", "mode", any_value},
};

// The text a Windows editor's file stands for: its leading byte-order mark dropped, and each
// carriage return right before a line feed.
std::string without_windows_line_ends(const std::string& text) {
    std::string plain = text.rfind(byte_order_mark, 0) == 0 ? text.substr(3) : text;
    for (std::size_t at = plain.find("\r\n"); at != std::string::npos; at = plain.find("\r\n", at))
        plain.erase(at, 1);
    return plain;
}

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

// What the reader promises of any text: one line naming the place of a refusal; a text taken is
// printable ASCII once a Windows editor's additions are left out; and a text reads exactly as that
// plain text does, refusals and their lines included, unless it holds a carriage return or a mark
// the reader must refuse.
void check_text(const std::string& text) {
    SettingValues values;
    std::string error;
    const bool taken = parse_setting_text(text, "s.cfg", keys, values, error);
    require(values.size() == keys.size(), "a value slot for every key");
    if (!taken)
        require(error.rfind("s.cfg:", 0) == 0 && printable_or_tab(error),
                "a refusal is one printable line naming its place", error);
    const std::string plain = without_windows_line_ends(text);
    if (plain.find('\r') != std::string::npos || plain.rfind(byte_order_mark, 0) == 0) {
        require(!taken, "a lone carriage return or a second mark is refused");
        return;
    }
    SettingValues plain_values;
    std::string plain_error;
    const bool plain_taken = parse_setting_text(plain, "s.cfg", keys, plain_values, plain_error);
    require(taken == plain_taken && values == plain_values && error == plain_error,
            "a Windows editor's file reads as its plain text", error + " | " + plain_error);
    if (!taken)
        return;
    for (char c : plain)
        require((c >= 0x20 && c <= 0x7e) || c == '\t' || c == '\n', "only printable text taken");
    for (const std::optional<std::string>& value : values)
        require(!value || value->empty() || (!is_blank(value->front()) && !is_blank(value->back())),
                "values come without the blanks around them", value.value_or(""));
}

// The data file's setting: a password of 1 to 64 characters and a checksum of 64 lower-case hex
// digits or none, or a refusal naming the file.
void check_data_setting(const std::string& path, std::size_t size) {
    DataSetting setting;
    std::string reason;
    if (!read_data_setting(path, setting, reason)) {
        require(reason.rfind(path + ":", 0) == 0 && printable_or_tab(reason),
                "a refused data setting names the file in one printable line", reason);
        if (size > setting_file_limit)
            require(reason == path + ":0: larger than 4096 bytes", "a big file is refused unread",
                    reason);
        return;
    }
    require(size <= setting_file_limit, "nothing past the limit is taken");
    require(!setting.password.empty() && setting.password.size() <= 64 &&
                printable_or_tab(setting.password),
            "a password of 1 to 64 printable characters or tabs", setting.password);
    require(setting.sha256.empty() ||
                (setting.sha256.size() == 64 &&
                 setting.sha256.find_first_not_of("0123456789abcdef") == std::string::npos),
            "a checksum of 64 lower-case hex digits", setting.sha256);
}

// The display choice: window, fullscreen or none, or a refusal naming the file.
void check_display_setting(const std::string& path) {
    std::optional<DisplayMode> mode = DisplayMode::fullscreen;
    std::string error;
    if (!read_display_setting(path, mode, error)) {
        require(!mode, "no choice from a refused file");
        require(error.rfind(path + ":", 0) == 0 && printable_or_tab(error),
                "a refused display choice names the file in one printable line", error);
    }
}

} // namespace

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = input_text(data, size);
    check_text(text);
    const std::string data_path = scratch_path("snoff.cfg");
    write_scratch(data_path, text);
    check_data_setting(data_path, size);
    const std::string display_path = scratch_path("display.cfg");
    write_scratch(display_path, text);
    check_display_setting(display_path);
    return 0;
}
