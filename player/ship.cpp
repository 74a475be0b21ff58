// The player's ship: its gauges (energy drains with time, charge builds while fire is held), the
// charged spin, the 400-pass death sequence, the lives and the end-of-game title.
#include "assets/assets.h"
#include "common/common.h"
#include "player/explosion_frames.h"
#include "player/player.h"
#include "shell/pass.h"

std::int32_t player_x = 320;
std::int32_t player_y = ship_row;
std::int32_t fire_held = 0;
std::int32_t energy = 64;
std::int32_t charge = 0;
std::int32_t charge_timer = 0;
std::int32_t charged = 0;
std::int32_t lives_lost = 0;
std::int32_t player_dying = 0;
std::int32_t death_timer = 0;

namespace {

constexpr std::int32_t death_passes = 400;
constexpr std::int32_t respawn_pass = 310;

// The charged ship spins and cannot fire until its charge has drained below 40.
void update_live_player() {
    read_input();
    player_y = ship_row;
    if (player_x > 608)
        player_x = 608;
    if (player_x < 0)
        player_x = 0;
    if (charged == 0)
        draw_sprite(page_being_drawn(), sprites[ship_sprite], player_x, player_y);
    if (charged == 1) {
        rotate_sprite(page_being_drawn(), sprites[ship_sprite], player_x, player_y,
                      itofix(256 - spin_angle));
        if (charge < 40)
            charged = 0;
        fire_held = 0;
    }
}

// The wreck can still be steered, unclamped; the life is counted at the end.
void update_dying_player() {
    ++death_timer;
    read_input();
    player_y = ship_row;
    // The unclamped wreck can be steered anywhere, even to where the library's clipping
    // arithmetic overflows and crashes; a page width away there is nothing to draw anyway.
    const bool on_page = player_x > -640 && player_x < 1280;
    if (on_page && death_timer < respawn_pass)
        draw_sprite(page_being_drawn(), sprites[frame_at(death_explosion, death_timer)], player_x,
                    player_y);
    else if (on_page && death_timer < death_passes)
        rotate_sprite(page_being_drawn(), sprites[ship_sprite], player_x, player_y,
                      itofix(spin_angle));
    if (death_timer == respawn_pass)
        start_sample(respawn_sample);
    if (death_timer == death_passes) {
        death_timer = 0;
        player_dying = 0;
        energy = full_energy;
        lives_lost += 1;
        if (lives_lost >= lives_per_game)
            energy = 0;
    }
    fire_held = 0;
}

// The end-of-game title: the glyphs of GAME OVER and their columns.
struct TitleGlyph {
    int glyph;
    int x;
};
constexpr std::array<TitleGlyph, 8> game_over_title{
    {{6, 200}, {0, 220}, {12, 241}, {4, 272}, {14, 320}, {21, 341}, {4, 362}, {17, 380}}};

} // namespace

void drain_gauges() {
    energy -= 1;
    if (energy < 1)
        energy = 0;
    charge -= 2;
    if (charge < 0)
        charge = 0;
}

void build_charge() {
    if (fire_held == 1)
        ++charge_timer;
    else
        charge_timer = 0;
    if (charge_timer > 80) {
        charge_timer = 0;
        charge += 8;
        if (charge > 64) {
            charge = 64;
            charged = 1;
            start_sample(charge_full_sample);
        }
    }
}

void update_player() {
    if (player_dying == 0)
        update_live_player();
    else
        update_dying_player();
}

void draw_game_over() {
    for (int k = 0; k < static_cast<int>(game_over_title.size()); ++k) {
        const std::int32_t y = 200 + cos_table[sway_phase + 10 * k] / 5;
        draw_sprite(page_being_drawn(), sprites[first_glyph_sprite + game_over_title[k].glyph],
                    game_over_title[k].x, y);
    }
}

void refill_energy() {
    energy = full_energy;
}

void catch_energy_capsule() {
    energy = full_energy;
    charge = 0;
    charge_timer = 0;
    charged = 0;
}

void catch_life_capsule() {
    lives_lost -= 1;
    if (lives_lost < 0)
        lives_lost = 0;
}

void reset_player_for_new_game() {
    lives_lost = 0;
    charge = 0;
    score = 0;
    energy = full_energy;
}
