// The soak's player. Random play alone rarely clears a wave, so besides mashing it sometimes
// flies an autopilot (stand under the lowest enemy, fire, step away from what falls on the ship)
// and, in touring games, ends a wave between passes by setting the kills still needed to 0, as
// the last kill would. The first game is a guided tour: it also plays the life capsule's part
// (a fifth life lost is given back) until every wave has been seen, then it is played out. Free
// games are never forced; every game ends in a game over, which F4 leaves.
#include "tests/soak/soak_input.h"

#include <allegro.h>
#include <cstdlib>

#include "player/player.h"
#include "screens/screens.h"
#include "shell/shell.h"
#include "waves/waves.h"

namespace {

constexpr std::int32_t ship_y = 448;
constexpr std::int32_t highest_ship_x = 608;

bool in_play(const GameObject& o) {
    return o.active == 1;
}

// Something at x that will reach the ship's row soon.
bool threatens(std::int32_t ship_x, const GameObject& o, std::int32_t rows_above) {
    return in_play(o) && o.y > ship_y - rows_above && o.y < ship_y + 16 &&
           std::abs(o.x - ship_x) < 28;
}

bool ship_threatened(std::int32_t ship_x) {
    for (int e = first_enemy; e < enemy_slots; ++e)
        if (threatens(ship_x, objects[e], 90))
            return true;
    for (int b = first_bullet; b < first_bullet + enemy_bullet_slots; ++b)
        if (threatens(ship_x, objects[b], 130))
            return true;
    return false;
}

// The lowest enemy in play on the screen, or -1.
std::int32_t lowest_enemy_x() {
    std::int32_t best_y = -1;
    std::int32_t best_x = -1;
    for (int e = first_enemy; e < enemy_slots; ++e) {
        const GameObject& o = objects[e];
        if (in_play(o) && o.x >= 0 && o.x <= highest_ship_x && o.y < 400 && o.y > best_y) {
            best_y = o.y;
            best_x = o.x;
        }
    }
    return best_x;
}

} // namespace

SoakPlayer::SoakPlayer(std::uint64_t seed) : engine_(seed) {
    start_game_plan();
}

std::int32_t SoakPlayer::below(std::int32_t n) {
    return static_cast<std::int32_t>(engine_() % static_cast<std::uint64_t>(n));
}

bool SoakPlayer::one_in(std::int32_t n) {
    return below(n) == 0;
}

// Every game either tours the waves (forced wave ends) or is played out freely.
void SoakPlayer::start_game_plan() {
    keep_lives_ = log_.games_touring == 0;
    if (log_.games_touring == 0 || below(4) != 0) {
        // The guided tour moves briskly; later tours stay longer in some waves, where the
        // enemies build up.
        const std::int32_t stay = keep_lives_ ? 1 : 1 << below(6);
        force_every_ = stay * (150 + below(1000));
        ++log_.games_touring;
    } else {
        force_every_ = 0;
        ++log_.games_free;
    }
}

void SoakPlayer::choose_style() {
    const std::int32_t pick = below(10);
    if (pick == 0) {
        style_ = PlayStyle::idle;
        style_passes_left_ = 1 + below(300);
    } else if (pick < 5) {
        style_ = PlayStyle::mash;
        style_passes_left_ = 1 + below(2000);
    } else {
        style_ = PlayStyle::autopilot;
        style_passes_left_ = 200 + below(5000);
    }
    held_.mouse_b = 0;
    held_.space = held_.left = held_.right = false;
    held_.stick_left = held_.stick_right = held_.stick_fire = false;
}

// Inputs flip now and then and are held in between, as fingers do.
void SoakPlayer::mash() {
    if (one_in(30))
        held_.mouse_b = below(8); // only bit 0 is the left button
    if (one_in(30))
        held_.space = !held_.space;
    if (one_in(20))
        held_.left = !held_.left;
    if (one_in(20))
        held_.right = !held_.right;
    if (one_in(40))
        held_.stick_left = !held_.stick_left;
    if (one_in(40))
        held_.stick_right = !held_.stick_right;
    if (one_in(40))
        held_.stick_fire = !held_.stick_fire;
    // The pointer may go past the screen edges, as the X11 driver allows.
    if (one_in(15))
        move_mouse(below(721) - 40);
}

void SoakPlayer::autopilot() {
    held_.left = held_.right = held_.space = false;
    held_.stick_left = held_.stick_right = held_.stick_fire = false;
    // Fire is let go for a pass now and then, so the ship never charges up and stops firing.
    ++autopilot_fire_passes_;
    held_.mouse_b = autopilot_fire_passes_ % 60 == 0 ? 0 : 1;

    const std::int32_t x = player_x;
    if (ship_threatened(x)) {
        // Step aside to whichever side is free, pointer first.
        const std::int32_t left = x - 40 < 0 ? x + 80 : x - 40;
        const std::int32_t right = x + 40 > highest_ship_x ? x - 80 : x + 40;
        const std::int32_t away = !ship_threatened(right) ? right : left;
        move_mouse(away);
        return;
    }
    const std::int32_t target = lowest_enemy_x();
    if (target < 0 || ship_threatened(target))
        return;
    // A pointer moving a few pixels a pass, as a hand does.
    const std::int32_t step = target > x ? 6 : -6;
    if (std::abs(target - x) > 6)
        move_mouse(x + step);
}

void SoakPlayer::hit_keys(std::int64_t pass) {
    held_.f1 = one_in(4000);
    held_.f2 = one_in(50000);
    held_.f7 = one_in(3000) || (held_.f7 && !one_in(5));
    held_.f8 = one_in(3000) || (held_.f8 && !one_in(5));
    held_.f4 = one_in(3000) || pass == f4_at_pass_;
    log_.f1_presses += held_.f1;
    log_.f4_presses += held_.f4;
}

// As if the last kill of the wave had just been made: only while a wave is being fought.
void SoakPlayer::maybe_force_wave_end() {
    if (force_every_ == 0 || wave < 0 || wave > 25 || lives_lost >= lives_per_game)
        return;
    if (banner_phase != 0 || player_dying != 0 || kills_to_next_wave == 0)
        return;
    if (one_in(force_every_)) {
        kills_to_next_wave = 0;
        ++log_.forced_wave_ends;
    }
}

void SoakPlayer::move_mouse(std::int32_t x) {
    mouse_moved_ = true;
    moved_mouse_x_ = x;
}

// As a caught life capsule does: the guided tour cannot end before it has seen every wave.
void SoakPlayer::maybe_give_life_back() {
    if (!keep_lives_)
        return;
    if (all_waves_seen()) {
        keep_lives_ = false;
        force_every_ = 0;
        return;
    }
    if (wave != title_wave && lives_lost == lives_per_game - 1) {
        lives_lost -= 1;
        ++log_.lives_given_back;
    }
}

bool SoakPlayer::all_waves_seen() const {
    for (bool seen : waves_seen_)
        if (!seen)
            return false;
    return true;
}

void SoakPlayer::apply() const {
    if (mouse_moved_)
        mouse_x = moved_mouse_x_;
    mouse_b = held_.mouse_b;
    key[KEY_SPACE] = held_.space;
    key[KEY_LEFT] = held_.left;
    key[KEY_RIGHT] = held_.right;
    key[KEY_F1] = held_.f1;
    key[KEY_F2] = held_.f2;
    key[KEY_F4] = held_.f4;
    key[KEY_F7] = held_.f7;
    key[KEY_F8] = held_.f8;
    key[KEY_ESC] = 0;
    joy[0].stick[0].axis[0].d1 = held_.stick_left;
    joy[0].stick[0].axis[0].d2 = held_.stick_right;
    joy[0].button[0].b = held_.stick_fire;
}

void SoakPlayer::before_pass(std::int64_t pass) {
    mouse_moved_ = false;
    if (style_passes_left_-- <= 0)
        choose_style();
    switch (style_) {
    case PlayStyle::idle:
        break;
    case PlayStyle::mash:
        mash();
        break;
    case PlayStyle::autopilot:
        autopilot();
        break;
    }
    hit_keys(pass);
    maybe_give_life_back();
    maybe_force_wave_end();
    apply();
}

void SoakPlayer::after_pass(std::int64_t pass) {
    if (wave >= 0 && wave < static_cast<std::int32_t>(waves_seen_.size()))
        waves_seen_[static_cast<std::size_t>(wave)] = true;
    const bool game_over = wave != title_wave && lives_lost == lives_per_game;
    // Every game over is left by F4, after a while of the game-over title.
    if (game_over && !was_game_over_)
        f4_at_pass_ = pass + 1 + below(600);
    if (game_over && pass >= f4_at_pass_)
        f4_at_pass_ = pass + 1;
    // A new game: F4 put the game back to wave 0 with no lives lost.
    if (was_game_over_ && !game_over && lives_lost == 0 && wave == 0 && last_wave == no_wave)
        start_game_plan();
    was_game_over_ = game_over;
}
