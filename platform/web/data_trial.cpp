// The data file's trial in the browser. A page has no processes to try the data file apart from the
// game, so a crash in the library's loader could not be kept away from it. Instead only the very
// file the build made and tested is loaded: the setting beside it must name the file's checksum
// (the build always writes one), and load_game_data has compared the file with it before it asks
// here. The objects are then checked as everywhere (has_expected_objects).
#include <string>
#include <vector>

#include "common/setting_file.h"
#include "platform/platform.h"

namespace {

bool any_value(const std::string& value) {
    return !value.empty();
}

} // namespace

void platform_begin_data_trial(bool (*)()) {}

void platform_end_data_trial() {}

bool platform_data_trial_passes() {
    const std::vector<SettingKey> keys = {{"data", "password", any_value},
                                          {"data", "sha256", any_value}};
    SettingValues values;
    std::string reason;
    return read_setting_file("snoff.cfg", keys, values, reason) && values[1].has_value();
}
