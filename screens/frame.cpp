// The frame base of every drawn pass: clear, background, the HUD band (frame, centre picture,
// score, gauges), wave marks, statistics and title; then the clip that keeps the rest of the pass
// out of the HUD band.
#include <cstdio>

#include "assets/assets.h"
#include "backgrounds/backgrounds.h"
#include "common/common.h"
#include "player/player.h"
#include "screens/screens_local.h"
#include "shell/pass.h"
#include "waves/waves.h"

namespace {

// Regions of the sprite sheet drawn straight from it.
constexpr int frame_left_x = 320, frame_left_y = 160;
constexpr int frame_right_x = 320, frame_right_y = 224;
constexpr int frame_w = 320, frame_h = 61;
constexpr int centre_src_x = 0, centre_src_y = 96;
constexpr int centre_w = 160, centre_h = 32;
constexpr int centre_x = 240, centre_y = 14;
constexpr int cover_x = 490, cover_y = 180;

constexpr int hud_text_colour = 23;
constexpr int wave_mark_sprite = 44;
// The first row of the play area: nothing drawn after the frame base may enter the HUD band.
constexpr int play_area_top = 62;

void draw_text(const char* text, int x, int y, int colour) {
    textout_ex(page_being_drawn(), data_font(text_font), text, x, y, colour, _textmode);
}

// While a warp runs the picture ripples: each row shifted by its own phase.
void draw_centre_picture() {
    if (warp <= 0) {
        blit(sprite_sheet, page_being_drawn(), centre_src_x, centre_src_y, centre_x, centre_y,
             centre_w, centre_h);
        return;
    }
    for (int i = 0; i < centre_h; ++i)
        blit(sprite_sheet, page_being_drawn(), centre_src_x, centre_src_y + i,
             centre_x + cos_table[sway_phase + 4 * i] / 10, centre_y + i, centre_w, 1);
}

void draw_score() {
    // Large enough for any 32-bit value.
    char text[32];
    std::snprintf(text, sizeof text, "%07d", static_cast<int>(score));
    draw_text(text, 558, 12, hud_text_colour);
}

// The frame holds every gauge drawn full; the cover hides the part not filled.
void cover(int x, int y, int w, int h) {
    blit(sprite_sheet, page_being_drawn(), cover_x, cover_y, x, y, w, h);
}

void draw_gauges() {
    cover(558 + charge, 26, 65 - charge, 10);
    cover(558 + energy, 37, 65 - energy, 12);
    if (lives_lost > 0)
        cover(120 - 10 * lives_lost, 26, 10 * lives_lost, 12);
    std::int32_t progress = 2 * kills_to_next_wave;
    if (progress > 64)
        progress = 64;
    cover(58 + progress, 37, 65 - progress, 12);
}

// One mark per wave cleared, eight to a row, rows stacking upwards from the bottom left.
void draw_wave_marks() {
    if (wave <= 0 || wave >= title_wave)
        return;
    for (std::int32_t k = 0; k < wave; ++k)
        draw_sprite(page_being_drawn(), sprites[wave_mark_sprite], 16 * (k % 8),
                    460 - 16 * (k / 8));
}

void draw_statistics() {
    char text[64];
    std::snprintf(text, sizeof text, "cycles -> %d", static_cast<int>(loops_per_second.load()));
    draw_text(text, 0, 200, hud_text_colour);
    std::snprintf(text, sizeof text, "loops lost  -> %d", static_cast<int>(frame_skip));
    draw_text(text, 0, 220, hud_text_colour);
    std::snprintf(text, sizeof text, "ral  -> %d", static_cast<int>(slowdown));
    draw_text(text, 0, 240, hud_text_colour);
}

} // namespace

void draw_frame() {
    clip_pages(0);
    // The tile floor covers every pixel itself.
    if (background != floor_background)
        clear_bitmap(page_being_drawn());
    update_background();
    blit(sprite_sheet, page_being_drawn(), frame_left_x, frame_left_y, 0, 0, frame_w, frame_h);
    blit(sprite_sheet, page_being_drawn(), frame_right_x, frame_right_y, 320, 0, frame_w, frame_h);
    draw_centre_picture();
    draw_score();
    // The score wraps only once shown, so the frame that reached the limit still shows it.
    wrap_score();
    draw_gauges();
    draw_wave_marks();
    if (show_stats != 0)
        draw_statistics();
    if (wave == title_wave)
        update_title_screen();
    clip_pages(play_area_top);
}
