// The wave banner: the new wave's title rises from the bottom to row 200, hangs there bobbing
// while the warp runs, then sinks away. While it shows, no enemy moves and the energy stays full.
#include "assets/assets.h"
#include "backgrounds/backgrounds.h"
#include "common/common.h"
#include "player/player.h"
#include "screens/banner_text.h"
#include "screens/screens_local.h"
#include "shell/pass.h"
#include "waves/waves.h"

std::int32_t banner_y = 0;
std::int32_t banner_x = 0;
std::int32_t banner_phase = 0;

namespace {

// Codes in the current title.
std::int32_t banner_length = 0;
// Index of the current title row's length in the banner table.
std::int32_t banner_record = 0;

constexpr std::int32_t banner_row_y = 200;
// Where a new title starts rising from, and where a banner waits below the screen at start-up.
constexpr std::int32_t banner_start_y = 480;
constexpr std::int32_t banner_parked_y = 601;
constexpr std::int32_t space_advance = 10;

// The codes of the whole table, row after row, as the banner indexes them.
std::int32_t banner_code(std::int32_t index) {
    return banner_text[index / banner_row_size][index % banner_row_size];
}

// Draws the title from banner_x, each glyph bobbing on its own phase. With the bottom test,
// glyphs at row 480 or below are skipped but still move the pen.
void draw_title(bool test_bottom) {
    for (std::int32_t k = 0; k < banner_length; ++k) {
        const std::int32_t code = banner_code(banner_record + 1 + k);
        if (code == banner_space) {
            banner_x += space_advance;
            continue;
        }
        const std::int32_t gy = banner_y + cos_table[sway_phase + 10 * k] / 5;
        if (!test_bottom || gy < 480)
            draw_sprite(page_being_drawn(), sprites[first_glyph_sprite + code], banner_x, gy);
        banner_x += glyphs[code].glyph_advance;
    }
    banner_x = banner_start_x(banner_length);
}

} // namespace

std::int32_t banner_title_length(std::int32_t w) {
    return banner_text[w][0];
}

void draw_banner() {
    refill_energy();
    banner_record = banner_row_size * wave;
    banner_length = banner_code(banner_record);
    // Rising; on the pass it reaches row 200 it is drawn twice (here at 201, then hanging).
    if (banner_y > banner_row_y && banner_phase == 1) {
        draw_title(true);
        banner_y -= 1;
    }
    // Hanging while the warp runs.
    if (warp != 0 && banner_y == banner_row_y) {
        banner_phase = 2;
        draw_title(false);
    }
    // Sinking once the warp is over.
    if (warp == 0 && banner_phase == 2) {
        draw_title(true);
        banner_y += 1;
        if (banner_y > 600)
            banner_phase = 0;
    }
}

void start_banner() {
    banner_y = banner_start_y;
    banner_length = banner_title_length(wave);
    banner_x = banner_start_x(banner_length);
    banner_phase = 1;
}

void hide_banner() {
    banner_y = banner_parked_y;
}
