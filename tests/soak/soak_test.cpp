// The sanitizer soak: the game's own code, built with AddressSanitizer and UndefinedBehavior-
// Sanitizer, started headless as the replay tool starts it, played for many passes by the soak's
// player, with every invariant checked after every pass. Run from the build directory:
//   snoff-soak [--passes N] [--seed S] [--pass-rate P] [--progress-every K] [--no-wave-check]
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backgrounds/backgrounds.h"
#include "platform/headless/platform_headless.h"
#include "player/player.h"
#include "screens/screens.h"
#include "shell/shell.h"
#include "tests/soak/invariants.h"
#include "tests/soak/page_watch.h"
#include "tests/soak/soak_input.h"
#include "waves/waves.h"

namespace {

// main fills the file-wide options and hands over to GoogleTest, whose one test starts the game
// and drives it pass by pass. In each pass the player sets the input, the state is recorded, the
// game runs, the emulated clock may tick, and then the state is checked and counted before the
// player looks at the outcome. The recording has to follow the player's turn, because the player
// may change the kills still needed or the lives lost, and those changes must not be taken for the
// pass's own. Broken rules become test failures carrying the input and state, and the tally and
// the player's log end up in the report.
struct SoakOptions {
    std::int64_t passes = 200000;
    std::uint64_t seed = 1;
    // The emulated machine: each emulated second runs between 4/5 of this and this many passes.
    // Up to 250 the pacing regulators stay put; above it they start to work.
    std::int32_t pass_rate = 250;
    // At 0 no progress lines are printed.
    std::int64_t progress_every = 0;
    // Governs only the closing demand that all 26 waves were reached; a short run needs it off,
    // and the report lists the waves either way.
    bool wave_check = true;
};

// A TEST body takes no arguments, so main passes the parsed options to it through this variable.
SoakOptions soak_options;

// A run stops reporting after this many failing passes; the first ones tell the story.
constexpr int failing_passes_reported = 10;

// count_pass fills all of this except failing_passes, which the test loop raises itself.
struct SoakTally {
    std::int64_t passes = 0;
    std::int64_t drawn = 0;
    std::int64_t panics = 0;
    std::int64_t deaths = 0;
    std::int64_t game_overs = 0;
    std::int64_t wave_changes = 0;
    std::int64_t failing_passes = 0;
    std::int32_t most_enemies_in_play = 0;
    std::int32_t most_bullets_in_play = 0;
    // Indexed by wave number. A pass that ends with wave outside 0-25 has no slot, so the sum can
    // be less than passes.
    std::array<std::int64_t, 26> passes_in_wave{};
};

// HeldInput has no pointer position, so mouse_x is read from the library's global while the rest
// comes from what the player held. Each held key leaves a trailing comma: space and left together
// read "keys=SPACE,LEFT,".
std::string describe_input(const SoakPlayer& player) {
    const HeldInput& h = player.held();
    std::ostringstream s;
    s << "mouse_x=" << mouse_x << (player.mouse_moved() ? " (moved)" : "")
      << " mouse_b=" << h.mouse_b << " keys=" << (h.space ? "SPACE," : "")
      << (h.left ? "LEFT," : "") << (h.right ? "RIGHT," : "") << (h.f1 ? "F1," : "")
      << (h.f2 ? "F2," : "") << (h.f4 ? "F4," : "") << (h.f7 ? "F7," : "") << (h.f8 ? "F8," : "")
      << " joy=" << (h.stick_left ? "LEFT," : "") << (h.stick_right ? "RIGHT," : "")
      << (h.stick_fire ? "FIRE" : "");
    return s.str();
}

// Reads the globals as they stand at the call, so a failure shows where the pass ended, not where
// it began.
std::string describe_state() {
    std::ostringstream s;
    s << "wave=" << wave << " last_wave=" << last_wave << " kills=" << kills_to_next_wave
      << " lives_lost=" << lives_lost << " energy=" << energy << " player_x=" << player_x
      << " player_dying=" << player_dying << " death_timer=" << death_timer
      << " banner_phase=" << banner_phase << " frame_skip=" << frame_skip
      << " skip_counter=" << skip_counter << " draw_page=" << draw_page
      << " background=" << background;
    return s.str();
}

// Compares the present state with the one recorded before the pass. It must run before the
// player's next turn, which may itself lower lives_lost.
void count_pass(const PassBefore& before, SoakTally& tally) {
    ++tally.passes;
    tally.drawn += skip_counter == 0;
    // key_waits is a running total, so the difference is what this pass added.
    tally.panics += headless_record.key_waits - before.key_waits;
    // Asks for a rise of exactly one: 2 to 3 is a death, while the fall back to 0 at a new game is
    // not.
    if (lives_lost == before.lives_lost + 1)
        ++tally.deaths;
    // lives_lost stays at its limit all through the game-over title, so only the pass that reaches
    // the limit counts.
    if (lives_lost == lives_per_game && before.lives_lost != lives_per_game)
        ++tally.game_overs;
    // Leaving the title is not counted as a wave change, but going from a wave to the title is.
    if (wave != before.wave && before.wave != title_wave)
        ++tally.wave_changes;
    if (wave >= 0 && wave <= 25)
        ++tally.passes_in_wave[static_cast<std::size_t>(wave)];
    std::int32_t enemies = 0;
    for (int e = first_enemy; e < enemy_slots; ++e)
        enemies += objects[e].active == 1;
    std::int32_t bullets = 0;
    for (int b = first_bullet; b < first_bullet + bullet_slot_limit; ++b)
        bullets += objects[b].active == 1;
    // The two peaks are kept apart and may come from different passes.
    tally.most_enemies_in_play = std::max(tally.most_enemies_in_play, enemies);
    tally.most_bullets_in_play = std::max(tally.most_bullets_in_play, bullets);
}

// The 64-bit counts are cast to long long because the type behind std::int64_t differs between
// platforms and %lld accepts only long long.
void print_report(const SoakTally& tally, const PlayerLog& log, double seconds) {
    std::string reached;
    int waves_reached = 0;
    for (int w = 0; w < 26; ++w) {
        if (tally.passes_in_wave[static_cast<std::size_t>(w)] == 0)
            continue;
        ++waves_reached;
        // The comma goes before every number but the first, so waves 0, 1 and 3 give "0,1,3".
        reached += (reached.empty() ? "" : ",") + std::to_string(w);
    }
    std::printf("soak: seed %llu, pass rate %d: %lld passes in %.1f s (%.0f passes/s)\n",
                static_cast<unsigned long long>(soak_options.seed),
                static_cast<int>(soak_options.pass_rate), static_cast<long long>(tally.passes),
                seconds, seconds > 0 ? static_cast<double>(tally.passes) / seconds : 0.0);
    std::printf("soak: %lld drawn passes, frame_skip now %d, slowdown now %d\n",
                static_cast<long long>(tally.drawn), static_cast<int>(frame_skip),
                static_cast<int>(slowdown));
    std::printf("soak: games %lld touring + %lld free, %lld deaths, %lld game overs, "
                "%lld F4 presses, %lld panic screens\n",
                static_cast<long long>(log.games_touring), static_cast<long long>(log.games_free),
                static_cast<long long>(tally.deaths), static_cast<long long>(tally.game_overs),
                static_cast<long long>(log.f4_presses), static_cast<long long>(tally.panics));
    // A forced end is counted when the kills are set to 0, a wave change when wave itself moves,
    // so the two figures are taken at different moments.
    std::printf("soak: %lld wave changes, %lld of them forced; %lld lives given back; at most %d "
                "enemies and %d bullets in play\n",
                static_cast<long long>(tally.wave_changes),
                static_cast<long long>(log.forced_wave_ends),
                static_cast<long long>(log.lives_given_back), tally.most_enemies_in_play,
                tally.most_bullets_in_play);
    std::printf("soak: waves reached (%d of 26): %s\n", waves_reached, reached.c_str());
    std::printf("soak: failing passes: %lld\n", static_cast<long long>(tally.failing_passes));
}

// Clears the whole key table, since the player writes only the keys it uses. The pointer needs a
// starting place too, because the player sets mouse_x only in passes that move it.
void set_no_input() {
    for (int k = 0; k < KEY_MAX; ++k)
        key[k] = 0;
    mouse_x = 320;
    mouse_b = 0;
    joy[0].stick[0].axis[0].d1 = 0;
    joy[0].stick[0].axis[0].d2 = 0;
    joy[0].button[0].b = 0;
}

TEST(Soak, RandomPlayKeepsEveryInvariant) {
    // ASSERT leaves the test at once, as nothing below can run without a started game.
    ASSERT_EQ(startup(), 0) << "run from the build directory, beside image1.dat and snoff.cfg";
    start_page_watch();
    set_no_input();
    InvariantChecker checker;
    checker.start();
    SoakPlayer player(soak_options.seed);
    // The emulated clock has its own stream, so the player's choices do not depend on it.
    std::mt19937_64 clock(soak_options.seed ^ 0x9e3779b97f4a7c15ull);
    // A rate of 250 gives 200. The least rate the options accept, 5, gives 4, so a second is at
    // least 4 passes long; a length of 0 would leave next_tick on a pass already gone and stop the
    // clock.
    const std::int32_t shortest_second = soak_options.pass_rate * 4 / 5;
    auto second_length = [&] {
        const auto spread = static_cast<std::uint64_t>(soak_options.pass_rate - shortest_second);
        // The + 1 makes both ends possible: at rate 250 the remainder is 0 to 50, so a second
        // lasts 200 to 250 passes.
        return shortest_second + static_cast<std::int64_t>(clock() % (spread + 1));
    };
    std::int64_t next_tick = second_length();

    SoakTally tally;
    std::vector<std::string> faults;
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t pass = 1; pass <= soak_options.passes; ++pass) {
        player.before_pass(pass);
        const PassBefore before = record_before(player.held().f4);
        begin_pass_watch();
        const bool go_on = run_pass();
        // The tick falls between the pass and the check, so whatever it changes is part of the
        // state that is checked. Equality is enough because pass grows by one and next_tick lies
        // ahead of it.
        if (pass == next_tick) {
            timer_tick();
            next_tick += second_length();
        }
        faults.clear();
        // The player holds Esc at 0, so a pass that asks to stop here is itself a fault.
        if (!go_on)
            faults.push_back("the run ended without Esc");
        checker.check(before, faults);
        count_pass(before, tally);
        player.after_pass(pass);
        if (!faults.empty()) {
            // Counts passes, not faults: five broken rules in one pass raise it by one.
            ++tally.failing_passes;
            std::ostringstream text;
            text << "pass " << pass << " (seed " << soak_options.seed
                 << ")\n  input: " << describe_input(player) << "\n  state: " << describe_state();
            for (const std::string& fault : faults)
                text << "\n  " << fault;
            // ADD_FAILURE does not leave the test, so the soak plays on until the limit below is
            // reached.
            ADD_FAILURE() << text.str();
            if (tally.failing_passes >= failing_passes_reported)
                break;
        }
        if (soak_options.progress_every > 0 && pass % soak_options.progress_every == 0)
            std::printf("soak: pass %lld, %s\n", static_cast<long long>(pass),
                        describe_state().c_str());
    }
    // Taken before the Esc pass and the shutdown, so the speed covers the loop alone, checks
    // included.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    // Esc ends the run at the end of the pass it is held in.
    set_no_input();
    // Must follow set_no_input, which would clear it again.
    key[KEY_ESC] = 1;
    // EXPECT rather than ASSERT, so that shutdown and the report still follow a failure.
    EXPECT_FALSE(run_pass()) << "Esc did not end the run";
    key[KEY_ESC] = 0;
    shutdown();

    print_report(tally, player.log(), seconds);
    EXPECT_EQ(tally.failing_passes, 0);
    if (soak_options.wave_check) {
        for (int w = 0; w < 26; ++w)
            EXPECT_GT(tally.passes_in_wave[static_cast<std::size_t>(w)], 0)
                << "wave " << w << " was never reached";
    }
}

// Refuses empty text, trailing characters and numbers below least, and then leaves value
// untouched: "12x" stops at the x and fails.
bool parse_count(const char* text, std::int64_t least, std::int64_t& value) {
    char* end = nullptr;
    const long long v = std::strtoll(text, &end, 10);
    if (!text[0] || *end != '\0' || v < least)
        return false;
    value = v;
    return true;
}

// Our own options; GoogleTest has taken its --gtest_* ones out already.
bool parse_soak_options(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string name = argv[i];
        // The one option without a value, so it is dealt with before the next word is taken as a
        // number.
        if (name == "--no-wave-check") {
            soak_options.wave_check = false;
            continue;
        }
        if (i + 1 >= argc)
            return false;
        std::int64_t value = 0;
        // The increment steps over the value, so the loop goes on at the next option name.
        if (!parse_count(argv[++i], 0, value))
            return false;
        // A pass rate outside 5 to 1000000 matches no branch and ends in the final else, so it is
        // refused just like an unknown name.
        if (name == "--passes")
            soak_options.passes = value;
        else if (name == "--seed")
            soak_options.seed = static_cast<std::uint64_t>(value);
        else if (name == "--pass-rate" && value >= 5 && value <= 1000000)
            soak_options.pass_rate = static_cast<std::int32_t>(value);
        else if (name == "--progress-every")
            soak_options.progress_every = value;
        else
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Has to come first: it takes GoogleTest's own options out of argv and lowers argc, and the
    // parser below would refuse them.
    testing::InitGoogleTest(&argc, argv);
    if (!parse_soak_options(argc, argv)) {
        std::fprintf(stderr, "usage: snoff-soak [--passes N] [--seed S] [--pass-rate P] "
                             "[--progress-every K] [--no-wave-check] [gtest options]\n");
        // Differs from the 1 that RUN_ALL_TESTS returns for failed tests, so a script can tell bad
        // options from a broken rule.
        return 2;
    }
    return RUN_ALL_TESTS();
}
