// snoff-icon DATAFILE SIZE OUT.png: the desktop icon, the player's ship cut from the data file's
// sprite sheet, scaled up without smoothing to keep its pixels, see-through where the sprite is.
// The password comes from snoff.cfg beside the data file.
#include <allegro.h>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <loadpng.h>
#include <string>

#include "assets/assets.h"
#include "assets/sprite_catalogue.h"
#include "player/player.h"

namespace {

// The run of the sprite sheet that holds sprite s.
constexpr const SpriteRun& run_of(std::int32_t s) {
    std::size_t i = 0;
    while (s < sprite_runs[i].first || s >= sprite_runs[i].first + sprite_runs[i].count)
        ++i;
    return sprite_runs[i];
}

// The ship's square on the sheet, where the game cuts it from.
constexpr const SpriteRun& ship_run = run_of(ship_sprite);
constexpr int ship_x = ship_run.src_x + (ship_sprite - ship_run.first) * ship_run.step_x;
constexpr int ship_y = ship_run.src_y;
constexpr int ship_size = ship_run.w;
static_assert(ship_run.w == ship_run.h, "the icon is square");

std::string setting_beside(const std::string& data_file) {
    const std::size_t slash = data_file.find_last_of('/');
    return (slash == std::string::npos ? std::string() : data_file.substr(0, slash + 1)) +
           "snoff.cfg";
}

// The 6-bit palette values widened to 8 bits, as the game's screen shows them.
int widen(int v) {
    return (v << 2) | (v >> 4);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: snoff-icon DATAFILE SIZE OUT.png\n");
        return 2;
    }
    const std::string data_file = argv[1];
    const int size = std::atoi(argv[2]);
    if (size < ship_size || size % ship_size != 0) {
        std::fprintf(stderr, "snoff-icon: SIZE must be a multiple of %d\n", ship_size);
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
        return 1;
    push_config_state();
    set_config_file(setting_beside(data_file).c_str());
    const std::string password = get_config_string("data", "password", "");
    pop_config_state();
    packfile_password(password.c_str());
    DATAFILE* data = load_datafile(data_file.c_str());
    packfile_password(nullptr);
    int objects = 0;
    while (data && data[objects].type != DAT_END)
        ++objects;
    if (objects < data_object_count || data[sprite_sheet_object].type != DAT_BITMAP ||
        data[game_palette].type != DAT_PALETTE) {
        std::fprintf(stderr, "snoff-icon: cannot read the sprite sheet of %s\n", argv[1]);
        return 1;
    }
    BITMAP* sheet = static_cast<BITMAP*>(data[sprite_sheet_object].dat);
    const RGB* palette = static_cast<const RGB*>(data[game_palette].dat);

    const int scale = size / ship_size;
    BITMAP* icon = create_bitmap_ex(32, size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int c = getpixel(sheet, ship_x + x / scale, ship_y + y / scale);
            // Colour 0 is the sprite's see-through colour.
            const int pixel = c == 0 ? makeacol32(0, 0, 0, 0)
                                     : makeacol32(widen(palette[c].r), widen(palette[c].g),
                                                  widen(palette[c].b), 255);
            putpixel(icon, x, y, pixel);
        }
    }
    const int saved = save_png(argv[3], icon, nullptr);
    destroy_bitmap(icon);
    unload_datafile(data);
    if (saved != 0) {
        std::fprintf(stderr, "snoff-icon: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
END_OF_MAIN()
