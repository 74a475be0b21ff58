// Checks that a build of the Allegro library links and draws: starts the library without a
// system driver, draws into an 8-bit memory bitmap with the calls the game leans on, and prints a
// checksum of the pixels and of fixed-point products. Every build of the library (Linux, Windows,
// the browser) must print the same checksum line. Built and run by scripts/smoke-allegro.sh.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int smoke_width = 320;
constexpr int smoke_height = 200;

// FNV-1a over every pixel, row by row: any changed pixel changes it.
std::uint32_t pixel_checksum(BITMAP* bitmap) {
    std::uint32_t hash = 2166136261u;
    for (int y = 0; y < bitmap->h; y++) {
        for (int x = 0; x < bitmap->w; x++) {
            hash ^= static_cast<std::uint32_t>(bitmap->line[y][x]);
            hash *= 16777619u;
        }
    }
    return hash;
}

// Products through the library's inline fixmul(), which our own code compiles in: a build whose
// header picks another fixmul (one that rounds instead of truncating) changes it.
std::uint32_t fixmul_checksum() {
    std::uint32_t hash = 2166136261u;
    for (int i = -1000; i <= 1000; i++) {
        fixed a = i * 4099 + 7;
        fixed b = 21845 - i * 3;
        hash ^= static_cast<std::uint32_t>(fixmul(a, b));
        hash *= 16777619u;
    }
    return hash;
}

void draw_scene(BITMAP* page) {
    clear_to_color(page, 1);
    rectfill(page, 10, 10, 120, 60, 17);
    circlefill(page, 200, 100, 40, 42);
    line(page, 0, 199, 319, 0, 250);
    triangle(page, 30, 190, 90, 120, 150, 180, 77);
    textout_ex(page, font, "snoff", 140, 20, 15, -1);

    // A sprite with a transparent hole, drawn plain, turned and stretched.
    BITMAP* sprite = create_bitmap_ex(8, 16, 16);
    clear_to_color(sprite, 0);
    rectfill(sprite, 2, 2, 13, 13, 99);
    putpixel(sprite, 7, 7, 0);
    draw_sprite(page, sprite, 250, 150);
    rotate_sprite(page, sprite, 270, 20, itofix(37));
    stretch_blit(sprite, page, 0, 0, 16, 16, 280, 160, 37, 29);
    destroy_bitmap(sprite);
}

} // namespace

int main() {
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
        std::fprintf(stderr, "allegro-smoke: install_allegro failed\n");
        return 1;
    }
    BITMAP* page = create_bitmap_ex(8, smoke_width, smoke_height);
    if (page == nullptr) {
        std::fprintf(stderr, "allegro-smoke: no memory bitmap\n");
        return 1;
    }
    draw_scene(page);
    std::printf("allegro-smoke: %s\n", allegro_id);
    std::printf("allegro-smoke: checksum %08lx %08lx\n",
                static_cast<unsigned long>(pixel_checksum(page)),
                static_cast<unsigned long>(fixmul_checksum()));
    destroy_bitmap(page);
    return 0;
}
END_OF_MAIN()
