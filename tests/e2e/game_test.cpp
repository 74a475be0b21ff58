// The real game in a window of its own: driven by synthetic key presses, checked by screenshots
// against the game's own pictures and by its captured sound.
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <tuple>

#include "game_steps.h"

namespace {

// Shot sounds are told from everything else by lining the capture up with the shot sample: a
// shot lines up far better than this, nothing else the game plays comes near it.
constexpr float shot_likeness = 0.3f;
// Shot sounds at least this far apart count separately (10 ms).
constexpr std::size_t shot_gap_frames = 441;

// The screens every game test runs on: the page at 1x (the library's own copy of an 8-bit
// screen), and at the default scale of a common desktop, 2x on 1920x1080 (the page converted and
// scaled into a 32-bit screen).
struct GameScreen {
    const char* name;
    ScreenSetup setup;
};

const GameScreen game_screens[] = {
    {"Scale1", {640, 480, {"--scale", "1"}, {0, 0, 1}}},
    {"DefaultScaleOn1920x1080", {1920, 1080, {}, {0, 0, 2}}},
};

void PrintTo(const GameScreen& screen, std::ostream* out) {
    *out << screen.name;
}

class GameBase : public KnowsTheScreen<::testing::Test> {
  protected:
    void start(const ScreenSetup& setup) {
        ASSERT_NE(k_, nullptr) << data_error_;
        std::string error;
        ASSERT_TRUE(session_.open(error, setup)) << error;
        ASSERT_TRUE(session_.start_built_game(error)) << error;
    }

    // Title, then space: the game is left running in wave 0.
    void play_wave_zero() {
        std::string error;
        Screenshot shot;
        ASSERT_TRUE(reach_title(session_, *k_, shot, error)) << error;
        WaveStart start;
        ASSERT_TRUE(start_wave_zero(session_, *k_, start, error)) << error;
        session_.game().thaw();
    }

    // Shot sounds in the capture between two marks.
    std::vector<std::size_t> shot_sounds(std::int64_t from, std::int64_t to) {
        const std::vector<float> mono =
            read_mono(session_.capture_path(), detect_format(session_.capture_path()), from, to);
        const std::vector<float> corr =
            correlation(mono, data_->sample_at_rate(shot_sample_object, capture_rate));
        return peaks_above(corr, shot_likeness, shot_gap_frames);
    }

    GameSession session_;
};

class Game : public GameBase, public ::testing::WithParamInterface<GameScreen> {
  protected:
    void SetUp() override {
        start(GetParam().setup);
    }
};

INSTANTIATE_TEST_SUITE_P(Screens, Game, ::testing::ValuesIn(game_screens),
                         [](const ::testing::TestParamInfo<GameScreen>& info) {
                             return std::string(info.param.name);
                         });

TEST_P(Game, TitleShowsHudAndSwayingText) {
    std::string error;
    Screenshot title;
    ASSERT_TRUE(reach_title(session_, *k_, title, error)) << error;

    const std::int32_t band_pixels = hud_band.x1 * hud_band.y1;
    EXPECT_GT(lit_pixels(title, hud_band), band_pixels / 2) << "the HUD band is black";
    EXPECT_GT(hud_frame_match(title, *k_), 0.75) << "the HUD band does not show the frame";
    EXPECT_EQ(lit_outside_title(title, *k_), 0) << "no enemy or ship belongs on the title screen";
    const std::array<std::int32_t, 8> x = title_line_x(title, *k_);
    EXPECT_GE(title_sway_phase(x), 0) << "the eight lines do not sway as one wave";

    // The lines move on from frame to frame.
    bool title_gone = false;
    const auto moved = [&](const Screenshot& s) {
        title_gone = !title_shows(s, *k_);
        return title_gone || title_line_x(s, *k_) != x;
    };
    Screenshot later;
    ASSERT_TRUE(session_.step_until(moved, later, title_seconds, 0.002, error)) << error;
    ASSERT_FALSE(title_gone) << "the title went before its lines moved";
    EXPECT_GE(title_sway_phase(title_line_x(later, *k_)), 0);
}

TEST_P(Game, SpaceStartsWaveZeroWithRisingBanner) {
    std::string error;
    Screenshot shot;
    ASSERT_TRUE(reach_title(session_, *k_, shot, error)) << error;
    WaveStart start;
    ASSERT_TRUE(start_wave_zero(session_, *k_, start, error)) << error;
    // The title also starts the game by itself once the energy has drained; with this much left
    // that is thousands of passes away, so space did it.
    EXPECT_GE(start.last_title_energy, 24) << "the game began only as the energy ran out";

    // The banner rises row by row from the bottom and comes to hang at row 200: looked at in
    // fine steps until it is first read, so that it is caught on its way, then in coarser ones.
    std::vector<std::int32_t> base_rows;
    const auto read = [&](const Screenshot& s) {
        const BannerReading banner = read_banner(s, *k_, 0);
        if (banner.base_row >= 0 && banner.glyphs_in_place >= 3)
            base_rows.push_back(banner.base_row);
        return banner;
    };
    const auto seen = [&](const Screenshot& s) {
        const BannerReading banner = read(s);
        return banner.base_row >= 0 && banner.glyphs_in_place >= 3;
    };
    const auto hanging = [&](const Screenshot& s) {
        const BannerReading banner = read(s);
        return banner.base_row == 200 && banner.glyphs_in_place == banner.glyphs_in_title;
    };
    shot = start.first_wave_shot;
    if (!seen(shot)) {
        ASSERT_TRUE(session_.step_until(seen, shot, wave_start_seconds, 0.002, error))
            << "no banner: " << error;
    }
    if (!hanging(shot)) {
        ASSERT_TRUE(session_.step_until(hanging, shot, wave_start_seconds, 0.01, error))
            << error << "; banner rows seen: " << testing::PrintToString(base_rows);
    }
    std::printf("last title energy %d, banner rows seen %s\n", start.last_title_energy,
                testing::PrintToString(base_rows).c_str());
    ASSERT_FALSE(base_rows.empty());
    EXPECT_GT(base_rows.front(), 200) << "the banner was never seen on its way up";
    EXPECT_TRUE(std::is_sorted(base_rows.rbegin(), base_rows.rend()))
        << "the banner went down on its way up: " << testing::PrintToString(base_rows);
    EXPECT_FALSE(title_shows(shot, *k_));
    // Wave 0's background: stars all over the play area around the text.
    EXPECT_GE(lit_outside_glyphs(shot, *k_, 0), 30) << "no stars behind the banner";
}

TEST_P(Game, HeldFireShootsWithShotSound) {
    ASSERT_NO_FATAL_FAILURE(play_wave_zero());
    const std::string capture = session_.capture_path();

    // Past the first moments of the wave, then a stretch without fire.
    const std::int64_t quiet_from = wait_for_sound(capture, capture_mark(capture), 0.8);
    const std::int64_t fire_from = wait_for_sound(capture, quiet_from, 0.8);
    ASSERT_TRUE(session_.display().key_down("space"));
    // A look at the screen while fire is held: shots on their way up.
    std::string error;
    Screenshot shot;
    const auto shots_up = [&](const Screenshot& s) { return !shots_shown(s, *k_).empty(); };
    const bool seen = session_.step_until(shots_up, shot, 10.0, 0.005, error);
    session_.game().thaw();
    const std::int64_t fire_to = wait_for_sound(capture, capture_mark(capture), 1.0);
    session_.display().key_up("space");
    // The last shot sound rings out first.
    const std::int64_t after_from = wait_for_sound(capture, capture_mark(capture), 0.5);
    const std::int64_t after_to = wait_for_sound(capture, after_from, 0.8);

    EXPECT_TRUE(seen) << "no shot on screen while fire was held: " << error;
    const std::vector<std::size_t> before = shot_sounds(quiet_from, fire_from);
    const std::vector<std::size_t> during = shot_sounds(fire_from, fire_to);
    const std::vector<std::size_t> after = shot_sounds(after_from, after_to);
    std::printf("shot sounds: %zu before, %zu while held, %zu after\n", before.size(),
                during.size(), after.size());
    EXPECT_TRUE(before.empty()) << before.size() << " shot sounds before fire was pressed";
    EXPECT_GE(during.size(), 3u) << "too few shot sounds while fire was held";
    EXPECT_TRUE(after.empty()) << after.size() << " shot sounds after fire was let go";
    if (!during.empty()) {
        EXPECT_LT(static_cast<double>(during.front()) / capture_rate, 0.5)
            << "the first shot sound came late";
    }
}

TEST_P(Game, F1ShowsPanicPictureAndSilencesMusicUntilKey) {
    ASSERT_NO_FATAL_FAILURE(play_wave_zero());
    std::string error;
    // In the new wave's warp only the tune plays, once the wave's call has died away.
    const Listening before = listen(session_, wave_call_seconds, 1.5);
    ASSERT_LE(before.silent_fraction, 0.2) << "no tune to start with; " << describe_levels(before);

    Screenshot panic;
    ASSERT_TRUE(show_panic(session_, *k_, panic, error)) << "no panic picture: " << error;
    // The tune's last notes die away (slow ones take most of a second), then nothing.
    const Listening during = listen(session_, 1.2, 1.5);
    EXPECT_EQ(during.silent_fraction, 1.0) << describe_levels(during);
    // And the game stands still behind the picture.
    Screenshot still;
    ASSERT_TRUE(session_.screenshot(still, error)) << error;
    EXPECT_EQ(changed_pixels(panic, still, {0, 0, 640, 480}), 0);

    ASSERT_TRUE(session_.press("a"));
    Screenshot back;
    const auto game_shows = [&](const Screenshot& s) { return panic_match(s, *k_) < 0.5; };
    ASSERT_TRUE(session_.wait_until(game_shows, back, 10.0, error))
        << "the panic picture stayed after a key: " << error;
    const Listening after = listen(session_, 0.3, 1.5);
    EXPECT_LE(after.silent_fraction, 0.2)
        << "the tune did not come back; " << describe_levels(after);
}

TEST_P(Game, F7SilencesMusicAndF8BringsItBack) {
    ASSERT_NO_FATAL_FAILURE(play_wave_zero());
    std::string error;
    // After the last life only the tune plays (and, rarely, the chime of a caught capsule). The
    // quiet of a new wave's warp is too short for the seconds of listening here.
    ASSERT_TRUE(reach_game_over(session_, *k_, error)) << error;
    const Listening playing = listen(session_, 0.2, 1.5);
    ASSERT_LE(playing.silent_fraction, 0.2)
        << "no tune to start with; " << describe_levels(playing);

    std::printf("tune: %s\n", describe_levels(playing).c_str());
    ASSERT_TRUE(session_.press("F7"));
    const Listening paused = listen(session_, 1.2, 3.0);
    EXPECT_GE(paused.silent_fraction, 0.6)
        << "the tune went on after F7; " << describe_levels(paused);

    std::printf("after F7: %s\n", describe_levels(paused).c_str());
    ASSERT_TRUE(session_.press("F8"));
    const Listening resumed = listen(session_, 0.3, 1.5);
    std::printf("after F8: %s\n", describe_levels(resumed).c_str());
    EXPECT_LE(resumed.silent_fraction, 0.2)
        << "the tune did not come back after F8; " << describe_levels(resumed);
}

// The library mixes a fragment of sound for each 10 ms of the clock that went by, on a thread
// that sleeps between times; a sound card plays at the clock's pace, and a mixer that falls
// behind it runs the card dry (a click, a gap). The null device behind the capture takes each
// fragment at once, so the capture grows exactly as fast as the mixer keeps up.
class SoundPace : public GameBase {};

TEST_F(SoundPace, TheMixerKeepsUpWithTheClockInPlay) {
    start(game_screens[0].setup);
    ASSERT_NO_FATAL_FAILURE(play_wave_zero());
    ASSERT_TRUE(session_.display().key_down("space"));
    const std::string capture = session_.capture_path();
    pause_for(2.0);
    const std::int64_t from = capture_mark(capture);
    const double from_time = now_seconds();
    pause_for(15.0);
    const std::int64_t to = capture_mark(capture);
    const double to_time = now_seconds();
    session_.display().key_up("space");
    const double frames_per_second =
        static_cast<double>(to - from) / capture_frame_bytes / (to_time - from_time);
    std::printf("sound mixed: %.1f frames a second of the clock\n", frames_per_second);
    EXPECT_GE(frames_per_second, 0.995 * capture_rate) << "the mixer fell behind the clock";
    EXPECT_LE(frames_per_second, 1.005 * capture_rate);
}

// Where Esc is pressed.
enum class EscFrom { title, play, panic };

void PrintTo(EscFrom from, std::ostream* out) {
    *out << (from == EscFrom::title ? "title" : from == EscFrom::play ? "play" : "panic screen");
}

class EscKey : public GameBase,
               public ::testing::WithParamInterface<std::tuple<GameScreen, EscFrom>> {
  protected:
    void SetUp() override {
        start(std::get<0>(GetParam()).setup);
    }
};

TEST_P(EscKey, EndsWithStatusZeroAndNoProcessLeft) {
    const EscFrom from = std::get<1>(GetParam());
    std::string error;
    Screenshot shot;
    ASSERT_TRUE(reach_title(session_, *k_, shot, error)) << error;
    if (from != EscFrom::title) {
        WaveStart start;
        ASSERT_TRUE(start_wave_zero(session_, *k_, start, error)) << error;
        session_.game().thaw();
        pause_for(0.5);
    }
    if (from == EscFrom::panic) {
        ASSERT_TRUE(show_panic(session_, *k_, shot, error)) << error;
    }
    ASSERT_TRUE(end_on_held_escape(session_)) << "the game did not end on Esc";
    const int status = session_.game().status();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << describe_status(status);
    EXPECT_TRUE(session_.game().group_is_gone()) << "a process of the game is left";
}

INSTANTIATE_TEST_SUITE_P(Screens, EscKey,
                         ::testing::Combine(::testing::ValuesIn(game_screens),
                                            ::testing::Values(EscFrom::title, EscFrom::play,
                                                              EscFrom::panic)),
                         [](const ::testing::TestParamInfo<std::tuple<GameScreen, EscFrom>>& info) {
                             const char* from = "Unknown";
                             switch (std::get<1>(info.param)) {
                             case EscFrom::title:
                                 from = "OnTitle";
                                 break;
                             case EscFrom::play:
                                 from = "InPlay";
                                 break;
                             case EscFrom::panic:
                                 from = "LeavingPanicScreen";
                                 break;
                             }
                             return std::string(std::get<0>(info.param).name) + "_" + from;
                         });

} // namespace
