// Playing a script back pass by pass.
#include "shell/recording.h"

#include "shell/shell.h"

PassInput ScriptPlayer::input_for(std::int64_t pass, std::int32_t pointer_x) {
    held_.mouse_x = pointer_x;
    ticks_ = 0;
    for (; next_line_ < script_.lines.size() && script_.lines[next_line_].pass == pass;
         ++next_line_) {
        const ScriptLine& line = script_.lines[next_line_];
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

std::int64_t ScriptPlayer::last_pass() const {
    return script_.lines.empty() ? 0 : script_.lines.back().pass;
}

void apply_timer_ticks(std::int64_t n) {
    for (std::int64_t i = 0; i < n && i < 2; ++i)
        timer_tick();
}
