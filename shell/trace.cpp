// Formats the trace line in its fixed field order, so traces of two builds diff line by line.
#include "shell/recording.h"

#include <cstdio>

#include "assets/assets.h"
#include "backgrounds/backgrounds.h"
#include "common/common.h"
#include "player/player.h"
#include "screens/screens.h"
#include "shell/shell.h"
#include "waves/waves.h"

// Boils the game's state down to one line of text per call. Single values are written out as
// name=value, while the large tables are each folded by an Fnv1a into one 32-bit hash, so a
// differing hash shows which table changed but not which entry. trace_line reads the shared game
// state as it stands at the call; only the pass number comes from the caller.
void Fnv1a::add(std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    // Bytes are taken low first by shifting, so the hash does not depend on the machine's byte
    // order. A value of -1 adds four 0xff bytes.
    for (int i = 0; i < 4; ++i) {
        hash_ ^= (bits >> (8 * i)) & 0xffu;
        hash_ *= 16777619u;
    }
}

namespace {

// Padded with zeros to eight digits, so every hash has the same width: 0x1f gives "0000001f".
std::string hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "%08x", value);
    return text;
}

// Inactive objects are hashed too, so leftover values in them count. The order of the fields is
// part of the result: adding or moving one changes the hash.
std::uint32_t objects_hash() {
    Fnv1a h;
    for (const GameObject& o : objects) {
        for (std::int32_t field : {o.x, o.y, o.active, o.speed_x, o.speed_y, o.anchor, o.path_step,
                                   o.sprite_index, o.bullet_in_flight, o.aux, o.retired})
            h.add(field);
    }
    return h.value();
}

// Goes table by table, not shot by shot: all of shot_active first, then the next table.
std::uint32_t shots_hash() {
    Fnv1a h;
    for (const auto* table : {&shot_active, &shot_hit_timer, &shot_x, &shot_y})
        for (std::int32_t v : *table)
            h.add(v);
    return h.value();
}

std::uint32_t stars_hash() {
    Fnv1a h;
    for (const FlatStar& s : stars) {
        h.add(s.x);
        h.add(s.y);
        h.add(s.colour);
        h.add(s.speed);
    }
    return h.value();
}

std::uint32_t dots_hash() {
    Fnv1a h;
    for (const auto* table : {&dot_x, &dot_y, &dot_z, &dot_colour})
        for (std::int32_t v : *table)
            h.add(v);
    return h.value();
}

} // namespace

std::string trace_line(std::int64_t pass) {
    std::string line;
    // The space goes before each field but the first, so the line has none at either end.
    auto field = [&line](const char* name, const std::string& value) {
        if (!line.empty())
            line += ' ';
        line += name;
        line += '=';
        line += value;
    };
    auto number = [&field](const char* name, std::int64_t value) {
        field(name, std::to_string(value));
    };
    number("pass", pass);
    number("wave", wave);
    number("last_wave", last_wave);
    number("kills", kills_to_next_wave);
    number("score", score);
    number("energy", energy);
    number("charge", charge);
    number("charge_timer", charge_timer);
    number("charged", charged);
    number("lives_lost", lives_lost);
    number("player_x", player_x);
    number("player_dying", player_dying);
    number("death_timer", death_timer);
    number("fire_held", fire_held);
    number("frame_skip", frame_skip);
    number("skip_counter", skip_counter);
    number("slowdown", slowdown);
    number("loop_count", loop_count.load());
    number("tick3", tick3);
    number("tick2", tick2);
    number("tick10", tick10);
    number("sway_phase", sway_phase);
    number("spin_angle", spin_angle);
    number("swing_index", swing_index);
    number("anim_frame", anim_frame);
    number("background", background);
    number("warp", warp);
    number("warp_rising", warp_rising);
    number("warp_timer", warp_timer);
    number("banner_y", banner_y);
    number("banner_phase", banner_phase);
    number("bg_counter", bg_counter);
    number("tile_scroll", tile_scroll);
    number("dot_zoom", dot_zoom);
    number("dot_sway_phase", dot_sway_phase);
    number("enemy_bullet_slots", enemy_bullet_slots);
    number("draw_page", draw_page);
    number("rng", random_state());
    field("objects", hex(objects_hash()));
    field("shots", hex(shots_hash()));
    field("stars", hex(stars_hash()));
    field("dots", hex(dots_hash()));
    // The counts share one field, joined by '/', and only their place tells the samples apart: in
    // "2/0/0/1/5/0/0" the 5 belongs to shot_sample. A new sample put anywhere but last shifts the
    // others.
    std::string sounds;
    for (int object : {explosion_sample, respawn_sample, enemy_fire_sample, charge_full_sample,
                       shot_sample, bonus_sample, wave_sample}) {
        if (!sounds.empty())
            sounds += '/';
        sounds += std::to_string(sample_starts(object));
    }
    field("sounds", sounds);
    return line;
}
