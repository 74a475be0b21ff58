// Fuzzes the game's command line (shell/options.cpp): the input's bytes are the arguments, each
// ended by a NUL byte as in /proc/PID/cmdline. Whatever a player types is taken or refused with
// one printable line and status 2, never half taken.
#include <string>
#include <vector>

#include "shell/options.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::vector<std::string> arguments(const std::string& text) {
    std::vector<std::string> args;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\0', start);
        if (end == std::string::npos)
            end = text.size();
        args.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return args;
}

bool has(const std::vector<std::string>& args, const std::string& option) {
    for (const std::string& arg : args)
        if (arg == option)
            return true;
    return false;
}

// The values given to the option on the command line, as "--name VALUE" or "--name=VALUE".
std::vector<std::string> values_of(const std::vector<std::string>& args,
                                   const std::string& option) {
    std::vector<std::string> values;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == option && i + 1 < args.size())
            values.push_back(args[i + 1]);
        else if (args[i].rfind(option + "=", 0) == 0)
            values.push_back(args[i].substr(option.size() + 1));
    }
    return values;
}

bool given_to(const std::vector<std::string>& args, const std::string& option,
              const std::string& value) {
    for (const std::string& given : values_of(args, option))
        if (given == value)
            return true;
    return false;
}

bool digits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// A scale given as one to three plain digits (leading zeros allowed), maybe with a point and one
// or two more, that make `hundredths`.
bool scale_given(const std::vector<std::string>& args, std::int32_t hundredths) {
    for (const std::string& given : values_of(args, "--scale")) {
        const std::size_t point = given.find('.');
        const std::string whole = given.substr(0, point);
        const std::string part = point == std::string::npos ? "" : given.substr(point + 1);
        if (whole.size() > 3 || !digits(whole) || part.size() > 2 ||
            (point != std::string::npos && !digits(part)))
            continue;
        const std::int32_t value =
            std::stoi(whole) * 100 +
            (part.empty() ? 0 : std::stoi(part) * (part.size() == 1 ? 10 : 1));
        if (value == hundredths)
            return true;
    }
    return false;
}

} // namespace

int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> args = arguments(input_text(data, size));
    GameOptions options;
    const OptionsResult result = parse_game_options(args, options);
    if (result.exit_status != 0) {
        require(result.exit_status == 2, "bad usage ends with status 2");
        require(result.error.rfind("snoff: ", 0) == 0 && printable(result.error) &&
                    result.error.size() < 400,
                "bad usage is one short printable line", result.error);
        return 0;
    }
    require(result.error.empty(), "no message when the command line is taken", result.error);
    const std::int32_t scale = options.display.scale_hundredths;
    require(scale == 0 || (scale >= 100 && scale <= 10000), "a scale of 0, or of 1 to 100",
            std::to_string(scale));
    require(options.record_file.empty() || options.playback_file.empty(),
            "never a recording and a playback at once");
    // Every option taken was on the command line, with the value it was given there.
    require(scale == 0 || scale_given(args, scale), "a scale only as given");
    require(
        (options.data_dir.empty() || given_to(args, "--data-dir", options.data_dir)) &&
            (options.record_file.empty() || given_to(args, "--record", options.record_file)) &&
            (options.trace_file.empty() || given_to(args, "--trace", options.trace_file)) &&
            (options.playback_file.empty() || given_to(args, "--playback", options.playback_file)),
        "a file or folder only as given");
    require((!options.help || has(args, "--help") || has(args, "-h")) &&
                (!options.version || has(args, "--version")) &&
                (!options.force || has(args, "--force")),
            "a switch only when given");
    return 0;
}
