// The soak's invariants: ranges of every gauge, counter and slot, the links between bullets and
// their shooters, the pass counters' steps, the pacing regulators' one-way moves, and the pages:
// clip rectangles, and nothing drawn over the HUD band after the frame.
#include "tests/soak/invariants.h"

#include <allegro.h>
#include <cstring>
#include <sstream>

#include "assets/assets.h"
#include "backgrounds/backgrounds.h"
#include "common/common.h"
#include "platform/headless/platform_headless.h"
#include "player/player.h"
#include "screens/screens.h"
#include "shell/shell.h"
#include "tests/soak/page_watch.h"

namespace {

// Entries of `objects` from this index on are copied by `start()` and compared byte for byte in
// every `check()`, so a stray write into them shows up as a fault.
constexpr int first_unused_slot = 40;
// The largest appearance roll: (34 kills + 1) x 100.
constexpr std::int32_t roll_limit = 3500;
// The two values `check_capsule` accepts in `sprite_index` while the capsule is active.
constexpr std::int32_t energy_capsule = 13;
constexpr std::int32_t life_capsule = 30;

// Builds the label used in fault texts: ("shot", 3, "x") gives "shot[3].x".
std::string slot_name(const char* what, int slot, const char* field) {
    std::ostringstream s;
    s << what << "[" << slot << "]." << field;
    return s.str();
}

// One checker call per rule keeps the list of rules readable.
class Faults {
  public:
    // Keeps a reference, so the vector must outlive this object. Several `Faults` over one vector
    // are fine: each appends to the same list, in the order the rules run.
    explicit Faults(std::vector<std::string>& out) : out_(out) {}

    // Both bounds are allowed values. Everything is widened to 64 bits first, so one signature
    // serves the differently sized counters.
    void range(const char* name, std::int64_t value, std::int64_t low, std::int64_t high) {
        if (value < low || value > high)
            add(std::string(name) + "=" + std::to_string(value) + " outside " +
                std::to_string(low) + ".." + std::to_string(high));
    }
    void equal(const char* name, std::int64_t value, std::int64_t expected) {
        if (value != expected)
            add(std::string(name) + "=" + std::to_string(value) + ", expected " +
                std::to_string(expected));
    }
    // The same for field `field` of entry `slot` of `table`; the name is made only on failure.
    void range(const char* table, int slot, const char* field, std::int64_t value, std::int64_t low,
               std::int64_t high) {
        // On failure the short overload tests the same value again, fails again and adds exactly
        // one fault. Testing here first spares the string building in loops over whole tables.
        if (value < low || value > high)
            range(slot_name(table, slot, field).c_str(), value, low, high);
    }
    void equal(const char* table, int slot, const char* field, std::int64_t value,
               std::int64_t expected) {
        if (value != expected)
            equal(slot_name(table, slot, field).c_str(), value, expected);
    }
    // A string literal picks this overload, since a non-template wins over an equally good
    // template; a lambda goes to the template below.
    void rule(bool holds, const char* text) {
        if (!holds)
            add(text);
    }
    // A rule whose text is made only when it is broken.
    template <typename Text>
    void rule(bool holds, Text text) {
        // The callable runs at once or not at all, so lambdas may capture loop variables and
        // locals by reference.
        if (!holds)
            add(text());
    }

  private:
    void add(const std::string& text) {
        out_.push_back(text);
    }
    std::vector<std::string>& out_;
};

// These rules need no earlier state: they must hold after any pass, on the title as well as in a
// game.
void check_gauges(Faults& f) {
    f.range("energy", energy, 0, 64);
    f.range("charge", charge, 0, 64);
    f.range("charge_timer", charge_timer, 0, 80);
    f.range("charged", charged, 0, 1);
    f.range("lives_lost", lives_lost, 0, 6);
    f.range("player_dying", player_dying, 0, 1);
    // 400 ends the sequence within the same pass.
    f.range("death_timer", death_timer, 0, 399);
    // Holds in both directions: a dying ship needs a running timer, and a living one needs a timer
    // of 0. player_dying=1 with death_timer=0 is a fault, and so is 0 with 12.
    f.rule((player_dying == 1) == (death_timer > 0), [] {
        return "player_dying=" + std::to_string(player_dying) +
               " disagrees with death_timer=" + std::to_string(death_timer);
    });
    f.range("fire_held", fire_held, 0, 1);
    f.equal("player_y", player_y, 448);
    // The score goes back to 0 on the frame after it passes 9,000,000.
    f.range("score", score, 0, 9100000);
}

// What update_player must leave behind, when this pass ran it.
void check_ship_step(const PassBefore& before, Faults& f) {
    // Title and lives are tested both before and after the pass, because either can change within
    // it. A pass that enters or leaves the title, or loses the last life, is not judged here.
    const bool player_step_ran = before.wave != title_wave && wave != title_wave &&
                                 before.lives_lost < lives_per_game && lives_lost < lives_per_game;
    if (!player_step_ran)
        return;
    // Alive at both ends means an ordinary step. The other branch takes the pass in which death
    // starts, those in the middle and the one that ends the sequence; fire must be released in all
    // of them.
    if (before.player_dying == 0 && player_dying == 0) {
        f.range("player_x after a live pass", player_x, 0, 608);
        f.rule(charged == 0 || fire_held == 0, "a charged ship still holds fire after its step");
    } else {
        f.equal("fire_held after a dying pass", fire_held, 0);
    }
    // Once the death sequence runs, the shot step empties every slot.
    if (before.death_timer > 0)
        for (int s = 0; s < shot_slots; ++s)
            f.equal("shot", s, "active while dying", shot_active[s], 0);
}

// A slot has three states: free (active 0, timer 0), in flight (active 1, timer 0) and hit (active
// 1, timer 1 to 119). The height rules apply only in flight.
void check_shots(Faults& f) {
    for (int s = 0; s < shot_slots; ++s) {
        f.range("shot", s, "active", shot_active[s], 0, 1);
        f.range("shot", s, "hit_timer", shot_hit_timer[s], 0, 119);
        // A leftover timer in a free slot would make the next shot launched there look as if it
        // had already hit.
        if (shot_active[s] == 0)
            f.equal("shot", s, "hit_timer of a free slot", shot_hit_timer[s], 0);
        if (shot_active[s] == 1) {
            f.range("shot", s, "x", shot_x[s], 0, 608);
        }
        // After its first step a shot is at 480 - 3 = 477. The last height kept is 51, because the
        // next step gives 48, which is below 50.
        if (shot_active[s] == 1 && shot_hit_timer[s] == 0) {
            // Launched at 480 and moved 3 a pass; gone once below 50.
            f.range("shot", s, "y in flight", shot_y[s], 51, 477);
            // 480 is itself a multiple of 3, so testing the remainder of y alone is enough: 477
            // and 474 pass, 475 does not.
            f.rule(shot_y[s] % 3 == 0, [s] {
                return slot_name("shot", s, "y") + "=" + std::to_string(shot_y[s]) +
                       " is not 480 less a whole number of steps";
            });
        }
    }
}

void check_enemies(Faults& f) {
    for (int e = first_enemy; e < enemy_slots; ++e) {
        const GameObject& o = objects[e];
        // Not a plain flag for enemies: it may hold any value of an appearance roll, from 0 to
        // 3499, so code must not assume 0 or 1 here.
        f.range("objects", e, "active", o.active, 0, roll_limit - 1);
        f.range("objects", e, "retired", o.retired, 0, 1);
        f.range("objects", e, "bullet_in_flight", o.bullet_in_flight, 0, 1);
        // Only slots 0-33 are ever called up by a wave.
        if (e >= wave_enemy_slots)
            f.equal("objects", e, "retired", o.retired, 1);
    }
}

void check_capsule(Faults& f) {
    const GameObject& c = objects[bonus_slot];
    f.range("capsule.active", c.active, 0, 1);
    // The remaining fields are judged only while the capsule is in play; an inactive entry may
    // keep old values.
    if (c.active != 1)
        return;
    f.equal("capsule.speed_y", c.speed_y, 1);
    f.rule(c.sprite_index == energy_capsule || c.sprite_index == life_capsule, [&c] {
        return "capsule.sprite_index=" + std::to_string(c.sprite_index) + " is no capsule kind";
    });
    f.range("capsule.x", c.x, 32, 631);
    f.range("capsule.y", c.y, 50, 480);
}

// Every bullet in play has one shooter that knows it, and every shooter that waits has a bullet.
void check_bullets(Faults& f) {
    // Only two sizes are valid, and `check()` adds that 13 never goes back to 8.
    f.rule(enemy_bullet_slots == 8 || enemy_bullet_slots == 13,
           [] { return "enemy_bullet_slots=" + std::to_string(enemy_bullet_slots); });
    // Counts the bullets that name each enemy as their shooter. The first loop fills it and the
    // second compares it with the enemies' own flags.
    std::array<int, enemy_slots> bullets_of{};
    // Walks every slot a bullet could have, not just those in use, so that a bullet active past
    // the current limit is caught too.
    for (int b = first_bullet; b < first_bullet + bullet_slot_limit; ++b) {
        const GameObject& o = objects[b];
        f.range("objects", b, "active", o.active, 0, 1);
        if (b >= first_bullet + enemy_bullet_slots) {
            f.equal("objects", b, "active beyond the slots in use", o.active, 0);
            continue;
        }
        if (o.active != 1)
            continue;
        // For a bullet, `aux` is the index in `objects` of the enemy that fired it.
        f.range("objects", b, "aux", o.aux, 0, enemy_slots - 1);
        // Freed at 475 or more before it moves 2.
        f.rule(o.y <= 476, [b, &o] {
            return slot_name("objects", b, "y") + "=" + std::to_string(o.y) + " below row 476";
        });
        // An `aux` out of range has been reported above; this guard keeps it from indexing outside
        // the array.
        if (o.aux >= 0 && o.aux < enemy_slots)
            ++bullets_of[static_cast<std::size_t>(o.aux)];
    }
    for (int e = first_enemy; e < enemy_slots; ++e) {
        const int n = bullets_of[static_cast<std::size_t>(e)];
        f.rule(n <= 1, [e, n] {
            return "enemy " + std::to_string(e) + " has " + std::to_string(n) + " bullets in play";
        });
        // Flag and count must agree both ways. A flag of 1 with no bullet is a fault, as is a flag
        // of 0 with one. With two bullets and the flag set, this rule fails along with the one
        // above.
        f.rule((n == 1) == (objects[e].bullet_in_flight == 1), [e, n] {
            return "enemy " + std::to_string(e) +
                   " bullet_in_flight=" + std::to_string(objects[e].bullet_in_flight) + " with " +
                   std::to_string(n) + " bullets in play";
        });
    }
}

// `game_started` stays true once any pass has ended off the title, so the fixed title values are
// expected only before the first game.
void check_wave(const PassBefore& before, bool game_started, Faults& f) {
    if (!game_started) {
        f.equal("wave on the title", wave, title_wave);
        f.equal("kills_to_next_wave on the title", kills_to_next_wave, 40);
        f.equal("background on the title", background, 10);
        return;
    }
    f.range("wave", wave, 0, 25);
    f.range("kills_to_next_wave", kills_to_next_wave, 0, kills_per_wave);
    // The set-up of a wave runs in the pass that changes it; only F4 leaves it for the next pass.
    const bool new_game = before.f4_held && before.lives_lost == lives_per_game;
    // Here `last_wave` and `background` still hold their "not set up" marks. In the other branch
    // `last_wave` equal to `wave` shows that the set-up has run.
    if (new_game) {
        f.equal("wave after F4", wave, 0);
        f.equal("last_wave after F4", last_wave, no_wave);
        f.equal("background after F4", background, -1);
        f.equal("lives_lost after F4", lives_lost, 0);
    } else {
        f.equal("last_wave", last_wave, wave);
        f.range("background", background, 0, 9);
    }
    f.range("banner_phase", banner_phase, 0, 2);
    f.range("banner_y", banner_y, 200, 601);
}

void check_backgrounds(Faults& f) {
    f.range("warp", warp, 0, 20);
    f.range("warp_rising", warp_rising, 0, 1);
    f.range("warp_timer", warp_timer, 0, 150);
    f.range("tile_scroll", tile_scroll, 0, 31);
    f.range("bg_counter", bg_counter, 0, 500);
    f.range("dot_sway_phase", dot_sway_phase, 0, 629);
    f.rule(dot_zoom == 0 || dot_zoom == 40 || dot_zoom == 300 || dot_zoom == 400,
           [] { return "dot_zoom=" + std::to_string(dot_zoom); });
    // The floats are compared as doubles, and the float nearest 6.28 lies slightly above it, so an
    // angle must stay below that. A NaN fails the comparisons and is reported too.
    f.rule(cloud_angle_a >= 0.0f && cloud_angle_a <= 6.28, "cloud_angle_a out of 0..6.28");
    f.rule(cloud_angle_b >= 0.0f && cloud_angle_b <= 6.28, "cloud_angle_b out of 0..6.28");
    for (int i = 0; i < star_count; ++i) {
        const FlatStar& s = stars[static_cast<std::size_t>(i)];
        f.range("stars", i, "x", s.x, 0, 638);
        f.range("stars", i, "y", s.y, 10, 479);
        // Allows exactly 16, 32, 48, 64, 80, 96 and 112.
        f.rule(s.colour % 16 == 0 && s.colour >= 16 && s.colour <= 112, [i, &s] {
            return slot_name("stars", i, "colour") + "=" + std::to_string(s.colour);
        });
        // A warp started before the last one ended leaves stars faster for good, never slower.
        f.range("stars", i, "speed", s.speed, 1, 1000);
    }
    for (int i = 0; i < dot_count; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        f.range("dot", i, "x", dot_x[k], -320, 319);
        f.range("dot", i, "y", dot_y[k], -240, 239);
        f.range("dot", i, "z", dot_z[k], -500, 255);
        f.range("dot", i, "colour", dot_colour[k], 240, 254);
    }
}

// Each expected value is worked out from the one recorded before the pass, so a counter stepped
// twice or not at all is caught even when it stays in range.
void check_counters(const PassBefore& before, Faults& f) {
    f.equal("tick3", tick3, (before.tick3 + 1) % 3);
    f.equal("tick2", tick2, (before.tick2 + 1) % 2);
    f.equal("tick10", tick10, (before.tick10 + 1) % 10);
    // Steps by 2 and may rest on 256: 254 gives 256, and 256 gives 0.
    f.equal("spin_angle", spin_angle, before.spin_angle + 2 > 256 ? 0 : before.spin_angle + 2);
    // The title sways its lines with sway_phase too, so only its range holds there.
    if (before.wave != title_wave && wave != title_wave)
        f.equal("sway_phase", sway_phase, before.sway_phase + 1 > 629 ? 0 : before.sway_phase + 1);
    f.range("sway_phase", sway_phase, 0, 629);
    // `tick10` is read after its own step, so the swing moves on only in the pass where it wraps
    // from 9 to 0.
    std::int32_t swing = before.swing_index + (tick10 == 0 ? 1 : 0);
    // The end mark closes the table and is no angle. The test must follow the increment, so that
    // landing on the mark restarts at 0 in the same pass.
    if (swing_angles[static_cast<std::size_t>(swing)] == swing_end_mark)
        swing = 0;
    f.equal("swing_index", swing_index, swing);
    f.range("anim_frame", anim_frame, 0, 14);
}

} // namespace

// Must be called before the pass runs, since the checks compare this copy with the live globals
// afterwards. `pages_shown` and `key_waits` are running totals, of which only the difference over
// the pass is used.
PassBefore record_before(bool f4_held) {
    PassBefore b{};
    b.tick3 = tick3;
    b.tick2 = tick2;
    b.tick10 = tick10;
    b.sway_phase = sway_phase;
    b.spin_angle = spin_angle;
    b.swing_index = swing_index;
    b.frame_skip = frame_skip;
    b.slowdown = slowdown;
    b.draw_page = draw_page;
    b.wave = wave;
    b.lives_lost = lives_lost;
    b.player_dying = player_dying;
    b.death_timer = death_timer;
    b.enemy_bullet_slots = enemy_bullet_slots;
    b.pages_shown = headless_record.pages_shown;
    b.key_waits = headless_record.key_waits;
    b.f4_held = f4_held;
    return b;
}

// Must run before the first `check()`, which compares the live slots with this copy.
void InvariantChecker::start() {
    for (int i = 0; i < static_cast<int>(unused_slots_.size()); ++i)
        unused_slots_[static_cast<std::size_t>(i)] = objects[first_unused_slot + i];
}

void InvariantChecker::check_pacing(const PassBefore& before, bool drawn,
                                    std::vector<std::string>& faults) {
    Faults f(faults);
    f.range("frame_skip", frame_skip, 0, 15);
    f.rule(frame_skip <= before.frame_skip, [&before] {
        return "frame_skip rose from " + std::to_string(before.frame_skip) + " to " +
               std::to_string(frame_skip);
    });
    // The counter is stepped before the pacing may lower frame_skip in the same pass.
    f.range("skip_counter", skip_counter, 0, before.frame_skip);
    f.range("slowdown", slowdown, 0, 100);
    f.rule(slowdown >= before.slowdown, [&before] {
        return "slowdown fell from " + std::to_string(before.slowdown) + " to " +
               std::to_string(slowdown);
    });
    // A drawn pass flips between pages 0 and 1; a skipped one must leave the page alone.
    f.equal("draw_page", draw_page, drawn ? 1 - before.draw_page : before.draw_page);
    f.range("show_stats", show_stats, 0, 1);
}

// The clip rectangles, and what each shown page holds in rows 0-61.
void InvariantChecker::check_pages(const PassBefore& before, bool drawn,
                                   std::vector<std::string>& faults) {
    Faults f(faults);
    // Each key wait in the pass is taken as one showing of the panic screen.
    const std::int32_t panics = headless_record.key_waits - before.key_waits;
    const auto& shown = page_watch.shown_this_pass;
    f.equal("pages shown in the pass", static_cast<std::int64_t>(shown.size()),
            panics + (drawn ? 1 : 0));
    // The same total from a second source: the platform's own counter must agree with the list
    // kept by the page watch.
    f.equal("pages shown (platform count)", headless_record.pages_shown - before.pages_shown,
            panics + (drawn ? 1 : 0));
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const ShownPage& s = shown[i];
        // Panic showings come first in the list, so with one panic in a drawn pass entry 0 is the
        // panic and entry 1 the frame.
        const bool panic_show = static_cast<std::int32_t>(i) < panics;
        if (panic_show) {
            f.rule(s.page == pages[1], "the panic screen showed a page other than page 1");
            f.rule(s.is_panic_picture, "the panic screen did not show the panic picture");
            continue;
        }
        // The frame's own show: the page it drew; after a panic in the same pass page 1 holds
        // the picture instead of the frame.
        f.rule(s.page == pages[before.draw_page], "a drawn pass showed a page it did not draw");
        if (panics > 0 && before.draw_page == 1) {
            f.rule(s.is_panic_picture, "page 1 after the panic screen is not the panic picture");
            continue;
        }
        f.rule(s.hud_as_framed, [&s] {
            // A negative coordinate means there was no framed copy to compare with, which needs a
            // different text from a real difference.
            if (s.first_diff_x < 0)
                return std::string("the frame never clipped the shown page to row 62");
            std::ostringstream text;
            text << "rows 0-61 of the shown page differ from what the frame drew, first at ("
                 << s.first_diff_x << "," << s.first_diff_y << ")";
            return text.str();
        });
    }

    // Remembered between passes: a panic leaves whole-page clipping, which lasts until a pass
    // draws a frame without a panic. A skipped pass changes nothing, so the earlier expectation
    // stands.
    if (panics > 0)
        clip_whole_page_ = true;
    else if (drawn)
        clip_whole_page_ = false;
    const int top = clip_whole_page_ ? 0 : hud_rows;
    for (int p = 0; p < 2; ++p) {
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        get_clip_rect(pages[p], &x1, &y1, &x2, &y2);
        // Allegro's clip corners are inclusive, so 639 and 479 are the last column and row of a
        // 640 by 480 page. Clipping must also be switched on, as the rectangle alone does not
        // limit drawing.
        const bool as_expected =
            x1 == 0 && y1 == top && x2 == 639 && y2 == 479 && pages[p]->clip != 0;
        f.rule(as_expected, [&] {
            std::ostringstream text;
            text << "page " << p << " clips (" << x1 << "," << y1 << ")-(" << x2 << "," << y2
                 << "), expected (0," << top << ")-(639,479)";
            return text.str();
        });
    }
}

void InvariantChecker::check(const PassBefore& before, std::vector<std::string>& faults) {
    // Read after the pass: a counter at 0 marks a pass that drew a frame.
    const bool drawn = skip_counter == 0;
    // Set before `check_wave` runs, so the pass that leaves the title is already held to the rules
    // of a game.
    if (wave != title_wave)
        game_started_ = true;
    Faults f(faults);
    check_pacing(before, drawn, faults);
    check_counters(before, f);
    check_pages(before, drawn, faults);
    check_gauges(f);
    check_ship_step(before, f);
    check_shots(f);
    check_enemies(f);
    check_capsule(f);
    check_bullets(f);
    if (before.enemy_bullet_slots == 13)
        f.equal("enemy_bullet_slots once widened", enemy_bullet_slots, 13);
    // The comparison covers whole entries, so a change to any field counts, even one that no other
    // rule looks at.
    for (int i = 0; i < static_cast<int>(unused_slots_.size()); ++i)
        f.rule(std::memcmp(&objects[first_unused_slot + i],
                           &unused_slots_[static_cast<std::size_t>(i)], sizeof(GameObject)) == 0,
               [i] { return "unused slot " + std::to_string(first_unused_slot + i) + " changed"; });
    check_wave(before, game_started_, f);
    check_backgrounds(f);
}
