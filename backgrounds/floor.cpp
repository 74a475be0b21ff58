// The tile floor of background 9: 32x32 tiles scrolling down one pixel per drawn frame under a
// strip picture. It paints every pixel of the play area, so the page is not cleared first.
#include "assets/assets.h"
#include "backgrounds/backgrounds_local.h"
#include "shell/pass.h"

std::int32_t tile_scroll = 0;

namespace {

constexpr int tile_x = 0;
constexpr int tile_y = 192;

} // namespace

void draw_tile_floor() {
    if (++tile_scroll > 31)
        tile_scroll = 0;
    BITMAP* page = page_being_drawn();
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 20; ++c)
            blit(sprite_sheet, page, tile_x, tile_y, 32 * c, 32 * r + tile_scroll + 50, 32, 32);
    // The bottom of the tile fills the gap the scroll leaves above the first full row.
    if (tile_scroll > 0)
        for (int c = 0; c < 20; ++c)
            blit(sprite_sheet, page, tile_x, tile_y + 32 - tile_scroll, 32 * c, 50, 32,
                 tile_scroll);
    blit(data_bitmap(strip_picture), page, 0, 50, 0, 0, 640, 55);
}
