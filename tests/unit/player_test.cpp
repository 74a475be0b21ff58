// The ship's gauges, its death sequence, its shots and the hits of the game.
#include "game_fixture.h"

#include "common/common.h"

namespace {

// The game keeps its state in globals, so a test would inherit whatever the one before it left.
// This fixture puts back a live ship at 320, 448 with energy 64, no charge and empty shot slots,
// and each test then changes only what it is about.
class PlayerTest : public GameTest {
  protected:
    void SetUp() override {
        GameTest::SetUp();
        release_all_input();
        clear_objects();
        wave = 0;
        lives_lost = 0;
        player_dying = 0;
        death_timer = 0;
        energy = 64;
        charge = 0;
        charge_timer = 0;
        charged = 0;
        fire_held = 0;
        player_x = 320;
        player_y = 448;
        // With both values equal the pointer counts as unmoved, so a test that presses keys sees
        // only their effect on the ship.
        mouse_x = last_mouse_x = 320;
        score = 0;
        kills_to_next_wave = 34;
        enemy_bullet_slots = 8;
        // A free slot rests at y 450, the same height a spent shot is put back to.
        for (int s = 0; s < shot_slots; ++s) {
            shot_active[s] = 0;
            shot_hit_timer[s] = 0;
            shot_y[s] = 450;
        }
    }
};

TEST_F(PlayerTest, DrainTakesOneEnergyAndTwoChargeButNeverBelowZero) {
    struct Case {
        std::int32_t energy, charge, energy_after, charge_after;
    };
    // The second row holds the clamp: a charge of 1 less 2 would be -1 but ends at 0. The last row
    // stays clear of it, 3 - 2 = 1.
    const Case cases[] = {{64, 64, 63, 62}, {1, 1, 0, 0}, {0, 0, 0, 0}, {2, 3, 1, 1}};
    for (const Case& c : cases) {
        energy = c.energy;
        charge = c.charge;
        drain_gauges();
        EXPECT_EQ(energy, c.energy_after);
        EXPECT_EQ(charge, c.charge_after);
    }
}

TEST_F(PlayerTest, HeldFireOverflowsTheChargeOnThe729thPass) {
    fire_held = 1;
    // Sample starts are compared with the count taken here, so only the starts this test causes
    // matter.
    const std::int32_t chimes = sample_starts(charge_full_sample);
    // Charge grows by 8 on every 81st held pass: 81 gives 8, and 8 * 81 = 648 gives 64. The ninth
    // step, on pass 9 * 81 = 729, has no room left, and that overflow is what charges the ship.
    for (int pass = 1; pass <= 728; ++pass) {
        build_charge();
        if (pass == 80) {
            EXPECT_EQ(charge, 0);
        }
        if (pass == 81) {
            EXPECT_EQ(charge, 8);
        }
        if (pass == 648) {
            EXPECT_EQ(charge, 64);
        }
    }
    EXPECT_EQ(charge, 64);
    EXPECT_EQ(charged, 0) << "reaching exactly 64 does not charge the ship";
    EXPECT_EQ(sample_starts(charge_full_sample), chimes);
    build_charge();
    EXPECT_EQ(charged, 1);
    EXPECT_EQ(charge, 64);
    EXPECT_EQ(sample_starts(charge_full_sample), chimes + 1);
}

TEST_F(PlayerTest, ReleasingFireRestartsTheChargeCount) {
    fire_held = 1;
    for (int pass = 0; pass < 80; ++pass)
        build_charge();
    // One released pass is enough to put the timer back to 0. Without that, the 160 held passes
    // would include the 81st and the charge would be 8.
    fire_held = 0;
    build_charge();
    fire_held = 1;
    for (int pass = 0; pass < 80; ++pass)
        build_charge();
    EXPECT_EQ(charge, 0);
    EXPECT_EQ(charge_timer, 80);
}

TEST_F(PlayerTest, ChargedShipSpinsCannotFireAndCalmsBelow40) {
    charged = 1;
    // 40 is the lowest charge that keeps the ship charged; 39 ends it. The button stays down
    // throughout, so a fire_held of 0 must come from the charged state.
    charge = 40;
    mouse_b = 1;
    take_pass_input();
    update_player();
    EXPECT_EQ(fire_held, 0) << "a charged ship's fire is dropped after every read";
    EXPECT_EQ(charged, 1);
    charge = 39;
    take_pass_input();
    update_player();
    EXPECT_EQ(charged, 0);
    EXPECT_EQ(fire_held, 0) << "also on the pass the charge ends";
}

TEST_F(PlayerTest, ShipIsClampedOnlyWhileAlive) {
    // A held key moves the ship 2 pixels a pass. From 607 that makes 609, which the live ship's
    // right limit cuts to 608.
    key[KEY_RIGHT] = 1;
    player_x = 607;
    take_pass_input();
    update_player();
    EXPECT_EQ(player_x, 608);

    player_dying = 1;
    player_x = 607;
    mouse_x = last_mouse_x = 607;
    take_pass_input();
    update_player();
    EXPECT_EQ(player_x, 609) << "the wreck is steered unclamped";
    take_pass_input();
    update_player();
    EXPECT_EQ(player_x, 611);

    key[KEY_RIGHT] = 0;
    player_dying = 0;
    // The two dying passes moved the timer on, so it is cleared along with the flag to make the
    // ship fully alive again.
    death_timer = 0;
    take_pass_input();
    update_player();
    EXPECT_EQ(player_x, 608) << "the first live pass clamps again";
}

TEST_F(PlayerTest, DeathLasts400PassesAndCountsTheLifeAtItsEnd) {
    player_dying = 1;
    lives_lost = 2;
    energy = 0;
    const std::int32_t shimmer = sample_starts(respawn_sample);
    // The timer counts the passes and the respawn sample starts once, on pass 310. The button is
    // pressed anew each pass to show that a dying ship ignores it.
    for (int pass = 1; pass <= 399; ++pass) {
        mouse_b = 1;
        take_pass_input();
        update_player();
        ASSERT_EQ(death_timer, pass);
        ASSERT_EQ(fire_held, 0);
        ASSERT_EQ(sample_starts(respawn_sample), shimmer + (pass >= 310 ? 1 : 0)) << pass;
    }
    EXPECT_EQ(lives_lost, 2);
    // Pass 400 does everything at once: the timer wraps to 0, the ship lives again, the life is
    // counted and the energy is refilled.
    take_pass_input();
    update_player();
    EXPECT_EQ(death_timer, 0);
    EXPECT_EQ(player_dying, 0);
    EXPECT_EQ(lives_lost, 3);
    EXPECT_EQ(energy, 64);
}

TEST_F(PlayerTest, SixthDeathLeavesEnergyEmpty) {
    player_dying = 1;
    // Energy is still 64 from SetUp here, so the 0 at the end is the work of the death passes and
    // not a leftover.
    lives_lost = 5;
    for (int pass = 0; pass < 400; ++pass) {
        take_pass_input();
        update_player();
    }
    EXPECT_EQ(lives_lost, 6);
    EXPECT_EQ(energy, 0);
}

// Runs the shot step with fire held, tick10 cycling from 0, and returns the passes that launched.
std::vector<int> launch_passes(int passes) {
    std::vector<int> launched;
    fire_held = 1;
    for (int pass = 0; pass < passes; ++pass) {
        // Shots launch only when tick10 is 0. The shot step does not advance it, so the loop has
        // to.
        tick10 = pass % 10;
        const std::int32_t before = sample_starts(shot_sample);
        update_shots();
        if (sample_starts(shot_sample) != before)
            launched.push_back(pass);
    }
    return launched;
}

TEST_F(PlayerTest, SixthShotWaitsForTheFirstSlotToFree) {
    // Launches 0 to 40 fill all five slots. The first shot is freed on pass 143, and the next pass
    // with tick10 at 0 is 150.
    EXPECT_EQ(launch_passes(151), (std::vector<int>{0, 10, 20, 30, 40, 150}));
}

TEST_F(PlayerTest, ShotIsFirstDrawnAt477AndFreedBelow50) {
    launch_passes(1);
    EXPECT_EQ(shot_y[0], 477);
    fire_held = 0;
    // These 142 calls move the shot 3 pixels each: 477 - 426 = 51. One more would give 48, which
    // is below 50, so the slot is freed.
    for (int pass = 2; pass <= 143; ++pass)
        update_shots();
    EXPECT_EQ(shot_active[0], 1);
    EXPECT_EQ(shot_y[0], 51);
    update_shots();
    EXPECT_EQ(shot_active[0], 0);
    EXPECT_EQ(shot_y[0], 450);
}

TEST_F(PlayerTest, ExplosionFreesItsSlot118PassesAfterTheHit) {
    shot_active[0] = 1;
    shot_hit_timer[0] = 1; // as the hit leaves it; the shot step of the hit's pass follows
    // The first call belongs to the hit's own pass, so the 119th call is the one that comes 118
    // passes after it.
    for (int pass = 0; pass < 118; ++pass) {
        update_shots();
        ASSERT_EQ(shot_active[0], 1) << pass;
    }
    update_shots(); // 118 passes after the hit
    EXPECT_EQ(shot_active[0], 0);
    EXPECT_EQ(shot_hit_timer[0], 0);
}

TEST_F(PlayerTest, DyingShipClearsEveryShot) {
    shot_active = {1, 1, 0, 1, 0};
    shot_hit_timer = {0, 50, 0, 0, 0};
    // The timer alone marks the ship as dying here, as player_dying stays 0. Held fire at tick10 0
    // would launch a shot from a live ship, so this also shows that none starts.
    death_timer = 1;
    fire_held = 1;
    tick10 = 0;
    update_shots();
    for (int s = 0; s < shot_slots; ++s) {
        EXPECT_EQ(shot_active[s], 0);
        EXPECT_EQ(shot_hit_timer[s], 0);
    }
}

TEST_F(PlayerTest, RamKillsTheShipTwiceOverAndSparesTheEnemy) {
    GameObject& rammer = enemy_at(3, 330, 440);
    const std::int32_t booms = sample_starts(explosion_sample);
    check_collisions();
    EXPECT_EQ(player_dying, 1);
    EXPECT_EQ(energy, 0);
    EXPECT_EQ(sample_starts(explosion_sample), booms + 2) << "the touch, then the empty energy";
    EXPECT_EQ(rammer.active, 1);
    EXPECT_EQ(kills_to_next_wave, 34);
    EXPECT_EQ(score, 0);
}

TEST_F(PlayerTest, TwoRammersStartTheExplosionThreeTimes) {
    enemy_at(3, 330, 440);
    enemy_at(7, 310, 455);
    const std::int32_t booms = sample_starts(explosion_sample);
    check_collisions();
    // Each touch starts the explosion once, and the energy they emptied adds one more in the same
    // call: 2 + 1 = 3.
    EXPECT_EQ(sample_starts(explosion_sample), booms + 3);
}

TEST_F(PlayerTest, BulletHitFreesTheBulletAndItsShooter) {
    GameObject& shooter = enemy_at(5, 100, 100);
    shooter.bullet_in_flight = 1;
    GameObject& bullet = objects[first_bullet + 2];
    // The 5 near the end is the index of the enemy that fired, which is how the hit finds the
    // shooter whose bullet_in_flight it clears.
    bullet = GameObject{330, 450, 1, 0, 0, 0, 0, 0, 0, 5, 0};
    check_collisions();
    EXPECT_EQ(player_dying, 1);
    EXPECT_EQ(bullet.active, 0);
    EXPECT_EQ(shooter.bullet_in_flight, 0);
}

TEST_F(PlayerTest, BulletsBeyondTheSlotsInUseAreNeverTested) {
    // With 8 slots in use the tested bullets are 0 to 7. This one is the ninth and lies exactly on
    // the ship, so only its slot number spares it.
    objects[first_bullet + 8] = GameObject{320, 448, 1, 0, 0, 0, 0, 0, 0, 5, 0};
    check_collisions();
    EXPECT_EQ(player_dying, 0);
}

TEST_F(PlayerTest, EmptyEnergyKillsWithOneExplosion) {
    energy = 0;
    const std::int32_t booms = sample_starts(explosion_sample);
    check_collisions();
    EXPECT_EQ(player_dying, 1);
    EXPECT_EQ(sample_starts(explosion_sample), booms + 1);
}

TEST_F(PlayerTest, OneShotKillsEveryEnemyAtItsPosition) {
    shot_active[1] = 1;
    shot_x[1] = 200;
    shot_y[1] = 300;
    GameObject& small = enemy_at(9, 205, 290);
    small.sprite_index = 49;
    GameObject& big = enemy_at(20, 195, 310);
    big.sprite_index = 229;
    enemy_at(21, 216, 300); // 16 apart: untouched
    energy = 61;
    // Each kill must take exactly one random draw, so two kills move the generator on by two.
    const std::uint32_t before = random_state();
    check_collisions();
    EXPECT_EQ(draws_between(before, random_state()), 2);
    // The division is on integers and depends on the enemy's height: 290 / 8 + 1 = 37 and 310 / 8
    // + 1 = 39, 76 in all.
    EXPECT_EQ(score, (290 / 8 + 1) + (310 / 8 + 1));
    EXPECT_EQ(energy, 64) << "capped at 64";
    EXPECT_EQ(kills_to_next_wave, 32);
    EXPECT_EQ(shot_hit_timer[1], 1);
    EXPECT_EQ(shot_y[1], 300 - 32) << "16 higher for each enemy above sprite 43";
    for (const GameObject* o : {&small, &big}) {
        EXPECT_EQ(o->active, 0);
        EXPECT_EQ(o->retired, 1);
        EXPECT_EQ(o->y, 50);
        EXPECT_EQ(o->speed_y, 1);
        EXPECT_LT(o->x, 600);
    }
    EXPECT_EQ(objects[21].active, 1);
}

TEST_F(PlayerTest, KillsToNextWaveNeverFallsBelowZero) {
    kills_to_next_wave = 0;
    shot_active[0] = 1;
    shot_x[0] = 100;
    shot_y[0] = 100;
    enemy_at(0, 100, 100);
    check_collisions();
    EXPECT_EQ(kills_to_next_wave, 0);
}

TEST_F(PlayerTest, IdleRollValuesAreNeitherDangerNorTarget) {
    GameObject& idle = enemy_at(4, 320, 448);
    // Only an active value of 1 takes part in collisions. The enemy shares its position with both
    // ship and shot, so nothing but the 2 can keep it out.
    idle.active = 2;
    shot_active[0] = 1;
    shot_x[0] = 320;
    shot_y[0] = 448;
    check_collisions();
    EXPECT_EQ(player_dying, 0);
    EXPECT_EQ(shot_hit_timer[0], 0);
}

} // namespace
