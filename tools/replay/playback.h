// Playing a script back pass by pass: the input it holds for each pass and the timer ticks it puts
// after it. The replay tool and the game's --playback both run a script through this.
#pragma once

#include <cstddef>
#include <cstdint>

#include "shell/pass.h"
#include "tools/replay/script.h"

class ScriptPlayer {
  public:
    explicit ScriptPlayer(const Script& script) : script_(script) {}

    // The input of pass `pass` (1, 2, ... in turn): the script's lines for that pass applied to
    // what it holds. The pointer stays where the game left it (`pointer_x`) unless a line moves
    // it. Also gathers the ticks the script puts after the pass.
    PassInput input_for(std::int64_t pass, std::int32_t pointer_x);

    // Timer ticks right after the pass last given to input_for (lines of one pass add up).
    std::int64_t ticks_after() const {
        return ticks_;
    }

    // The last pass a line names; 0 for a script without lines.
    std::int64_t last_pass() const;

  private:
    const Script& script_;
    std::size_t next_line_ = 0;
    PassInput held_;
    std::int64_t ticks_ = 0;
};

// Applies n timer ticks between two passes. A tick latches the passes counted and starts the count
// again, so ticks beyond the second leave the same state: an absurd count in a script costs no
// time.
void apply_timer_ticks(std::int64_t n);
