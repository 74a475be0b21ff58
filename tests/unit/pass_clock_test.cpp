// The pass clock every platform runs the game on: the passes due at each wake-up, the passes lost
// to a stall, and which page of a wake-up's run reaches the screen.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/pass_clock.h"

namespace {

constexpr std::int64_t ms = 1000000;

struct Case {
    const char* name;
    std::int64_t catch_up_limit_ns;
    // The loop wakes at these times (ns) and runs every pass due; before the wake-up at
    // restart_at_ns (if any) the clock is restarted, as after a pause or a hidden tab.
    std::vector<std::int64_t> wakes_ns;
    std::int64_t restart_at_ns;
    std::vector<int> passes_run;
    std::int64_t passes_lost;
};

// A platform's loop in miniature, as the X11, Windows and browser loops drive the clock.
struct ClockRun {
    std::vector<int> passes;
    std::vector<int> pages_shown;
    std::int64_t lost = 0;
};

ClockRun run_clock(const Case& c) {
    PassClock clock{c.catch_up_limit_ns};
    ClockRun run;
    for (std::int64_t now : c.wakes_ns) {
        if (now == c.restart_at_ns)
            restart_pass_clock(clock, now);
        int passes = 0;
        int shown = 0;
        while (pass_due(clock, now)) {
            take_pass(clock);
            ++passes;
            if (page_will_show(clock, now))
                ++shown;
        }
        run.passes.push_back(passes);
        run.pages_shown.push_back(shown);
    }
    run.lost = clock.lost;
    return run;
}

TEST(PassClock, RunsThePassesDueAndLosesOnlyWhatIsTooFarBehind) {
    // A slot is 3,846,153 ns: 260 passes a second.
    const Case cases[] = {
        {"the first wake-up runs one pass", 50 * ms, {0}, -1, {1}, 0},
        {"woken at 60 a second: four passes a frame",
         50 * ms,
         {0, 16666666, 33333333},
         -1,
         {1, 4, 4},
         0},
        {"a stall under the limit is caught up back to back",
         50 * ms,
         {0, 40 * ms},
         -1,
         {1, 10},
         0},
        {"a stall over the limit loses the passes it missed",
         50 * ms,
         {0, 1000 * ms},
         -1,
         {1, 1},
         259},
        {"the browser's quarter of a second: caught up below, lost above",
         250 * ms,
         {0, 200 * ms, 1000 * ms},
         -1,
         {1, 52, 1},
         207},
        {"a restart after a pause runs on from there, nothing lost",
         50 * ms,
         {0, 500 * ms, 510 * ms},
         500 * ms,
         {1, 1, 2},
         0},
    };
    for (const Case& c : cases) {
        const ClockRun run = run_clock(c);
        EXPECT_EQ(run.passes, c.passes_run) << c.name;
        EXPECT_EQ(run.lost, c.passes_lost) << c.name;
        // Of the passes run at a wake-up only the last one's page reaches the screen.
        for (std::size_t i = 0; i < run.passes.size(); ++i)
            EXPECT_EQ(run.pages_shown[i], run.passes[i] > 0 ? 1 : 0) << c.name << ", wake " << i;
    }
}

TEST(PassClock, EveryPageShowsBeforeTheFirstPassAndWhenTheNextIsNotYetDue) {
    PassClock clock{50 * ms};
    EXPECT_TRUE(page_will_show(clock, 0)) << "before the first pass nothing is due";
    ASSERT_TRUE(pass_due(clock, 0));
    take_pass(clock);
    EXPECT_TRUE(page_will_show(clock, pass_slot_ns - 1));
    EXPECT_FALSE(page_will_show(clock, pass_slot_ns))
        << "the next pass is due: this page is unseen";
}

} // namespace
