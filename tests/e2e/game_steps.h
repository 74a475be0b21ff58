// Steps of a game the tests share: reaching the title, starting wave 0 with space, waiting for
// game over, listening to the sound for a while.
#pragma once

#include <gtest/gtest.h>
#include <string>

#include "game_session.h"
#include "screen_reading.h"

// A test fixture (on Base, a gtest fixture) that learns the data file's pictures, and from them
// what the game's screens look like, once for its whole suite. k_ is null, with the reason in
// data_error_, when the built data file cannot be read.
template <class Base>
class KnowsTheScreen : public Base {
  protected:
    static void SetUpTestSuite() {
        data_ = new GameData;
        if (data_->load(build_paths().build_dir, data_error_))
            k_ = new ScreenKnowledge(learn_screens(*data_));
    }
    static void TearDownTestSuite() {
        delete k_;
        k_ = nullptr;
        delete data_;
        data_ = nullptr;
    }

    static inline GameData* data_ = nullptr;
    static inline ScreenKnowledge* k_ = nullptr;
    static inline std::string data_error_;

    // From the start to wave 0, the game left running.
    void start_playing(GameSession& s);
};

// Time limits. Generous: a loaded two-core machine runs the game and its X server slowly.
inline constexpr double title_seconds = 60.0;
inline constexpr double wave_start_seconds = 60.0;
// With no one steering, the six lives go within seconds on a fast machine and within minutes at
// the slowest pace the game allows.
inline constexpr double game_over_seconds = 400.0;
inline constexpr double exit_seconds = 20.0;

// Steps the frozen game until the title shows; the game is left frozen on it.
bool reach_title(GameSession& session, const ScreenKnowledge& k, Screenshot& shot,
                 std::string& error);

struct WaveStart {
    // Energy on the last title screen seen before wave 0 showed.
    std::int32_t last_title_energy = -1;
    // The first screenshot without the title.
    Screenshot first_wave_shot;
};
// From a frozen title: holds space until the title has gone, then lets go. The game is left
// frozen.
bool start_wave_zero(GameSession& session, const ScreenKnowledge& k, WaveStart& start,
                     std::string& error);

// Presses F1 and waits until the panic picture fills the screen (`shot`); the game runs on.
bool show_panic(GameSession& session, const ScreenKnowledge& k, Screenshot& shot,
                std::string& error);

// Holds Esc down while the game runs until it ends: held, Esc also leaves the panic screen, and
// is still down when the pass tests it. False when the game did not end in time.
bool end_on_held_escape(GameSession& session);

// Presses Esc and checks, as gtest failures, that the game ends with status 0 and leaves no
// process behind.
void expect_ends_on_escape(GameSession& session);

// Runs the game until the HUD shows six lives lost (the ship is left alone, so the enemies and
// the draining energy take them); the game is left running.
bool reach_game_over(GameSession& session, const ScreenKnowledge& k, std::string& error);

// From the start of a wave, while its banner rises and hangs through the warp (over 3000 passes,
// some 12 s at the game's pace, longer on a slow machine), no enemy enters or fires and nothing
// is hit: once the wave's call (1.45 s) and the shot of the space that began play have died away,
// only the tune plays. A few seconds of listening fit there, where waiting for the game over,
// which is as quiet, takes most of a minute. Settling this long also covers the capture's lag.
inline constexpr double wave_call_seconds = 2.0;

// Waits until the capture has grown by `seconds` of sound past the mark `from` (or a generous
// time has passed), and returns the new mark. On a loaded machine the sound thread falls behind
// the clock, and what counts is how much of the game's sound has gone by.
std::int64_t wait_for_sound(const std::string& capture, std::int64_t from, double seconds);

struct Listening {
    std::vector<double> levels; // per 50 ms, dB below full scale
    double silent_fraction = 0.0;
    double seconds = 0.0; // of sound captured while listening
};
// Lets the running game play `settle` seconds of sound, then takes the next `seconds` of it.
Listening listen(GameSession& session, double settle, double seconds);

// Below this a 50 ms window counts as silence: the tune and every sample are far louder.
inline constexpr double silence_db = -60.0;

// Levels as text for failure messages.
std::string describe_levels(const Listening& l);

template <class Base>
void KnowsTheScreen<Base>::start_playing(GameSession& s) {
    std::string error;
    Screenshot shot;
    ASSERT_TRUE(reach_title(s, *k_, shot, error)) << error;
    s.game().thaw();
    WaveStart start;
    ASSERT_TRUE(start_wave_zero(s, *k_, start, error)) << error;
    s.game().thaw();
}
