// The title screen: eight lines swaying as one travelling wave. Space, or an energy gauge drained
// to empty, starts the game.
#include <array>

#include "assets/assets.h"
#include "common/common.h"
#include "player/player.h"
#include "screens/screens_local.h"
#include "screens/title_lines.h"
#include "shell/pass.h"
#include "waves/waves.h"

namespace {

constexpr std::int32_t title_phase_step = 2;

} // namespace

void update_title_screen() {
    // Nothing typed here may linger for a later wait for a key.
    clear_keybuf();
    advance_sway_phase(title_phase_step);
    for (const TitleLine& line : title_lines) {
        const int x =
            title_centre_x + cos_table[sway_phase + line.phase_offset] / title_sway_divisor;
        textout_ex(page_being_drawn(), data_font(text_font), line.text, x, line.y, line.colour,
                   _textmode);
    }
    if (key_held(input_key_space) || energy == 0) {
        begin_play();
        restart_sway_phase();
    }
}
