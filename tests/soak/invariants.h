// The rules the game's state keeps after every pass, checked by the soak. Each broken rule
// becomes one line of text naming the value that broke it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "waves/waves.h"

// What a pass is compared with: the state just before it.
struct PassBefore {
    std::int32_t tick3, tick2, tick10, sway_phase, spin_angle, swing_index;
    std::int32_t frame_skip, slowdown, draw_page;
    std::int32_t wave, lives_lost, player_dying, death_timer;
    std::int32_t enemy_bullet_slots;
    std::int32_t pages_shown, key_waits;
    bool f4_held;
};

PassBefore record_before(bool f4_held);

class InvariantChecker {
  public:
    // Call once after start-up: slots the game never uses are remembered as they are then.
    void start();
    // Checks the state after a pass against the rules and the state before it.
    void check(const PassBefore& before, std::vector<std::string>& faults);

  private:
    void check_pacing(const PassBefore& before, bool drawn, std::vector<std::string>& faults);
    void check_pages(const PassBefore& before, bool drawn, std::vector<std::string>& faults);

    std::array<GameObject, 39> unused_slots_{};
    // Until a frame clips to the play area, and after the panic screen, the pages clip whole.
    bool clip_whole_page_ = true;
    bool game_started_ = false;
};
