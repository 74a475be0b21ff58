// Input, the keys of the main loop, the new game and the panic screen.
#include "game_fixture.h"

#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

#include "shell/recording.h"

namespace {

// Plays the shell by writing the game's globals and the raw mouse, key and stick state by hand,
// then checks what one or more passes make of them. take_pass_input() takes the raw state into
// pass_input, read_input() then steers and fires, and run_pass() goes through a whole pass of the
// main loop. Shown pages, music calls and key waits are read from headless_record, whose counters
// are compared with a copy taken beforehand. UnseenPages adds two long plays, one drawn and one
// undrawn, made in forked children and compared by their traces.
class ShellTest : public GameTest {
  protected:
    // A game in wave 3 with its banner up: no enemy moves, so only the keys act.
    static void play_under_the_banner() {
        // The two must agree: a last_wave that differs from wave makes the next pass run the
        // wave's set-up, which also steps the background on.
        wave = 3;
        last_wave = 3;
        banner_phase = 1;
        // The banner climbs one row a pass, so from 300 it stays up for the few passes a test
        // runs.
        banner_y = 300;
    }

    void SetUp() override {
        GameTest::SetUp();
        release_all_input();
        clear_objects();
        // Equal values mean an unmoved pointer. If they differed, the first read_input() would
        // take the ship to the pointer before a key could act.
        mouse_x = last_mouse_x = 320;
        player_x = 320;
        fire_held = 0;
        energy = 64;
        lives_lost = 0;
        player_dying = 0;
        death_timer = 0;
        banner_phase = 0;
        warp = 0;
    }
};

TEST_F(ShellTest, MouseKeysAndStickSteerTogether) {
    struct Case {
        const char* name;
        int mouse;
        bool left, right, stick_left, stick_right;
        int start_x, x_after, pointer_after;
    };
    // The third row shows the order: the pointer has moved from 320 to 200, so the ship goes to
    // 200, then the right key adds 2, and the pointer is set to 202. In the fourth row the keys
    // cancel out, yet holding them still pulls the pointer to the ship, from 320 to 100; with no
    // key held, as in the first row, it stays at 320.
    const Case cases[] = {
        {"unmoved pointer leaves the ship", 320, false, false, false, false, 100, 100, 320},
        {"moved pointer takes the ship", 200, false, false, false, false, 100, 200, 200},
        {"pointer first, then the key", 200, false, true, false, false, 100, 202, 202},
        {"left and right cancel", 320, true, true, false, false, 100, 100, 100},
        {"stick alone", 320, false, false, true, false, 100, 98, 98},
        {"no clamp while reading", 320, true, false, false, false, 0, -2, -2},
    };
    for (const Case& c : cases) {
        mouse_x = c.mouse;
        // Set again for each case, because the case before has left its own pointer place here.
        last_mouse_x = 320;
        player_x = c.start_x;
        key[KEY_LEFT] = c.left;
        key[KEY_RIGHT] = c.right;
        joy[0].stick[0].axis[0].d1 = c.stick_left;
        joy[0].stick[0].axis[0].d2 = c.stick_right;
        take_pass_input();
        read_input();
        follow_ship_with_pointer();
        EXPECT_EQ(player_x, c.x_after) << c.name;
        EXPECT_EQ(mouse_x, c.pointer_after) << c.name;
    }
}

TEST_F(ShellTest, PointerFollowsTheShipAfterKeySteering) {
    key[KEY_RIGHT] = 1;
    take_pass_input();
    read_input();
    follow_ship_with_pointer();
    EXPECT_EQ(player_x, 322);
    key[KEY_RIGHT] = 0;
    // The first pass read the pointer at 320 and then moved it to 322. The second pass sees that
    // as a pointer move and takes the ship from 500 to 322; after it last_mouse_x is 322 too, so
    // the move is used up.
    player_x = 500; // whatever happened to the ship since, the pointer's new x wins once
    take_pass_input();
    read_input();
    EXPECT_EQ(player_x, 322);
    EXPECT_EQ(last_mouse_x, 322);
}

TEST_F(ShellTest, FireComesFromTheLeftButtonSpaceOrStick) {
    struct Case {
        int mouse_button;
        bool space, stick;
        std::int32_t fire;
    };
    // mouse_b is a bit mask with the left button in bit 0 and the right in bit 1: 1 and 3 fire, 2
    // does not.
    const Case cases[] = {{0, false, false, 0}, {1, false, false, 1}, {2, false, false, 0},
                          {3, false, false, 1}, {0, true, false, 1},  {0, false, true, 1}};
    for (const Case& c : cases) {
        mouse_b = c.mouse_button;
        key[KEY_SPACE] = c.space;
        joy[0].button[0].b = c.stick;
        take_pass_input();
        read_input();
        EXPECT_EQ(fire_held, c.fire) << c.mouse_button << c.space << c.stick;
    }
}

// After a pause, the click that gave the focus back and the pointer's place then are not play:
// the ship neither fires nor jumps, until the button is let go and the pointer moves again.
TEST_F(ShellTest, TheInputOfTheFocusReturnIsNotTakenAsPlay) {
    // A pass takes 300 before the return, so 300 is the place the steps below must keep reporting
    // while the raw pointer sits at 555.
    mouse_x = 300;
    take_pass_input();
    ignore_the_return();
    EXPECT_EQ(mouse_x, 300) << "the pointer is put back under the ship";
    struct Step {
        const char* what;
        int button;
        int pointer;
        bool space, esc;
        int taken_button, taken_pointer;
        bool taken_space, taken_esc;
    };
    // The fourth step lets the button go, yet the press in the fifth is still dropped: a release
    // inside the grace is not enough to fire again. Esc gets through in the same grace that
    // swallows Space.
    const Step steps[] = {
        {"the click, elsewhere", 1, 555, false, false, 0, 300, false, false},
        {"still held", 1, 555, false, false, 0, 300, false, false},
        {"a key that switched back", 1, 555, true, false, 0, 300, false, false},
        {"Esc always ends the game", 0, 555, false, true, 0, 300, false, true},
        {"let go, pressed again in the grace", 1, 555, false, false, 0, 300, false, false},
    };
    for (const Step& step : steps) {
        mouse_b = step.button;
        // Written anew in each step, since taking the input may put the pointer back to 300.
        mouse_x = step.pointer;
        key[KEY_SPACE] = step.space;
        key[KEY_ESC] = step.esc;
        take_pass_input();
        EXPECT_EQ(pass_input.mouse_b, step.taken_button) << step.what;
        EXPECT_EQ(pass_input.mouse_x, step.taken_pointer) << step.what;
        EXPECT_EQ(key_held(input_key_space), step.taken_space) << step.what;
        EXPECT_EQ(key_held(input_key_esc), step.taken_esc) << step.what;
    }
    key[KEY_ESC] = 0;
    // The rest of the grace, the button held all along: then the pointer is under the ship.
    for (int pass = 0; pass < 100; ++pass)
        take_pass_input();
    EXPECT_EQ(pass_input.mouse_b, 0) << "held since the return";
    EXPECT_EQ(mouse_x, 300);
    // The button has to be seen up by one pass before the next press counts, so the move and the
    // release are taken first and the press in a pass of its own.
    mouse_x = 400;
    mouse_b = 0;
    take_pass_input();
    mouse_b = 1;
    take_pass_input();
    EXPECT_EQ(pass_input.mouse_x, 400) << "a move after the grace steers";
    EXPECT_EQ(pass_input.mouse_b, 1) << "a new press after the grace fires";
    // The input state is global and outlives the test, so the held button is let go and that
    // release taken before the next one starts.
    release_all_input();
    take_pass_input();
}

TEST_F(ShellTest, TheScreenSaysHowToGoOnOnlyAfterTheLastLife) {
    struct Case {
        std::int32_t wave, lives_lost;
        ScreenHint hint;
    };
    const Case cases[] = {{title_wave, 0, ScreenHint::none},
                          {3, 5, ScreenHint::none},
                          {3, lives_per_game, ScreenHint::game_over}};
    for (const Case& c : cases) {
        // Repeated for each case because run_pass() moves the banner on; the wave is then replaced
        // together with last_wave, so that no set-up runs.
        play_under_the_banner();
        wave = last_wave = c.wave;
        lives_lost = c.lives_lost;
        run_pass();
        EXPECT_EQ(headless_record.hint, c.hint) << c.wave << " " << c.lives_lost;
    }
    lives_lost = 0;
}

TEST_F(ShellTest, FunctionKeysDoNothingOnTheTitleScreen) {
    wave = title_wave;
    show_stats = 0;
    const HeadlessRecord before = headless_record;
    for (int k : {KEY_F1, KEY_F2, KEY_F4, KEY_F7, KEY_F8})
        key[k] = 1;
    // F1 acts on each pass it is held, so a key that got through here would show up in the
    // counters well within 20 passes.
    for (int pass = 0; pass < 20; ++pass)
        run_pass();
    EXPECT_EQ(show_stats, 0);
    EXPECT_EQ(headless_record.key_waits, before.key_waits);
    EXPECT_EQ(headless_record.music_pauses, before.music_pauses);
    EXPECT_EQ(headless_record.music_resumes, before.music_resumes);
    EXPECT_EQ(wave, title_wave);
}

TEST_F(ShellTest, F4StartsANewGameOnlyAfterTheLastLife) {
    wave = 7;
    last_wave = 7;
    kills_to_next_wave = 20;
    banner_phase = 1;
    banner_y = 300;
    score = 1234;
    charge = 30;
    charged = 1;
    background = 4;
    key[KEY_F4] = 1;
    run_pass();
    EXPECT_EQ(wave, 7) << "F4 during play does nothing";
    EXPECT_EQ(score, 1234);

    // Now the game is over, and F4, still held from the pass above, takes effect.
    lives_lost = 6;
    energy = 0;
    charged = 1;
    player_x = 123;
    // Pointer and last pointer move along with the ship; otherwise read_input() would steer it
    // away and the check for 123 would fail.
    mouse_x = last_mouse_x = 123;
    run_pass();
    EXPECT_EQ(wave, 0);
    EXPECT_EQ(last_wave, no_wave) << "the set-up of wave 0 comes on the next pass";
    EXPECT_EQ(lives_lost, 0);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(charge, 0);
    EXPECT_EQ(energy, 64);
    EXPECT_EQ(kills_to_next_wave, 34);
    // The set-up of a wave adds 1 to the background, so -1 here becomes 0 when wave 0 is set up on
    // the next pass.
    EXPECT_EQ(background, -1);
    EXPECT_EQ(charged, 1) << "only the game's own values are reset";
    EXPECT_EQ(player_x, 123);
    key[KEY_F4] = 0;
    run_pass();
    EXPECT_EQ(last_wave, 0);
    EXPECT_EQ(background, 0);
}

TEST_F(ShellTest, F2SwitchesTheStatisticsOnForGood) {
    play_under_the_banner();
    show_stats = 0;
    key[KEY_F2] = 1;
    run_pass();
    key[KEY_F2] = 0;
    // This pass runs with the key up: the switch must hold by itself and not follow the key.
    run_pass();
    EXPECT_EQ(show_stats, 1);
}

TEST_F(ShellTest, F7AndF8PauseAndResumeTheMusic) {
    play_under_the_banner();
    const HeadlessRecord before = headless_record;
    key[KEY_F7] = 1;
    run_pass();
    EXPECT_EQ(headless_record.music_pauses, before.music_pauses + 1);
    // F7 is let go first, so that the next pass sees F8 alone.
    key[KEY_F7] = 0;
    key[KEY_F8] = 1;
    run_pass();
    EXPECT_EQ(headless_record.music_resumes, before.music_resumes + 1);
}

TEST_F(ShellTest, PanicScreenShowsThePictureOnPage1AndPausesTheMusic) {
    // The clip keeps ordinary drawing out of rows 0 to 61, the HUD band. The picture has to cover
    // those rows as well, so panic_screen() must get past this clip.
    set_clip_rect(pages[0], 0, 62, 639, 479);
    set_clip_rect(pages[1], 0, 62, 639, 479);
    clear_bitmap(pages[1]);
    const HeadlessRecord before = headless_record;
    const std::int32_t page_before = draw_page;
    panic_screen();
    EXPECT_EQ(headless_record.music_pauses, before.music_pauses + 1);
    EXPECT_EQ(headless_record.key_waits, before.key_waits + 1);
    EXPECT_EQ(headless_record.music_resumes, before.music_resumes + 1);
    EXPECT_EQ(headless_record.last_shown_page, pages[1]);
    EXPECT_EQ(draw_page, page_before);
    int differing = 0;
    // Every third pixel both ways gives 160 rows of 214 samples. Rows 0, 3 and so on up to 60 lie
    // in the HUD band.
    for (int y = 0; y < 480; y += 3)
        for (int x = 0; x < 640; x += 3)
            differing += getpixel(panic_picture, x, y) != getpixel(pages[1], x, y);
    EXPECT_EQ(differing, 0) << "the whole picture, HUD band included";
}

TEST_F(ShellTest, HeldF1ReopensThePanicScreenEveryPass) {
    play_under_the_banner();
    const HeadlessRecord before = headless_record;
    key[KEY_F1] = 1;
    for (int pass = 0; pass < 3; ++pass)
        run_pass();
    EXPECT_EQ(headless_record.key_waits, before.key_waits + 3);
}

// The real game runs the passes due back to back and sends the screen only the last page; the
// pages before it are drawn unseen, which must change nothing but the pixels never drawn.
class UnseenPages : public ShellTest {
  protected:
    // A drawn pass is recognised by at least one pixel holding something other than this value.
    static constexpr unsigned char untouched = 0x5a;
    static constexpr int passes_per_wave = 500;

    static void fill_pages() {
        // Writes through the row pointers, so the clip rectangles do not limit the fill. One byte
        // a pixel holds for 8-bit pages.
        for (BITMAP* page : pages)
            for (int y = 0; y < page->h; ++y)
                std::memset(page->line[y], untouched, static_cast<std::size_t>(page->w));
    }

    static bool pages_untouched() {
        for (BITMAP* page : pages)
            for (int y = 0; y < page->h; ++y)
                for (int x = 0; x < page->w; ++x)
                    if (page->line[y][x] != untouched)
                        return false;
        return true;
    }

    // The title, then each of the 26 waves in turn, the ship firing and swept across by the
    // pointer, the statistics on from wave 13: every pass's trace line, then how many drawn passes
    // left both pages untouched and how many pages were shown.
    static std::string play(bool unseen) {
        headless_pages_unseen = unseen;
        // With the skip count and its counter at 0, the seen run draws and shows each pass, which
        // the expected totals rely on.
        frame_skip = 0;
        skip_counter = 0;
        std::string out;
        std::int64_t pass = 0;
        int untouched_passes = 0;
        const int shown_before = headless_record.pages_shown;
        auto run = [&](int passes) {
            for (int k = 0; k < passes; ++k) {
                ++pass;
                // Moves 7 columns a pass from 40 up to 593 and starts over after 80 passes, since
                // 80 * 7 = 560.
                mouse_x = 40 + static_cast<int>(pass * 7 % 560);
                // Refilled before each pass, so that pages_untouched() judges that pass alone and
                // not what earlier ones drew.
                fill_pages();
                run_pass();
                untouched_passes += pages_untouched();
                // The timer is stepped by hand, at passes 250, 500 and so on, so that both runs
                // get their ticks at the same passes.
                if (pass % 250 == 0)
                    timer_tick();
                out += trace_line(pass) + "\n";
            }
        };
        start_title();
        run(300);
        key[KEY_SPACE] = 1;
        for (int w = 0; w < 26; ++w) {
            // The lost lives are cleared at each wave so that a long run does not end in game
            // over.
            lives_lost = 0;
            show_stats = w >= 13;
            // With no kills left to make, the next pass moves on to the following wave. The first
            // time round restart_waves() leaves the title instead, and comes after this line so
            // that its own values stand.
            kills_to_next_wave = 0;
            if (w == 0)
                restart_waves();
            run(passes_per_wave);
        }
        out += "untouched " + std::to_string(untouched_passes) + " of " + std::to_string(pass) +
               ", shown " + std::to_string(headless_record.pages_shown - shown_before) + "\n";
        return out;
    }

    // What play() gives in a child process, so that both runs start from the same state.
    static std::string play_in_child(bool unseen) {
        int pipe_ends[2];
        if (pipe(pipe_ends) != 0)
            return "no pipe";
        const pid_t child = fork();
        if (child == 0) {
            close(pipe_ends[0]);
            const std::string out = play(unseen);
            // write() may take less than it is given, so the loop goes on from the first byte not
            // yet sent.
            for (std::size_t sent = 0; sent < out.size();) {
                const ssize_t n = write(pipe_ends[1], out.data() + sent, out.size() - sent);
                if (n <= 0)
                    _exit(1);
                sent += static_cast<std::size_t>(n);
            }
            // _exit() ends the child here, without exit handlers or static destructors. Returning
            // would carry on with the test program in a second process.
            _exit(0);
        }
        // The parent must close its own write end: read() reports the end of the data only when no
        // writer is left, and the loop below would wait for good.
        close(pipe_ends[1]);
        std::string out;
        char buffer[65536];
        // Reading comes before waitpid(). The trace is larger than a pipe holds, so a child nobody
        // reads from would block in write() while the parent waited for it to end.
        for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
            out.append(buffer, static_cast<std::size_t>(n));
        close(pipe_ends[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            out += "the child failed\n";
        return out;
    }
};

TEST_F(UnseenPages, RunEveryStepAsSeenOnesButSetNoPixelAndShowNothing) {
    const std::string seen = play_in_child(false);
    const std::string unseen = play_in_child(true);
    // 300 title passes and 26 waves of 500 make 13300.
    const std::int64_t passes = 300 + 26 * passes_per_wave;
    EXPECT_NE(seen.find("\nuntouched 0 of " + std::to_string(passes) + ", shown " +
                        std::to_string(passes) + "\n"),
              std::string::npos)
        << seen.substr(seen.rfind("untouched"));
    EXPECT_NE(unseen.find("\nuntouched " + std::to_string(passes) + " of " +
                          std::to_string(passes) + ", shown 0\n"),
              std::string::npos)
        << unseen.substr(unseen.rfind("untouched"));
    // The traces, line for line.
    const std::size_t end_seen = seen.rfind("untouched");
    const std::size_t end_unseen = unseen.rfind("untouched");
    ASSERT_NE(end_seen, std::string::npos);
    ASSERT_NE(end_unseen, std::string::npos);
    // Finds the first differing character and steps back to the start of its line, so that a
    // failure names one trace line out of thousands.
    std::size_t at = 0;
    while (at < end_seen && at < end_unseen && seen[at] == unseen[at])
        ++at;
    const std::size_t line_start =
        seen.rfind('\n', at) == std::string::npos ? 0 : seen.rfind('\n', at) + 1;
    EXPECT_EQ(seen.substr(0, end_seen), unseen.substr(0, end_unseen))
        << "first difference in: " << seen.substr(line_start, seen.find('\n', at) - line_start);
}

} // namespace
