// The title screen: eight lines swaying as one travelling wave. Space, or an energy gauge drained
// to empty, starts the game.
#include <array>

#include "assets/assets.h"
#include "common/common.h"
#include "player/player.h"
#include "screens/screens_local.h"
#include "shell/pass.h"
#include "waves/waves.h"

namespace {

struct TitleLine {
    const char* text;
    int phase_offset;
    int y;
    int colour;
};

// clang-format off
constexpr std::array<TitleLine, 8> title_lines{{
    {"WELCOME to the SNOFF'S WORLD",          0,  100, 54},
    {"<- -> SPACE , MOUSE, JOYSTICK to move", 10, 120, 27},
    {"F1  PANIC",                             20, 140, 26},
    {"F4  NEW GAME",                          30, 160, 24},
    {"F7/F8  MUSIC OFF/ON",                   40, 200, 23},
    {"ESC to quit",                           60, 260, 23},
    {"GOOD LUCK !!!",                         70, 280, 24},
    {"PRESS SPACE TO START !!!",              80, 300, 26},
}};
// clang-format on

constexpr std::int32_t title_phase_step = 2;
constexpr std::int32_t title_sway_divisor = 5;

} // namespace

void update_title_screen() {
    // Nothing typed here may linger for a later wait for a key.
    clear_keybuf();
    advance_sway_phase(title_phase_step);
    for (const TitleLine& line : title_lines) {
        const int x = 200 + cos_table[sway_phase + line.phase_offset] / title_sway_divisor;
        textout_ex(page_being_drawn(), data_font(text_font), line.text, x, line.y, line.colour,
                   _textmode);
    }
    if (key_held(input_key_space) || energy == 0) {
        begin_play();
        restart_sway_phase();
    }
}
