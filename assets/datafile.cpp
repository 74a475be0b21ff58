// Loading the data file: the password and checksum come from the setting file beside it, and a
// file that is damaged or not ours is refused before the library can trip over it.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "assets/assets.h"
#include "assets/sha256.h"

DATAFILE* game_data = nullptr;

namespace {

constexpr const char* data_file_name = "image1.dat";
constexpr const char* setting_file_name = "snoff.cfg";

// Seconds a trial load may take before the file counts as unreadable.
constexpr unsigned trial_load_seconds = 20;

struct DataSetting {
    std::string password;
    std::string sha256; // empty when the setting names no checksum
};

DataSetting read_data_setting() {
    DataSetting setting;
    // Our own setting file, read without disturbing the library's configuration.
    push_config_state();
    set_config_file(setting_file_name);
    setting.password = get_config_string("data", "password", "");
    setting.sha256 = get_config_string("data", "sha256", "");
    pop_config_state();
    return setting;
}

bool is_bitmap_of_at_least(const DATAFILE& object, int w, int h) {
    if (object.type != DAT_BITMAP || !object.dat)
        return false;
    const BITMAP* bitmap = static_cast<const BITMAP*>(object.dat);
    return bitmap->w >= w && bitmap->h >= h;
}

bool is_sample(const DATAFILE& object) {
    return object.type == DAT_SAMPLE && object.dat;
}

// The game uses the objects by position without looking again, so everything it relies on is
// checked once here: 13 objects of the right kinds, the pictures big enough for the regions cut
// from them.
bool has_expected_objects(const DATAFILE* data) {
    int count = 0;
    while (count <= data_object_count && data[count].type != DAT_END)
        ++count;
    if (count < data_object_count)
        return false;
    return is_sample(data[explosion_sample]) &&
           is_bitmap_of_at_least(data[sprite_sheet_object], 640, 480) &&
           is_bitmap_of_at_least(data[strip_picture], 640, 105) &&
           is_sample(data[respawn_sample]) && is_sample(data[enemy_fire_sample]) &&
           is_sample(data[charge_full_sample]) && data[music].type == DAT_MIDI && data[music].dat &&
           data[game_palette].type == DAT_PALETTE && data[game_palette].dat &&
           is_bitmap_of_at_least(data[panic_picture_object], 640, 480) &&
           data[text_font].type == DAT_FONT && data[text_font].dat &&
           is_sample(data[shot_sample]) && is_sample(data[bonus_sample]) &&
           is_sample(data[wave_sample]);
}

// The library's loader is not safe on damaged files: some truncations and changed bytes make it
// crash or abort. So the file is first loaded in a throw-away child process; only a file that
// loads there, in time and with the expected objects, is handed to the library in the game.
bool loads_in_trial() {
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = fork();
    if (child < 0)
        return true; // no trial possible: fall back to the plain load
    if (child == 0) {
        // The library's crash handlers would shut its display down over the connection the child
        // shares with the game: a crash in here must stay in here.
        for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTERM, SIGINT, SIGQUIT})
            std::signal(sig, SIG_DFL);
        alarm(trial_load_seconds);
        DATAFILE* data = load_datafile(data_file_name);
        // _exit: the child must not run the library's exit handlers, which would close the
        // parent's display connection.
        _exit(data && has_expected_objects(data) ? 0 : 1);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return false;
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

bool load_game_data() {
    const DataSetting setting = read_data_setting();
    packfile_password(setting.password.c_str());

    // A checksum in the setting catches damage the loader would not notice (a changed pixel or a
    // flipped note) as well as damage that would crash it.
    if (!setting.sha256.empty() && sha256_of_file(data_file_name) != setting.sha256)
        return false;

    DATAFILE* data = nullptr;
    if (loads_in_trial()) {
        data = load_datafile(data_file_name);
        if (data && !has_expected_objects(data)) {
            unload_datafile(data);
            data = nullptr;
        }
    }
    // Other files the library reads later (the MIDI patch set) are not encrypted.
    packfile_password(nullptr);
    game_data = data;
    return game_data != nullptr;
}

void unload_game_data() {
    if (game_data)
        unload_datafile(game_data);
    game_data = nullptr;
}
