// The pause: in play, a game whose window is without the focus stops until it has it again. The
// player is elsewhere. The title runs on as an attract screen does, and a panic screen waits for
// its key as it always has. The platform reports the focus and shows the pause; the rule is here.
#include "platform/platform.h"
#include "shell/shell.h"
#include "waves/waves.h"

bool pause_wanted() {
    return wave != title_wave && !platform_has_focus() && !platform_quit_requested();
}

void pause_play() {
    platform_pause();
    while (!platform_has_focus() && !platform_quit_requested())
        platform_wait_while_paused();
    platform_resume();
    ignore_the_return();
}
