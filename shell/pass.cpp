// The pass state and the shell's steps that advance it: the frame skip, the pass counters, the
// slowdown clears, the page flip, the pacing regulators and the timer callback.
#include "common/common.h"
#include "platform/platform.h"
#include "shell/shell_local.h"

BITMAP* pages[2] = {nullptr, nullptr};
std::int32_t draw_page = 1;

std::int32_t tick3 = 1;
std::int32_t tick2 = 1;
std::int32_t tick10 = 1;
std::int32_t sway_phase = 0;
std::int32_t spin_angle = 1;
std::int32_t swing_index = 0;
std::int32_t anim_frame = 0;

std::int32_t frame_skip = 15;
std::int32_t skip_counter = 1;
std::atomic<std::int32_t> loop_count{0};
std::atomic<std::int32_t> loops_per_second{0};
std::int32_t slowdown = 0;
std::int32_t show_stats = 0;

namespace {

// Passes a second the pacing aims at.
constexpr std::int32_t target_passes_per_second = 250;
constexpr std::int32_t slowdown_limit = 100;
constexpr std::int32_t sway_phase_last = 629;

// A drawn pass whose page nobody will see (the real game is behind, and the next pass is due
// before the screen's next copy) runs every step as ever, but its page's clip is empty: the
// page keeps every pixel. Each drawn page is drawn whole, from a clear or the tile floor, so no
// later page shows the difference.
bool drawing_unseen = false;
// The top row of the last clip asked for, to put it back after an unseen pass.
int clip_top = 0;

} // namespace

void clip_pages(int top) {
    clip_top = top;
    set_clip_rect(pages[0], 0, top, 639, 479);
    set_clip_rect(pages[1], 0, top, 639, 479);
    // The last row and column before the first: nothing.
    if (drawing_unseen)
        set_clip_rect(page_being_drawn(), 0, 0, -1, -1);
}

void advance_sway_phase(std::int32_t step) {
    sway_phase += step;
    if (sway_phase > sway_phase_last)
        sway_phase = 0;
}

void restart_sway_phase() {
    sway_phase = 0;
}

void step_frame_skip() {
    if (frame_skip > 0) {
        ++skip_counter;
        if (skip_counter > frame_skip)
            skip_counter = 0;
    } else {
        skip_counter = 0;
    }
}

void advance_counters() {
    if (++tick3 == 3)
        tick3 = 0;
    if (++tick2 == 2)
        tick2 = 0;
    if (++tick10 == 10)
        tick10 = 0;
    advance_sway_phase(1);
    spin_angle += 2;
    if (tick10 == 0)
        ++swing_index;
    if (swing_angles[swing_index] == swing_end_mark)
        swing_index = 0;
    if (tick10 == 0)
        ++anim_frame;
    if (anim_frame > 14)
        anim_frame = 0;
}

bool wrap_spin_angle() {
    if (spin_angle <= 256)
        return false;
    spin_angle = 0;
    return true;
}

// The clears were busy work to brake a fast machine; the pass slot brakes it now. A page
// cleared many times shows what it shows cleared once, so one clear stands for all of them and
// slowdown still counts them. A drawn pass's frame covers the whole page itself (cleared, or the
// tile floor): there the clear would change no pixel, and costs nothing.
void clear_for_slowdown() {
    if (slowdown > 0 && !drawn_pass())
        clear_bitmap(page_being_drawn());
}

// Only while every pass is drawn, so that the next pass draws the page the screen gets instead;
// and never on a pass that opens the panic screen, whose picture is drawn in this pass.
void choose_whether_seen() {
    drawing_unseen = frame_skip == 0 && !key_held(input_key_f1) && !platform_page_may_show();
    if (drawing_unseen)
        clip_pages(clip_top);
}

void show_drawn_page() {
    if (drawing_unseen) {
        drawing_unseen = false;
        clip_pages(clip_top);
    } else {
        platform_show_page(page_being_drawn());
    }
    draw_page = 1 - draw_page;
}

// The two one-way regulators: fewer skipped frames while the machine is fast, then busy work.
void step_pacing() {
    loop_count.fetch_add(1, std::memory_order_relaxed);
    if (loop_count.load(std::memory_order_relaxed) > target_passes_per_second && frame_skip > 0) {
        loop_count.store(0, std::memory_order_relaxed);
        --frame_skip;
    }
    if (loop_count.load(std::memory_order_relaxed) > target_passes_per_second && frame_skip == 0) {
        if (++slowdown > slowdown_limit)
            slowdown = slowdown_limit;
    }
}

void timer_tick() {
    loops_per_second.store(loop_count.exchange(0, std::memory_order_relaxed),
                           std::memory_order_relaxed);
}

void show_statistics() {
    show_stats = 1;
}
