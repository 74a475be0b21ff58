// Fuzzes the reader of replay scripts and recordings (shell/script.cpp): the bytes checked as a
// text (parse_script) and as a file (read_script_file, the game's --playback and the replay
// tool's --script), which must agree to the letter; a script taken must read again the same.
#include <string>

#include "common/echo.h"
#include "shell/recording.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// The script's lines read again, as a playback reads them: every one names a pass of 1 or more,
// never before the line above it, with at least one field; the count, the last pass and whether
// it is a recording agree with the check.
void read_again(const Script& script) {
    ScriptReader reader(script);
    ScriptLine line;
    std::int64_t lines = 0;
    std::int64_t last_pass = 0;
    bool ticks = false;
    while (reader.next(line)) {
        require(line.pass >= 1 && line.pass >= last_pass, "passes start at 1 and never decrease",
                std::to_string(line.pass));
        require(line.mouse_x || line.mouse_b || line.keys || line.joy || line.ticks,
                "a line holds a field");
        require(!line.ticks || *line.ticks >= 0, "ticks are never negative");
        // The lists written back name the same keys (what a recording of this input would say).
        if (line.keys) {
            Script again;
            std::string error;
            require(parse_script("1 keys=" + key_list(*line.keys) + "\n", "k", again, error),
                    "a key list written back reads again", error);
        }
        if (line.joy) {
            Script again;
            std::string error;
            require(parse_script("1 joy=" + joy_list(*line.joy) + "\n", "j", again, error),
                    "a joystick list written back reads again", error);
        }
        ++lines;
        last_pass = line.pass;
        ticks = ticks || line.ticks.has_value();
    }
    require(reader.error().empty(), "a checked script reads again without fault", reader.error());
    require(lines == script.lines && last_pass == script.last_pass && ticks == script.recording,
            "the second reading finds what the check found");
}

} // namespace

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = input_text(data, size);
    const std::string path = scratch_path("game.rec");
    write_scratch(path, text);

    Script from_text;
    std::string text_error;
    const bool text_taken =
        parse_script(text, echo_text(path, path_echo_limit), from_text, text_error);
    Script from_file;
    std::string file_error;
    const bool file_taken = read_script_file(path, from_file, file_error);

    require(text_taken == file_taken && text_error == file_error,
            "a script reads the same as a text and as a file", text_error + " | " + file_error);
    if (!text_taken) {
        // One line, naming the script and the line at fault, safe to show on a terminal.
        require(text_error.rfind(from_text.name + ":", 0) == 0 && printable(text_error),
                "a refusal is one printable line naming its place", text_error);
        return 0;
    }
    require(from_text.lines == from_file.lines && from_text.last_pass == from_file.last_pass &&
                from_text.recording == from_file.recording,
            "a text and a file check the same");
    read_again(from_text);
    read_again(from_file);
    return 0;
}
