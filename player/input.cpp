// The ship's input step: the pointer, the arrow keys and the joystick all steer at once, from the
// pass's input. After a key or stick step the ship asks for the pointer to be put under it, so the
// mouse and the keys never fight.
#include "common/common.h"
#include "player/player.h"
#include "shell/pass.h"

std::int32_t last_mouse_x = 320;

namespace {

// Where this pass's input step asked the pointer to go, if it did: the shell puts it there.
bool pointer_asked = false;
std::int32_t pointer_asked_x = 0;

void ask_pointer_to(std::int32_t x) {
    pointer_asked = true;
    pointer_asked_x = x;
}

} // namespace

void read_input() {
    if (pass_input.mouse_x != last_mouse_x) {
        player_x = pass_input.mouse_x;
        last_mouse_x = pass_input.mouse_x;
    }
    fire_held = (pass_input.mouse_b & 1) ? 1 : 0;
    if (key_held(input_key_right) || joy_held(input_joy_right)) {
        player_x = wrap_add(player_x, 2);
        ask_pointer_to(player_x);
    }
    if (key_held(input_key_left) || joy_held(input_joy_left)) {
        player_x = wrap_sub(player_x, 2);
        ask_pointer_to(player_x);
    }
    if (key_held(input_key_space) || joy_held(input_joy_fire))
        fire_held = 1;
}

bool take_pointer_request(std::int32_t& x) {
    if (!pointer_asked)
        return false;
    pointer_asked = false;
    x = pointer_asked_x;
    return true;
}
