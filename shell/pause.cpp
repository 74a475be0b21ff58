// The pause: in play, a game whose window is without the focus stops until it has it again. The
// player is elsewhere. The title runs on as an attract screen does, and a panic screen waits for
// its key as it always has. The platform reports the focus and shows the pause; the rule is here.
// A loop that cannot wait (a page's animation frames) takes the same steps one at a time.
#include "platform/platform.h"
#include "shell/shell.h"
#include "waves/waves.h"

bool pause_wanted() {
    return wave != title_wave && !platform_has_focus() && !platform_quit_requested();
}

void begin_pause() {
    platform_pause();
}

bool pause_over() {
    return platform_has_focus() || platform_quit_requested();
}

void end_pause() {
    platform_resume();
    ignore_the_return();
}

void pause_play() {
    begin_pause();
    while (!pause_over())
        platform_wait_while_paused();
    end_pause();
}
