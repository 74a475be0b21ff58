// Watches what reaches the screen during the soak: the HUD band as the frame left it, and every
// page shown in a pass. The soak links with -Wl,--wrap=set_clip_rect, so the frame's own clip
// call to the play area is the moment the band is photographed.
#pragma once

#include <allegro.h>
#include <array>
#include <cstdint>
#include <vector>

// The linker's names for the library's clip call and our wrapper of it.
extern "C" {
void __real_set_clip_rect(BITMAP* bitmap, int x1, int y1, int x2, int y2);
void __wrap_set_clip_rect(BITMAP* bitmap, int x1, int y1, int x2, int y2);
}

inline constexpr int hud_rows = 62;
inline constexpr int page_width = 640;
inline constexpr int page_height = 480;

// One page shown during a pass, with what its pixels were compared against at that moment.
struct ShownPage {
    BITMAP* page = nullptr;
    // Rows 0-61 equal the HUD band as the frame had drawn it on this very page.
    bool hud_as_framed = false;
    // The whole page equals the panic picture.
    bool is_panic_picture = false;
    // Top of the clip rectangle set last before the show (0 or 62).
    int clip_top_before = -1;
    // First differing pixel of the HUD band, for the report.
    int first_diff_x = -1;
    int first_diff_y = -1;
};

struct PageWatch {
    // The HUD band of the page the frame drew last, photographed when it clipped to the play area.
    std::array<std::uint8_t, page_width * hud_rows> hud_band{};
    BITMAP* hud_band_page = nullptr;
    int last_clip_top = -1;
    std::int64_t frames_photographed = 0;
    std::vector<ShownPage> shown_this_pass;
};

extern PageWatch page_watch;

// Hooks the headless page show; call after start-up.
void start_page_watch();

// Forgets the pages shown so far; call before each pass.
void begin_pass_watch();
