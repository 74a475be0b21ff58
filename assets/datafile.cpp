// Loading the data file: the password and checksum come from the setting file beside it, and a
// file that is damaged or not ours is refused before the library can trip over it.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

#include "assets/assets.h"
#include "assets/assets_local.h"
#include "assets/sha256.h"
#include "common/setting_file.h"
#include "platform/platform.h"

DATAFILE* game_data = nullptr;

namespace {

constexpr const char* data_file_name = "image1.dat";
constexpr const char* setting_file_name = "snoff.cfg";

// The data file the game ships is under 1 MiB; anything past 16 MiB is not one the game can use,
// and a bound keeps an endless file from being read for ever.
constexpr off_t data_file_limit = 16 << 20;

// Opens the data file for reading, but only a regular file of bounded size: a FIFO, a device or
// an endless file is refused before a byte of it is read. Returns the descriptor, or -1 with the
// reason.
int open_data_file(std::string& reason) {
    std::uint64_t size = 0;
    const int fd = open_regular_file(data_file_name, size, reason);
    if (fd < 0) {
        reason = std::string(data_file_name) + ": " + reason;
        return -1;
    }
    if (size <= static_cast<std::uint64_t>(data_file_limit))
        return fd;
    reason = std::string(data_file_name) + ": larger than " +
             std::to_string(data_file_limit >> 20) + " MiB";
    close(fd);
    return -1;
}

void report(const std::string& reason) {
    std::fprintf(stderr, "%s\n", reason.c_str());
}

} // namespace

// What start-up does with the data file, on the library with no display. The tune and the samples
// are not started here: the library cannot start a tune without a display (installing its timer
// there crashes: the no-display system has no locks to give it), and its silent sound driver
// never reads a sample. What its player and mixer will read is checked against the objects'
// sizes instead (has_expected_objects).
bool try_data_file() {
    DataSetting setting;
    std::string reason;
    if (!read_data_setting(setting_file_name, setting, reason))
        return false;
    const int fd = open_data_file(reason);
    if (fd < 0)
        return false;
    close(fd);
    if (!system_driver && install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
        return false;
    packfile_password(setting.password.c_str());
    game_data = load_datafile(data_file_name);
    if (!game_data || !has_expected_objects(game_data))
        return false;
    set_palette(static_cast<RGB*>(game_data[game_palette].dat));
    if (!cut_sprites())
        return false;
    BITMAP* page = create_bitmap(640, 480);
    if (!page)
        return false;
    // Every character the game could print, in its font.
    char text[2] = {0, 0};
    for (int c = 0x20; c < 0x7f; ++c) {
        text[0] = static_cast<char>(c);
        textout_ex(page, data_font(text_font), text, 320, 240, 1, -1);
    }
    return true;
}

void begin_data_trial() {
    platform_begin_data_trial(try_data_file);
}

void end_data_trial() {
    platform_end_data_trial();
}

bool load_game_data() {
    // Refused before the trial began: it is ended unused.
    const auto refuse = [](const std::string& reason) {
        report(reason);
        platform_end_data_trial();
        return false;
    };
    DataSetting setting;
    std::string reason;
    if (!read_data_setting(setting_file_name, setting, reason))
        return refuse(reason);
    const int fd = open_data_file(reason);
    if (fd < 0)
        return refuse(reason);
    // A checksum in the setting catches damage the loader would not notice (a changed pixel or a
    // flipped note) as well as damage that would crash it.
    const bool matches =
        setting.sha256.empty() || sha256_of_descriptor(fd, data_file_limit) == setting.sha256;
    close(fd);
    if (!matches)
        return refuse(std::string(data_file_name) + ": not the file whose checksum " +
                      setting_file_name + " names");
    if (!platform_data_trial_passes()) {
        report(std::string(data_file_name) + ": damaged or not a data file of this game");
        return false;
    }
    packfile_password(setting.password.c_str());
    DATAFILE* data = load_datafile(data_file_name);
    if (data && !has_expected_objects(data)) {
        unload_datafile(data);
        data = nullptr;
    }
    // Other files the library reads later (the MIDI patch set) are not encrypted.
    packfile_password(nullptr);
    if (!data)
        report(std::string(data_file_name) + ": damaged or not a data file of this game");
    game_data = data;
    return game_data != nullptr;
}

void unload_game_data() {
    if (game_data)
        unload_datafile(game_data);
    game_data = nullptr;
}
