// The pass clock every platform runs the game on: one pass a slot of 1/260 s. Passes that are due
// run back to back; a clock that falls far behind (a stall, a hidden page) does not race to catch
// up, and the passes it drops are counted. Plain arithmetic on times the platform reads from its
// own clock, so that one table of due times shows what every platform does.
#pragma once

#include <cstdint>

// The game's speed is counted in passes and made for about 250 a second; its own regulators
// (frame skip, then extra page clears) braked only a machine a few times faster than that. So
// each pass gets a time slot, a little shorter than 1/250 s because the regulators lower the frame
// skip only in seconds of more than 250 passes: every pass is drawn after a quarter of a minute.
inline constexpr std::int64_t pass_slot_ns = 1000000000 / 260;

struct PassClock {
    // Behind by more than this, the clock starts again from now: those passes are lost.
    std::int64_t catch_up_limit_ns = 0;
    // When the next pass is due; meaningful once started.
    std::int64_t next_due_ns = 0;
    bool started = false;
    // Passes dropped because the clock was too far behind.
    std::int64_t lost = 0;
};

// The next pass is due now: after a pause, or when play (re)starts.
void restart_pass_clock(PassClock& clock, std::int64_t now_ns);
// Whether a pass is due at now. A clock not started yet starts now (the first pass is due); one
// behind by more than its limit drops the passes it missed and starts again from now.
bool pass_due(PassClock& clock, std::int64_t now_ns);
// A due pass is about to run: the next one is due a slot later.
void take_pass(PassClock& clock);
// Whether the page of the pass just taken can reach the screen: false when the pass after it is
// due already, so that it runs at once and its page replaces this one unseen.
bool page_will_show(const PassClock& clock, std::int64_t now_ns);
