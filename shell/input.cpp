// Input: one snapshot of every device the game reads, taken at the start of each pass, and the
// pointer put where the ship asks for it (after a key or stick step, under the ship).
#include "common/common.h"
#include "platform/platform.h"
#include "player/player.h"
#include "shell/shell.h"

PassInput pass_input;
std::int32_t game_pointer_x = 320;

namespace {

InputFeed input_feed = nullptr;

// The devices as they stand: the library updates them from its own thread.
void read_devices(PassInput& input) {
    input.mouse_x = platform_pointer_x();
    input.mouse_b = mouse_b;
    poll_joystick();
    struct KeyBit {
        int scancode;
        InputKey bit;
    };
    static constexpr KeyBit game_keys[] = {
        {KEY_SPACE, input_key_space}, {KEY_LEFT, input_key_left}, {KEY_RIGHT, input_key_right},
        {KEY_ESC, input_key_esc},     {KEY_F1, input_key_f1},     {KEY_F2, input_key_f2},
        {KEY_F4, input_key_f4},       {KEY_F7, input_key_f7},     {KEY_F8, input_key_f8},
    };
    input.keys = 0;
    for (const KeyBit& k : game_keys)
        if (key[k.scancode])
            input.keys |= k.bit;
    input.joy = 0;
    if (joy[0].stick[0].axis[0].d1)
        input.joy |= input_joy_left;
    if (joy[0].stick[0].axis[0].d2)
        input.joy |= input_joy_right;
    if (joy[0].button[0].b)
        input.joy |= input_joy_fire;
}

// After a pause the input of the moment the focus came back (the click on the window, the key that
// switched back to it) is not play: for a grace of a quarter of a second the pointer is not read
// (the ship stays where it was), and what is held in that time is held back until it is let go
// (no shot, no step). Esc is never held back. What is held back is not recorded: a recording
// holds the input the game took.
constexpr std::int32_t return_grace_passes = 65;
struct HeldBack {
    std::int32_t grace_passes = 0;
    std::int32_t buttons = 0;
    std::uint32_t keys = 0;
    std::uint32_t joy = 0;
};
HeldBack held_back;

void hold_back_the_return(PassInput& input) {
    // What was let go is free again.
    held_back.buttons &= input.mouse_b;
    held_back.keys &= input.keys;
    held_back.joy &= input.joy;
    if (held_back.grace_passes > 0) {
        --held_back.grace_passes;
        held_back.buttons |= input.mouse_b;
        held_back.keys |= input.keys & ~std::uint32_t{input_key_esc};
        held_back.joy |= input.joy;
        input.mouse_x = game_pointer_x;
        // The pointer goes back under the ship, so that the next move steers from there.
        if (held_back.grace_passes == 0)
            platform_position_mouse(game_pointer_x, ship_row);
    }
    input.mouse_b &= ~held_back.buttons;
    input.keys &= ~held_back.keys;
    input.joy &= ~held_back.joy;
}

// The pointer follows the ship; the game knows where it put it.
void place_pointer(std::int32_t x) {
    platform_position_mouse(x, ship_row); // on the ship's row
    game_pointer_x = x;
}

} // namespace

void set_input_feed(InputFeed feed) {
    input_feed = feed;
}

void take_pass_input() {
    if (input_feed) {
        input_feed(pass_input);
    } else {
        read_devices(pass_input);
        hold_back_the_return(pass_input);
    }
    game_pointer_x = pass_input.mouse_x;
}

void ignore_the_return() {
    held_back.grace_passes = return_grace_passes;
    platform_position_mouse(game_pointer_x, ship_row);
}

void follow_ship_with_pointer() {
    std::int32_t x = 0;
    if (take_pointer_request(x))
        place_pointer(x);
}
