// The panic key: a full-screen picture of "work" and silence until any key is pressed.
#include "assets/assets.h"
#include "platform/platform.h"
#include "shell/shell.h"

void panic_screen() {
    clip_pages(0);
    platform_pause_music();
    // Always page 1, whichever page is the back page.
    blit(panic_picture, pages[1], 0, 0, 0, 0, 640, 480);
    clear_keybuf();
    platform_show_page(pages[1]);
    platform_wait_key();
    platform_resume_music();
}
