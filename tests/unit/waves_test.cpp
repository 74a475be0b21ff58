// The wave sequencer, the enemy behaviours, enemy fire and the bonus capsule.
#include "game_fixture.h"

#include "waves/loop_path.h"
#include "waves/wave_table.h"
#include "waves/waves_local.h"

namespace {

// Sets up wave numbers, counters and object slots by hand, calls one update function of the wave
// code and checks the slots it leaves behind. Enemies sit in slots 0 to 39, enemy bullets from
// first_bullet on and the capsule in bonus_slot. Many tests also count the random draws with
// draws_of(): the draws come from one shared sequence, so one draw more or less would change
// whatever is rolled after it. SetUp() starts from cleared, retired slots, and a test brings into
// play just the ones it needs, so that the others neither move nor draw.
class WavesTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        release_all_input();
        clear_objects();
        kills_to_next_wave = 34;
        banner_phase = 0;
        warp = 0;
        lives_lost = 0;
        player_dying = 0;
        player_x = 320;
        player_y = 448;
        // Tests that fire rely on these 8 slots; the looping wave raises the number itself.
        enemy_bullet_slots = 8;
        background = 1;
    }

    // Runs step and returns the number of random draws it took.
    template <typename Step>
    static int draws_of(Step step) {
        // Counts from the generator's state before and after, so draws made deep inside step are
        // included.
        const std::uint32_t before = random_state();
        step();
        return draws_between(before, random_state());
    }
};

TEST_F(WavesTest, LastKillAdvancesTheWaveAndWrapsAfter25) {
    struct Case {
        std::int32_t from, to;
    };
    for (const Case c : {Case{0, 1}, Case{12, 13}, Case{25, 0}}) {
        wave = c.from;
        last_wave = c.from;
        // No kills left is what makes update_wave() advance. It runs the new wave's set-up in the
        // same call, hence last_wave already equals wave below.
        kills_to_next_wave = 0;
        const std::int32_t fanfares = sample_starts(wave_sample);
        update_wave();
        EXPECT_EQ(wave, c.to);
        EXPECT_EQ(last_wave, c.to);
        EXPECT_EQ(kills_to_next_wave, 34);
        EXPECT_EQ(sample_starts(wave_sample), fanfares + 1);
        EXPECT_EQ(warp, 1);
        EXPECT_EQ(banner_phase, 1);
        EXPECT_EQ(banner_y, 480);
    }
}

TEST_F(WavesTest, WaveChangeDrawsOnlyWhereTheWaveTableSays) {
    struct Case {
        std::int32_t wave;
        std::int32_t background_before;
        int draws;
    };
    // The costs add up. Wave 24 takes 80 draws, two for each of the 40 slots, and 380 when the
    // background steps on from 7, so that background costs 300 of its own. Wave 3 at background 6
    // shows the same 300 alone.
    const Case cases[] = {
        {0, 1, 0},   {1, 1, 40}, {2, 2, 0},   {9, 3, 0},    {20, 4, 40},
        {24, 5, 80}, {25, 1, 0}, {3, 6, 300}, {24, 7, 380}, {12, 2, 0},
    };
    for (const Case& c : cases) {
        wave = c.wave;
        // No wave equals no_wave, so update_wave() runs the set-up for the wave as given.
        last_wave = no_wave;
        background = c.background_before;
        EXPECT_EQ(draws_of(update_wave), c.draws) << "wave " << c.wave;
        EXPECT_EQ(background, c.background_before + 1);
    }
}

TEST_F(WavesTest, WaveSetUpGivesEachSlotItsSpriteAndLeavesSpareSlotsRetired) {
    wave = 9;
    last_wave = no_wave;
    update_wave();
    for (int e = 0; e < 40; ++e) {
        // Ten slots share a sprite: slot 27 is in group 27 / 10 = 2 and gets 53.
        const std::int32_t group[] = {49, 48, 53, 52};
        EXPECT_EQ(objects[e].sprite_index, group[e / 10]) << e;
        EXPECT_EQ(objects[e].active, 0);
        // 34 slots for the 34 kills a wave takes; slots 34 to 39 are spare and stay out of play.
        EXPECT_EQ(objects[e].retired, e < 34 ? 0 : 1) << e;
    }
    wave = 24;
    last_wave = no_wave;
    update_wave();
    for (int e = 0; e < 40; ++e) {
        EXPECT_EQ(objects[e].sprite_index, 245);
        EXPECT_GE(objects[e].speed_x, 1);
        EXPECT_LE(objects[e].speed_x, 3);
    }
}

TEST_F(WavesTest, FallingEnemyRollsFallsAndLeavesAtTheBottom) {
    wave = 0;
    objects[0].retired = 0;
    objects[0].speed_y = 1;
    // A retired slot draws nothing; an idle one draws once a pass (and once more if it enters).
    const int entering = next_draw() % 3500 == 1;
    EXPECT_EQ(draws_of(update_falling_enemies), 1 + entering);
    GameObject& o = enemy_at(0, 10, 478);
    update_falling_enemies();
    // Row 479 is the last on the screen; the next step would reach 480, and there the enemy
    // leaves.
    EXPECT_EQ(o.y, 479);
    EXPECT_EQ(o.active, 1);
    update_falling_enemies();
    EXPECT_EQ(o.active, 0);
}

TEST_F(WavesTest, Wave25LeavesFromTheRowSetByItsSpeed) {
    wave = 25;
    for (std::int32_t speed : {1, 2, 3}) {
        GameObject& o = enemy_at(18, 300, 50);
        o.speed_y = speed;
        std::int32_t last_y = 0;
        while (o.active == 1) {
            last_y = o.y;
            update_falling_enemies();
        }
        // At speed 3 the last row is 477 and x ends at 300 + 277 = 577. Steps of 3 from row 200
        // would pass 476 and 479 and miss 477, so below row 200 the fall does not go by the speed.
        EXPECT_EQ(last_y, 480 - speed) << "speed " << speed;
        EXPECT_EQ(o.x, 300 + (last_y - 200)) << "slot 18 drifts right below row 200";
    }
}

TEST_F(WavesTest, Wave20RepicksItsSpriteWithASecondDraw) {
    wave = 20;
    GameObject& o = enemy_at(0, 100, 100);
    o.speed_y = 1;
    o.sprite_index = 27;
    int passes_with_two = 0;
    for (int pass = 0; pass < 600; ++pass) {
        // Put back each pass, so the enemy does not reach the bottom during the 600 passes.
        o.y = 100;
        const std::uint32_t before = random_state();
        // Works out the coming draw from the state without taking it. The unsigned arithmetic
        // wraps at 32 bits, as the generator needs.
        const std::int32_t expected_first = ((before * 214013u + 2531011u) >> 16) & 32767;
        const int draws = draws_of(update_falling_enemies);
        EXPECT_EQ(draws, expected_first % 3000 < 100 ? 2 : 1);
        passes_with_two += draws == 2;
        EXPECT_TRUE(o.sprite_index == 27 || o.sprite_index == 28);
    }
    // About one draw in 30 falls below 100, some 20 in 600 passes. Without this check the test
    // could pass without having met a second draw.
    EXPECT_GT(passes_with_two, 0);
}

TEST_F(WavesTest, SwayingWavesDrawFourTimesOnEntry) {
    for (std::int32_t w : {4, 21, 22, 23}) {
        wave = w;
        objects[0].retired = 0;
        objects[0].active = 0;
        kills_to_next_wave = 0; // modulus 100: enters quickly
        int draws = 0;
        // draws is overwritten each pass, so after the loop it holds the count of the pass in
        // which the enemy entered: the entry roll and three more.
        while (objects[0].active != 1)
            draws = draws_of(update_falling_enemies);
        EXPECT_EQ(draws, 4) << "wave " << w;
        EXPECT_GE(objects[0].anchor, 32);
        EXPECT_LE(objects[0].anchor, 631);
    }
}

TEST_F(WavesTest, CrosserIsLastDrawnAtTheLastMultipleOfItsSpeedBelow608) {
    wave = 1;
    for (std::int32_t speed : {1, 2, 3}) {
        GameObject& o = enemy_at(2, 0, 120);
        o.speed_x = speed;
        std::int32_t last_x = 0;
        while (o.active == 1) {
            last_x = o.x;
            update_crossing_enemies();
        }
        // Speed 3 goes 603, 606 and would reach 609; speed 2 stops at 606 because 608 is already
        // out. Speed 1 gets to 607.
        EXPECT_EQ(last_x, speed == 1 ? 607 : 606);
        EXPECT_EQ(o.y, 120);
    }
}

TEST_F(WavesTest, OrbitLeavesOnlyWhenItsRadiusCarriesItOut) {
    wave = 5;
    struct Case {
        std::int32_t radius_x, radius_y;
        bool leaves;
    };
    for (const Case c : {Case{89, 87, false}, Case{90, 10, true}, Case{10, 88, true}}) {
        GameObject& o = enemy_at(1, 320, 50);
        o.speed_x = c.radius_x;
        o.speed_y = c.radius_y;
        bool left = false;
        // The phase counts hundredths of a radian, so 630 steps make slightly more than one full
        // turn and the widest points on each side are visited.
        for (sway_phase = 0; sway_phase < 630 && !left; ++sway_phase) {
            update_orbiting_enemies();
            left = o.active != 1;
        }
        EXPECT_EQ(left, c.leaves) << c.radius_x << "%, " << c.radius_y << "%";
    }
}

TEST_F(WavesTest, FormationPutsAKilledEnemyBackInItsPlace) {
    wave = 6;
    // Slot 13 is column 5 of row 1 with eight to a row, so its place is 320, 132. The place given
    // here, 7, 50, must have no effect.
    sway_phase = 157;                    // cos 0: no sway
    GameObject& o = enemy_at(13, 7, 50); // column 5, row 1
    update_formation_enemies();
    EXPECT_EQ(o.x, 32 * 5 + 160);
    EXPECT_EQ(o.y, 32 * 1 + 100);
}

// Puts every enemy slot but `except` in play halfway along the looping path.
void fill_loop_path(int except) {
    for (int e = 0; e < 40; ++e) {
        if (e == except)
            continue;
        // Step 90 is far from the end of the run, so these slots neither finish nor roll, and the
        // draws counted belong to the excepted slot.
        objects[e].active = 1;
        objects[e].path_step = 90;
    }
}

TEST_F(WavesTest, LoopPathRunEndsOnTheMarkerAndRollsInTheSamePass) {
    fill_loop_path(3);
    GameObject& o = enemy_at(3, 0, 0);
    o.path_step = 184;
    // With tick3 at 1 the enemy is placed at its point but does not step on. At 0 it steps onto
    // the end marker.
    tick3 = 1;
    update_loop_path_enemies();
    EXPECT_EQ(o.x, 110 + 30);
    EXPECT_EQ(o.y, 76);
    tick3 = 0;
    const std::int32_t roll = next_draw() % 2000;
    EXPECT_EQ(draws_of(update_loop_path_enemies), 1) << "the finished enemy rolls at once";
    EXPECT_EQ(o.path_step, 0);
    // The roll itself is stored in active, so it can hold values from 0 to 1999. Just 1 means in
    // play, and code that tests for non-zero would misread the others.
    EXPECT_EQ(o.active, roll);
    EXPECT_EQ(o.x, 110 + 30) << "it stays at the last point it was shown at";
    EXPECT_EQ(enemy_bullet_slots, 13);
}

TEST_F(WavesTest, MirroredPathRunEndsWithoutARollInThatPass) {
    fill_loop_path(25);
    GameObject& o = enemy_at(25, 0, 0);
    o.path_step = 184;
    // This tick steps the path. Unlike on the looping path, the slot goes idle without a roll, so
    // the pass draws nothing.
    tick2 = 0;
    EXPECT_EQ(draws_of(update_mirrored_path_enemies), 0);
    EXPECT_EQ(o.active, 0);
    EXPECT_EQ(o.path_step, 0);
}

TEST_F(WavesTest, MirroredGroupFliesTheMirrorImage) {
    GameObject& left = enemy_at(0, 0, 0);
    GameObject& right = enemy_at(20, 0, 0);
    // Holds both enemies on point 86, so they can be compared with the table's entry for it.
    tick2 = 1;
    left.path_step = 86;
    right.path_step = 86;
    update_mirrored_path_enemies();
    EXPECT_EQ(left.x, 200 - loop_path[86].x);
    EXPECT_EQ(right.x, loop_path[86].x);
    EXPECT_EQ(left.y, 2 * loop_path[86].half_y);
}

TEST_F(WavesTest, DiagonalSpinnersTameInheritedSpeedsOnce) {
    // All in play in mid-screen: only the taming draws.
    for (int e = 0; e < 40; ++e) {
        enemy_at(e, 300, 100);
        // Slots 0 to 2 have too high a speed across and slots 0 to 4 too high a fall. Each such
        // speed is drawn anew, 3 + 5 = 8 draws, with slots 0 to 2 drawing twice. The second call
        // finds nothing left to tame.
        objects[e].speed_x = e < 3 ? 9 : 2;
        objects[e].speed_y = e < 5 ? 7 : 3;
    }
    EXPECT_EQ(draws_of(update_diagonal_spinners), 3 + 5);
    EXPECT_EQ(draws_of(update_diagonal_spinners), 0);
    for (int e = 0; e < 40; ++e)
        EXPECT_EQ(objects[e].sprite_index, 20);
}

TEST_F(WavesTest, LeftDrifterLeavesAtColumnZero) {
    // One step of 2 takes the enemy from column 2 to 0, where it leaves and starts again in the
    // same call.
    GameObject& o = enemy_at(30, 2, 100);
    o.speed_x = 2;
    o.speed_y = 1;
    update_diagonal_spinners();
    EXPECT_EQ(o.y, 50) << "a new start";
    EXPECT_LT(o.x, 600);
    EXPECT_EQ(o.sprite_index, 20);
}

TEST_F(WavesTest, SideCrossersAnimateEvenWhileRetired) {
    wave = 24;
    objects[36].sprite_index = 248;
    objects[36].retired = 1;
    // The picture changes on the pass where tick10 is 0, and 248 wraps round to 245. At 3 it stays
    // as it is.
    tick10 = 0;
    EXPECT_EQ(draws_of(update_side_crossers), 0);
    EXPECT_EQ(objects[36].sprite_index, 245);
    tick10 = 3;
    update_side_crossers();
    EXPECT_EQ(objects[36].sprite_index, 245);
}

TEST_F(WavesTest, SideCrosserEntersAtItsEdgeWithItsBaseHeight) {
    wave = 24;
    // With no kills left the entry roll succeeds soon, which keeps the loop below short.
    kills_to_next_wave = 0;
    objects[17].retired = 0;
    objects[17].sprite_index = 245;
    while (objects[17].active != 1)
        update_side_crossers();
    // The entering pass does not move the enemy yet, so it is still exactly at the right edge.
    EXPECT_EQ(objects[17].x, 640);
    EXPECT_EQ(objects[17].y, objects[17].anchor);
}

TEST_F(WavesTest, PathRunEndsExactlyOnTheEndMarker) {
    wave = 10;
    GameObject& o = enemy_at(4, 0, 0);
    o.path_step = 255; // path_1's last point
    // Holds the enemy on its last point; with tick3 at 2 the path steps on, and the end marker is
    // not taken as a point to show.
    tick3 = 1;
    EXPECT_EQ(draws_of(update_path_enemies), 0) << "the other slots are retired";
    EXPECT_EQ(o.x, 639);
    EXPECT_EQ(o.y, 394);
    tick3 = 2;
    EXPECT_EQ(draws_of(update_path_enemies), 0) << "wave 10 draws nothing at the end of a run";
    EXPECT_EQ(o.active, 0);
    EXPECT_EQ(o.path_step, 0);
    EXPECT_EQ(o.x, 639) << "idle where the run ended";
}

// A row's falling and path parts are filled exactly when its behaviour reads them, and only a
// crossing wave rides a line: a row that breaks this would run, and run wrong.
TEST(WaveTable, EveryRowFitsItsBehaviour) {
    for (int w = 0; w < wave_count; ++w) {
        const WaveRow& row = wave_rows[static_cast<std::size_t>(w)];
        const bool falls = row.behaviour == update_falling_enemies;
        const bool plain_look = row.falling.fall == Fall::straight &&
                                row.falling.turn == Turn::unturned &&
                                row.falling.picture == own_sprite;
        // Exactly one of the two must hold: a falling row has to fill in something of its falling
        // part, and other rows must leave it at its defaults.
        EXPECT_NE(falls, plain_look) << "wave " << w;
        EXPECT_EQ(row.behaviour == update_path_enemies, row.path.path != nullptr) << "wave " << w;
        EXPECT_TRUE(!row.rides_line || row.behaviour == update_crossing_enemies) << "wave " << w;
    }
}

TEST_F(WavesTest, QuietWavesFreezeBulletsThatStillKill) {
    GameObject& bullet = objects[first_bullet];
    // The first three values are x, y and active. The bullet stands 8 rows above the ship's place,
    // in the same column, close enough to hit.
    bullet = GameObject{320, 440, 1, 0, 0, 0, 0, 0, 0, 6, 0};
    for (std::int32_t w : {8, 24}) {
        wave = w;
        EXPECT_EQ(draws_of(update_enemy_bullets), 0);
        EXPECT_EQ(bullet.y, 440);
    }
    // Full energy, so the death below comes from the hit alone and not from energy already spent.
    energy = 64;
    check_collisions();
    EXPECT_EQ(player_dying, 1);
}

TEST_F(WavesTest, WarpSweepsEveryBulletAndClearsTheShooters) {
    wave = 3;
    warp = 4;
    // Twenty bullets, although just 8 slots are in use: the sweep must clear those beyond
    // enemy_bullet_slots too.
    for (int b = 0; b < 20; ++b)
        objects[first_bullet + b] = GameObject{10, 10, 1, 0, 0, 0, 0, 0, 0, b, 0};
    for (int e = 0; e < 20; ++e)
        objects[e].bullet_in_flight = 1;
    EXPECT_EQ(draws_of(update_enemy_bullets), 0);
    for (int b = 0; b < 20; ++b)
        EXPECT_EQ(objects[first_bullet + b].active, 0);
    for (int e = 0; e < 20; ++e)
        EXPECT_EQ(objects[e].bullet_in_flight, 0);
}

// Draws until a bullet is fired, starting from the given live bullets.
void fire_one() {
    const int before = [] {
        int live = 0;
        for (int b = first_bullet; b < first_bullet + enemy_bullet_slots; ++b)
            live += objects[b].active == 1;
        return live;
    }();
    // The limit turns a wave that does not fire into a failed test instead of an endless loop.
    for (int pass = 0; pass < 100000; ++pass) {
        for (int b = first_bullet; b < first_bullet + enemy_bullet_slots; ++b)
            objects[b].y = 100; // keep the live ones from falling out
        update_enemy_bullets();
        int live = 0;
        for (int b = first_bullet; b < first_bullet + enemy_bullet_slots; ++b)
            live += objects[b].active == 1;
        if (live > before)
            return;
    }
    // FAIL() returns from the function it stands in, so this helper must be void, and its caller
    // carries on after it.
    FAIL() << "no bullet fired";
}

TEST_F(WavesTest, LowestEnemyFiresAndWave21FiresFromItsBottomMiddle) {
    wave = 21;
    enemy_at(6, 200, 100);
    enemy_at(2, 300, 150);
    fire_one();
    const GameObject& bullet = objects[first_bullet];
    EXPECT_EQ(bullet.aux, 2);
    // The enemy in slot 2 is lower, at row 150 against 100, so it shoots. 300 + 32 is the middle
    // of its 64 columns.
    EXPECT_EQ(bullet.x, 332);
    EXPECT_EQ(bullet.y, 150 + 64 + 2) << "fired, then fallen 2 in the same pass";
    EXPECT_EQ(objects[2].bullet_in_flight, 1);
}

TEST_F(WavesTest, FifthLiveBulletOnwardFiresInSilence) {
    wave = 2;
    for (int e = 0; e < 8; ++e)
        enemy_at(e, 40 * e, 100);
    std::vector<int> sounded;
    for (int shot = 0; shot < 8; ++shot) {
        const std::int32_t before = sample_starts(enemy_fire_sample);
        fire_one();
        sounded.push_back(sample_starts(enemy_fire_sample) - before);
    }
    // fire_one() keeps earlier bullets alive, so shot n, counted from 0, meets n live ones. With 0
    // to 4 in flight the shot sounds; from 5 on it is silent.
    EXPECT_EQ(sounded, (std::vector<int>{1, 1, 1, 1, 1, 0, 0, 0}));
}

TEST_F(WavesTest, LifeCapsuleCaughtAtGameOverBringsPlayBack) {
    lives_lost = 6;
    energy = 0;
    GameObject& capsule = objects[bonus_slot];
    // The eighth value, 30 here and 13 in the energy tests, marks the kind of capsule.
    capsule = GameObject{330, 440, 1, 0, 1, 0, 0, 30, 0, 0, 0};
    const std::int32_t jingles = sample_starts(bonus_sample);
    update_bonus_capsule();
    EXPECT_EQ(lives_lost, 5);
    EXPECT_EQ(sample_starts(bonus_sample), jingles + 1);
    EXPECT_EQ(capsule.x, 330) << "a capsule released at once keeps the caught one's place";
}

TEST_F(WavesTest, EnergyCapsuleRefillsAndEmptiesTheCharge) {
    energy = 10;
    charge = 64;
    charged = 1;
    charge_timer = 33;
    objects[bonus_slot] = GameObject{320, 447, 1, 0, 1, 0, 0, 13, 0, 0, 0};
    update_bonus_capsule();
    EXPECT_EQ(energy, 64);
    EXPECT_EQ(charge, 0);
    EXPECT_EQ(charged, 0);
    EXPECT_EQ(charge_timer, 0);
}

TEST_F(WavesTest, DyingShipCannotCatchACapsule) {
    player_dying = 1;
    objects[bonus_slot] = GameObject{320, 447, 1, 0, 1, 0, 0, 13, 0, 0, 0};
    EXPECT_EQ(draws_of(update_bonus_capsule), 0);
    EXPECT_EQ(objects[bonus_slot].active, 1);
    // At this spot the living ship catches the capsule; for a dying one it falls one row further
    // and stays in play.
    EXPECT_EQ(objects[bonus_slot].y, 448);
}

TEST_F(WavesTest, WaitingCapsuleDrawsThreeTimesAPass) {
    objects[bonus_slot].active = 0;
    int released = 0;
    for (int pass = 0; pass < 200 && !released; ++pass) {
        // Measured on each waiting pass, the releasing one included: the three draws are made
        // whether or not a capsule comes out.
        const int draws = draws_of(update_bonus_capsule);
        EXPECT_EQ(draws, 3);
        released = objects[bonus_slot].active;
    }
}

TEST_F(WavesTest, BannerReplacesTheCapsuleAndTheEnemies) {
    wave = 0;
    banner_phase = 1;
    banner_y = 300;
    objects[0].retired = 0;
    energy = 12;
    // Slot 0 would roll for its entry and the waiting capsule would take three draws, so no draws
    // at all means that neither was run.
    EXPECT_EQ(draws_of(dispatch_wave), 0);
    EXPECT_EQ(energy, 64);
    EXPECT_EQ(banner_y, 299);
}

} // namespace
