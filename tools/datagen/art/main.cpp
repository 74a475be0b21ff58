// Writes the game's pictures, palette and text font as 8-bit files for the data file packer:
// usage snoff-artgen OUTDIR.
#include <allegro.h>
#include <cstdint>
#include <cstdio>
#include <string>

#include "art.h"
#include "palette.h"
#include "sheet_layout.h"
#include "text_font.h"

namespace {

bool save(const std::string& dir, const char* name, BITMAP* bmp, PALETTE pal) {
    const std::string path = dir + "/" + name;
    if (save_bmp(path.c_str(), bmp, pal) != 0) {
        std::fprintf(stderr, "snoff-artgen: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

// Every index but 0 must show on black: point clouds draw with random colours.
bool palette_is_visible(const PALETTE pal) {
    for (std::int32_t i = 1; i < 255; ++i)
        if (pal[i].r + pal[i].g + pal[i].b < 24)
            return false;
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: snoff-artgen OUTDIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0)
        return 1;
    set_color_depth(8);

    PALETTE pal;
    build_palette(pal);
    if (!palette_is_visible(pal)) {
        std::fprintf(stderr, "snoff-artgen: palette has an index invisible on black\n");
        return 1;
    }

    BITMAP* sheet = create_bitmap(sheet_w, sheet_h);
    clear_bitmap(sheet);
    draw_enemies(sheet);
    draw_player_things(sheet);
    draw_small_sprites(sheet);
    draw_big_enemies(sheet);
    draw_big_font(sheet);
    draw_floor_tile(sheet);
    draw_hud(sheet);

    BITMAP* strip = make_strip_picture();
    BITMAP* panic = make_panic_picture();
    BITMAP* font_grid = make_font_grid();
    // The palette travels in a picture of its own: the packer takes a palette from an image.
    BITMAP* swatch = create_bitmap(16, 16);
    for (std::int32_t i = 0; i < 256; ++i)
        putpixel(swatch, i % 16, i / 16, i);

    const bool ok = save(dir, "sheet.bmp", sheet, pal) && save(dir, "strip.bmp", strip, pal) &&
                    save(dir, "panic.bmp", panic, pal) && save(dir, "font.bmp", font_grid, pal) &&
                    save(dir, "palette.bmp", swatch, pal);
    destroy_bitmap(swatch);
    destroy_bitmap(font_grid);
    destroy_bitmap(panic);
    destroy_bitmap(strip);
    destroy_bitmap(sheet);
    return ok ? 0 : 1;
}
END_OF_MAIN()
