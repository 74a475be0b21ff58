// snoff-audiogen OUTDIR: writes the game's seven sound effects and its tune into OUTDIR.
#include <cstdio>
#include <string>

#include "sounds.h"
#include "tune.h"

namespace {

struct SoundFile {
    const char* name;
    Signal (*make)();
};

// The table holds function pointers, so an effect is synthesised only when the loop in main
// reaches it, and one signal is held at a time.
constexpr SoundFile sound_files[] = {
    {"explosion.wav", make_explosion},
    {"respawn.wav", make_respawn},
    {"enemy_fire.wav", make_enemy_fire},
    {"charge_full.wav", make_charge_full},
    {"shot.wav", make_shot},
    {"bonus.wav", make_bonus},
    {"wave.wav", make_wave},
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: snoff-audiogen OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    for (const SoundFile& file : sound_files) {
        const std::string path = dir + "/" + file.name;
        // The first failed write ends the run with status 1: files already written stay in OUTDIR,
        // while the later effects and the tune are not made.
        if (!write_file(path, wav_bytes(file.make()))) {
            std::fprintf(stderr, "snoff-audiogen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    const std::string tune_path = dir + "/music.mid";
    if (!write_file(tune_path, make_tune())) {
        std::fprintf(stderr, "snoff-audiogen: cannot write %s\n", tune_path.c_str());
        return 1;
    }
    return 0;
}
