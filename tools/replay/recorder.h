// Recording a game as it is played: a replay script with a line for each pass whose input
// changed and for each pass after which the timer ticked, so snoff-replay runs it again exactly.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "shell/pass.h"

// Opens a file the game writes (a recording, a trace) for writing: created anew, or replacing a
// regular file that exists only when `replace` is set. Null with a one-line reason otherwise.
std::FILE* open_output_file(const std::string& path, bool replace, std::string& error);

class Recorder {
  public:
    Recorder() = default;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;
    ~Recorder();

    // Starts a recording in `path`, with comment lines saying which game wrote it and when.
    bool open(const std::string& path, bool replace, std::string& error);
    bool is_open() const {
        return file_ != nullptr;
    }

    // After pass `pass`: the input it read, where the game left the pointer, the timer ticks
    // that followed it. The run's last pass (`last`) always gets a line, so the recording says
    // how long the game ran. Each line reaches the file whole, as soon as it is written.
    void record_pass(std::int64_t pass, const PassInput& input, std::int32_t pointer_after,
                     std::int64_t ticks, bool last);

    // Ends the recording; false with a reason when it could not all be written.
    bool close(std::string& error);

  private:
    void write(const std::string& text);

    std::FILE* file_ = nullptr;
    std::string path_;
    bool failed_ = false;
    // What a replay holds before the next pass: the last input, and the pointer where the game
    // left it.
    PassInput held_;
    std::int32_t pointer_ = 320;
};
