// The soak's player: random input from the soak's own generator (never the game's), an autopilot
// that aims and dodges, the keys a player may hit, and the occasional forced end of a wave.
#pragma once

#include <array>
#include <cstdint>
#include <random>

// What the player holds during one pass.
struct HeldInput {
    std::int32_t mouse_b = 0;
    bool space = false;
    bool left = false;
    bool right = false;
    bool f1 = false;
    bool f2 = false;
    bool f4 = false;
    bool f7 = false;
    bool f8 = false;
    bool stick_left = false;
    bool stick_right = false;
    bool stick_fire = false;
};

enum class PlayStyle { idle, mash, autopilot };

// Counts of what the player did, for the report.
struct PlayerLog {
    std::int64_t forced_wave_ends = 0;
    std::int64_t lives_given_back = 0;
    std::int64_t f1_presses = 0;
    std::int64_t f4_presses = 0;
    std::int64_t games_touring = 0;
    std::int64_t games_free = 0;
};

class SoakPlayer {
  public:
    explicit SoakPlayer(std::uint64_t seed);

    // Chooses this pass's input and sets the library's input globals from it; may also end the
    // wave early (between passes, as if the last kill had just been made).
    void before_pass(std::int64_t pass);
    // Notices a game over or a new game after the pass.
    void after_pass(std::int64_t pass);

    const HeldInput& held() const {
        return held_;
    }
    // Whether the pointer was moved for this pass, and where to.
    bool mouse_moved() const {
        return mouse_moved_;
    }
    std::int32_t moved_mouse_x() const {
        return moved_mouse_x_;
    }
    const PlayerLog& log() const {
        return log_;
    }

  private:
    std::int32_t below(std::int32_t n);
    bool one_in(std::int32_t n);
    void choose_style();
    void mash();
    void autopilot();
    void hit_keys(std::int64_t pass);
    void maybe_force_wave_end();
    void maybe_give_life_back();
    bool all_waves_seen() const;
    void start_game_plan();
    void move_mouse(std::int32_t x);
    void apply() const;

    std::mt19937_64 engine_;
    HeldInput held_;
    PlayStyle style_ = PlayStyle::mash;
    std::int64_t style_passes_left_ = 0;
    bool mouse_moved_ = false;
    std::int32_t moved_mouse_x_ = 0;
    // Mean play passes before a wave is forced to its end in this game; 0 = never.
    std::int32_t force_every_ = 0;
    std::int64_t f4_at_pass_ = -1;
    std::int32_t autopilot_fire_passes_ = 0;
    bool was_game_over_ = false;
    bool keep_lives_ = false;
    std::array<bool, 26> waves_seen_{};
    PlayerLog log_;
};
