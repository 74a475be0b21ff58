// The pass clock: one pass a slot, back to back while behind, and a limit to catching up.
#include "platform/pass_clock.h"

void restart_pass_clock(PassClock& clock, std::int64_t now_ns) {
    clock.next_due_ns = now_ns;
    clock.started = true;
}

bool pass_due(PassClock& clock, std::int64_t now_ns) {
    if (!clock.started)
        restart_pass_clock(clock, now_ns);
    const std::int64_t behind = now_ns - clock.next_due_ns;
    if (behind > clock.catch_up_limit_ns) {
        clock.lost += behind / pass_slot_ns;
        clock.next_due_ns = now_ns;
    }
    return clock.next_due_ns <= now_ns;
}

void take_pass(PassClock& clock) {
    clock.next_due_ns += pass_slot_ns;
}

bool page_will_show(const PassClock& clock, std::int64_t now_ns) {
    return !clock.started || clock.next_due_ns > now_ns;
}
