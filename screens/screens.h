// The frame base of every drawn pass (HUD, statistics, title screen) and the wave banner.
#pragma once

#include <cstdint>

// ---- Banner
// --------------------------------------------------------------------------------------

// Text base row; 601 at start-up keeps it below the screen.
extern std::int32_t banner_y;
// Pen x while a title is drawn; the title's first column otherwise.
extern std::int32_t banner_x;
// 0 = no banner, 1 = rising, 2 = hanging or sinking.
extern std::int32_t banner_phase;

// First column of a title of the given length (20 pixels a code, centred).
inline std::int32_t banner_start_x(std::int32_t length) {
    return (640 - 20 * length) / 2;
}

// Length of wave w's title.
std::int32_t banner_title_length(std::int32_t w);

// ---- Steps
// ---------------------------------------------------------------------------------------

// Clears the back page, draws background, HUD, statistics and title; then clips to the play area.
void draw_frame();
// Rises, hangs and sinks the wave's title; restores the energy.
void draw_banner();
// The wave change: the new wave's title starts rising from the bottom.
void start_banner();
// Start-up: the banner waits below the screen.
void hide_banner();
