// The sprite table: 127 regions of the sprite sheet copied into their own bitmaps at start-up.
#include "assets/assets.h"
#include "assets/sprite_catalogue.h"

// Copies regions of the loaded sheet into bitmaps of their own, so game_data must be set before
// cut_sprites; destroy_sprites frees those copies, while the two pictures stay the data file's.
BITMAP* sprite_sheet = nullptr;
BITMAP* panic_picture = nullptr;
std::array<BITMAP*, sprite_count> sprites{};
std::array<Glyph, glyph_count> glyphs{};

namespace {

// False when the bitmap cannot be made.
bool cut_one(int entry, int src_x, int src_y, int w, int h) {
    sprites[entry] = create_bitmap(w, h);
    if (!sprites[entry])
        return false;
    blit(sprite_sheet, sprites[entry], src_x, src_y, 0, 0, w, h);
    return true;
}

} // namespace

bool cut_sprites() {
    sprite_sheet = data_bitmap(sprite_sheet_object);
    panic_picture = data_bitmap(panic_picture_object);
    // &= does not short-circuit: after a failed cut the remaining sprites are still made.
    bool all_made = true;
    // In the run starting at 230, k = 2 gives sprite 232, cut at x = 320 + 2 * 64 = 448.
    for (const SpriteRun& run : sprite_runs)
        for (int k = 0; k < run.count; ++k)
            all_made &= cut_one(run.first + k, run.src_x + k * run.step_x, run.src_y, run.w, run.h);
    for (int k = 0; k < glyph_count; ++k) {
        const GlyphRegion& g = glyph_regions[k];
        all_made &= cut_one(first_glyph_sprite + k, g.src_x, g.src_y, g.w, g.h);
        glyphs[k].glyph_advance = g.w + 1;
    }
    return all_made;
}

void destroy_sprites() {
    for (BITMAP*& sprite : sprites) {
        // Numbers outside the catalogue and failed cuts are null.
        if (sprite)
            destroy_bitmap(sprite);
        sprite = nullptr;
    }
}
