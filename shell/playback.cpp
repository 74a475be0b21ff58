// Playing a script back pass by pass.
#include "shell/recording.h"

#include "shell/shell.h"

bool ScriptPlayer::fetch() {
    if (ended_)
        return false;
    if (reader_.next(pending_)) {
        ++lines_read_;
        has_pending_ = true;
        return true;
    }
    ended_ = true;
    // The check read the same file whole: a fault now, or fewer lines, is a file that changed.
    if (!reader_.error().empty())
        failure_ = reader_.error() + " (the script changed while it was played)";
    else if (lines_read_ != script_.lines)
        failure_ = script_.name + ": the script changed while it was played";
    return false;
}

PassInput ScriptPlayer::input_for(std::int64_t pass, std::int32_t pointer_x) {
    held_.mouse_x = pointer_x;
    ticks_ = 0;
    while ((has_pending_ || fetch()) && pending_.pass == pass) {
        has_pending_ = false;
        const ScriptLine& line = pending_;
        if (line.mouse_x)
            held_.mouse_x = *line.mouse_x;
        if (line.mouse_b)
            held_.mouse_b = *line.mouse_b;
        if (line.keys)
            held_.keys = *line.keys;
        if (line.joy)
            held_.joy = *line.joy;
        if (line.ticks)
            ticks_ += *line.ticks;
    }
    return held_;
}

void apply_timer_ticks(std::int64_t n) {
    for (std::int64_t i = 0; i < n && i < 2; ++i)
        timer_tick();
}
