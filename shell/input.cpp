// Mouse, arrow keys and joystick all steer at once. The pointer is moved to the ship after a key
// or stick step, so the mouse and the keys never fight.
#include "common/common.h"
#include "player/player.h"
#include "shell/platform.h"
#include "shell/shell.h"

std::int32_t last_mouse_x = 320;

void read_input() {
    if (mouse_x != last_mouse_x) {
        player_x = mouse_x;
        last_mouse_x = mouse_x;
    }
    fire_held = (mouse_b & 1) ? 1 : 0;
    poll_joystick();
    if (key[KEY_RIGHT] || joy[0].stick[0].axis[0].d2) {
        player_x = wrap_add(player_x, 2);
        platform_position_mouse(player_x, 448);
    }
    if (key[KEY_LEFT] || joy[0].stick[0].axis[0].d1) {
        player_x = wrap_sub(player_x, 2);
        platform_position_mouse(player_x, 448);
    }
    if (key[KEY_SPACE] || joy[0].button[0].b)
        fire_held = 1;
}
