// What a headless run (replay tool, tests) can see of the platform layer: the page last shown and
// how often the music was paused and resumed.
#pragma once

#include <allegro.h>
#include <cstdint>

#include "platform/platform.h"

struct HeadlessRecord {
    BITMAP* last_shown_page = nullptr;
    std::int32_t pages_shown = 0;
    std::int32_t music_pauses = 0;
    std::int32_t music_resumes = 0;
    std::int32_t key_waits = 0;
    ScreenHint hint = ScreenHint::none;
};

extern HeadlessRecord headless_record;

// Called with every page shown, when set (the replay tool writes frames through it).
extern void (*headless_on_show)(BITMAP* page);

// When set, every drawn page is one the screen would never show (as the real game's are while it
// runs passes back to back to catch up): those passes draw nothing.
extern bool headless_pages_unseen;
