// Loads a data file with the library's own loader and nothing of the game, to show what the
// loader alone does with a damaged file:  snoff-load-probe FILE PASSWORD
// Prints "loaded N" (status 0) or "null" (status 3); a crash shows as the signal that ended it.
#include <allegro.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: snoff-load-probe FILE PASSWORD\n");
        return 2;
    }
    if (install_allegro(SYSTEM_NONE, &errno, std::atexit) != 0)
        return 2;
    packfile_password(argv[2]);
    DATAFILE* data = load_datafile(argv[1]);
    if (!data) {
        std::printf("null\n");
        return 3;
    }
    int objects = 0;
    while (data[objects].type != DAT_END)
        ++objects;
    std::printf("loaded %d\n", objects);
    return 0;
}
