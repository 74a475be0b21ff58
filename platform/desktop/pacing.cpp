// The desktop games' time: the pass clock on the system's monotonic clock, the copies of the
// newest page at the screen's rate, the seconds of play, and the pause. Used by the X11 and
// Windows games.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/desktop/desktop.h"
#include "platform/pass_clock.h"
#include "platform/platform.h"
#include "platform/sound.h"

namespace {

using Clock = std::chrono::steady_clock;

std::int64_t clock_ns() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

// Behind by more than this (a panic screen, a stall), the game does not race to catch up.
PassClock pass_clock{50000000};
// The game wakes once for each picture the screen shows, not once a pass: the passes due by then
// run back to back, each reading the devices as they are at its start, and the newest page goes
// to the screen.
std::int64_t next_copy_due_ns = 0;

// The game's once-a-second ticks are the seconds of play: the clock less the time spent paused.
// (The library's timer would tick on through a pause, and a second cut by a pause would count
// its passes twice over.)
bool timer_started = false;
Clock::time_point play_clock_origin{};
std::int64_t seconds_counted = 0;
Clock::time_point paused_at{};
int waits_paused = 0;

} // namespace

void platform_start_timer() {
    play_clock_origin = Clock::now();
    seconds_counted = 0;
    timer_started = true;
}

int platform_take_due_ticks() {
    if (!timer_started)
        return 0;
    const std::int64_t played =
        std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - play_clock_origin).count();
    const std::int64_t due = played - seconds_counted;
    seconds_counted = played;
    return static_cast<int>(due);
}

bool platform_page_may_show() {
    return page_will_show(pass_clock, clock_ns());
}

void platform_end_pass() {
    check_fullscreen_key();
    if (platform_quit_requested())
        return;
    const std::int64_t now = clock_ns();
    // Passes that are due run back to back; otherwise the newest page goes out when a copy is
    // due, and the game sleeps until the next pass and the next copy are both due.
    if (!pass_due(pass_clock, now)) {
        const std::int64_t period = copy_period_ns();
        if (now >= next_copy_due_ns) {
            present_newest_page();
            next_copy_due_ns += period;
            if (next_copy_due_ns <= now)
                next_copy_due_ns = now + period;
        }
        std::this_thread::sleep_until(Clock::time_point(
            std::chrono::nanoseconds(std::max(pass_clock.next_due_ns, next_copy_due_ns))));
    }
    take_pass(pass_clock);
}

void platform_pause() {
    present_newest_page();
    paused_at = Clock::now();
    hold_sound();
    present_paused_screen();
    waits_paused = 0;
}

// Nothing goes to the display while paused: now and then a question, so that a window closed by
// another program still ends the game.
void platform_wait_while_paused() {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (++waits_paused % 10 == 0)
        system_check_window();
}

// Play goes on as if the pause had not been: its time is neither counted as play nor caught up.
void platform_resume() {
    release_sound();
    const Clock::time_point now = Clock::now();
    play_clock_origin += now - paused_at;
    restart_pass_clock(pass_clock, clock_ns());
    next_copy_due_ns = clock_ns();
}
