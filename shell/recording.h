// Recorded games: the replay script's format, playing a script back pass by pass, recording a
// game as it is played, and the trace line of the game's state. The game's --record, --playback
// and --trace and the replay tool all go through here, so a recording means the same to both.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "common/echo.h"
#include "shell/pass.h"

// ---- Scripts: one directive a line, "N field=value ...", meaning "from pass N on"
// -------------

struct ScriptLine {
    std::int32_t pass = 0;
    std::optional<std::int32_t> mouse_x;
    std::optional<std::int32_t> mouse_b;
    std::optional<std::uint32_t> keys;
    std::optional<std::uint32_t> joy;
    // Timer ticks right after the pass: an event, not held.
    std::optional<std::int32_t> ticks;
};

// Scripts are read as a stream: checked whole before the first pass, then read again line by line
// as they are played, so a recording of any length costs a few KiB. An hour of play is at most
// about 15 MiB; the bound keeps a device or an endless file from being read for ever.
inline constexpr std::size_t script_file_limit = 64u << 20;
// A field=value longer than this is malformed: no field of the format needs a hundredth of it, and
// it bounds what a line holds in memory.
inline constexpr std::size_t script_word_limit = 1024;

// A script, checked: where its lines are read from when it is played, and what the check found.
class Script {
  public:
    Script() = default;
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;
    ~Script();

    // A script with any ticks field is a recording: its timer ticks come from the script alone.
    bool recording = false;
    // The last pass a line names; 0 for a script without lines.
    std::int64_t last_pass = 0;
    // Lines that name a pass.
    std::int64_t lines = 0;

    // Where the lines are: an open file (fd >= 0) or a text; the name that messages show.
    int fd = -1;
    std::string text;
    std::string name;
};

// Reads a script's lines one at a time from a file (from its start, at most script_file_limit
// bytes) or from a text, checking each: only the line being read is in memory, at most a few
// words of script_word_limit characters.
class ScriptReader {
  public:
    explicit ScriptReader(const Script& script);

    // The next line that names a pass; false at the end, or on a malformed line or a failed read
    // (then error() holds "NAME:LINE: ...").
    bool next(ScriptLine& line);
    const std::string& error() const {
        return error_;
    }

  private:
    // The next byte, or -1 at the end (or on a failed read, which sets error_).
    int next_byte();
    // The words of the next line (the first few), false at the end of the input.
    bool next_words(std::vector<std::string>& words, std::vector<bool>& cut);

    const Script& script_;
    std::vector<char> buffer_;
    std::size_t at_ = 0;
    std::size_t filled_ = 0;
    std::uint64_t offset_ = 0;
    bool ended_ = false;
    int line_number_ = 0;
    std::int32_t previous_pass_ = 1;
    std::string error_;
};

// Checks the script file at `path`, a regular file of at most script_file_limit bytes, and keeps
// it open for playing. On failure returns false with a one-line message "PATH:LINE: ..." (line 0
// for the file), the path made safe to echo.
bool read_script_file(const std::string& path, Script& script, std::string& error);

// Checks a script's text and keeps it for playing. On a malformed line returns false with a
// one-line message naming `name` (as given: the caller makes it safe to echo) and the line number.
bool parse_script(const std::string& text, const std::string& name, Script& script,
                  std::string& error);

// A plain decimal integer that fits in 32 bits: digits with an optional leading minus.
bool parse_plain_int(const std::string& text, std::int32_t& value);

// The comma list of a script's keys or joystick field for the given bits ("-" for none).
std::string key_list(std::uint32_t keys);
std::string joy_list(std::uint32_t joy);

// ---- Playing a script back: the input it holds for each pass and the ticks it puts after it
// --

class ScriptPlayer {
  public:
    explicit ScriptPlayer(const Script& script) : script_(script), reader_(script) {}

    // The input of pass `pass` (1, 2, ... in turn): the script's lines for that pass applied to
    // what it holds. The pointer stays where the game left it (`pointer_x`) unless a line moves
    // it. Also gathers the ticks the script puts after the pass.
    PassInput input_for(std::int64_t pass, std::int32_t pointer_x);

    // Timer ticks right after the pass last given to input_for (lines of one pass add up).
    std::int64_t ticks_after() const {
        return ticks_;
    }

    // The last pass a line names; 0 for a script without lines.
    std::int64_t last_pass() const {
        return script_.last_pass;
    }

    // Not empty once the file read again is not the one checked (it changed while it was
    // played): what went wrong, "NAME:LINE: ...". The player gives no more lines then.
    const std::string& failure() const {
        return failure_;
    }

  private:
    // Reads the next line into pending_; false at the end.
    bool fetch();

    const Script& script_;
    ScriptReader reader_;
    ScriptLine pending_;
    bool has_pending_ = false;
    bool ended_ = false;
    std::int64_t lines_read_ = 0;
    std::string failure_;
    PassInput held_;
    std::int64_t ticks_ = 0;
};

// Applies n timer ticks between two passes. A tick latches the passes counted and starts the count
// again, so ticks beyond the second leave the same state: an absurd count in a script costs no
// time.
void apply_timer_ticks(std::int64_t n);

// ---- Files the game writes: created anew, or replaced whole, and written a whole line at a time
// ----------------------------------------------------------------------------------------------

// Opens a file for --record or --trace: a new file, or with `replace` a regular file or a
// symbolic link that is there, replaced as a path (written beside it and renamed over it, so that
// a link's target is never touched). Anything else (a folder, a FIFO, a device, a link without
// `replace`) is refused at once with a message saying what is there. Returns the descriptor, or
// -1 with a one-line message that names the path made safe to echo.
int open_output_file(const std::string& path, bool replace, std::string& error);

// A file of lines. Lines are gathered and written a batch of whole lines per call, so that a kill
// between two calls leaves only whole lines; a write cut short (a full disk) is taken back to the
// last whole line it wrote, and nothing more is written after a failure.
class LineFile {
  public:
    LineFile() = default;
    LineFile(const LineFile&) = delete;
    LineFile& operator=(const LineFile&) = delete;
    ~LineFile();

    // Opens `path` as open_output_file does.
    bool open(const std::string& path, bool replace, std::string& error);
    // Writes to a descriptor opened elsewhere (standard output), which close() leaves open.
    void use(int fd, const std::string& shown_name);
    bool is_open() const {
        return fd_ >= 0;
    }
    // The path made safe to echo.
    const std::string& shown_name() const {
        return shown_;
    }

    // Adds one line, with its line feed; it is written with the next batch, or at once with
    // `flush`.
    void add(const std::string& line, bool flush);
    // Writes every line added so far.
    void flush();
    // Writes what is left and closes the file; false when any line could not be written.
    bool close();

    bool failed() const {
        return failed_;
    }
    // The system's reason for the failure.
    int failure() const {
        return failure_;
    }

  private:
    void write_batch();

    int fd_ = -1;
    bool owned_ = false;
    std::string shown_;
    std::string batch_;
    bool failed_ = false;
    int failure_ = 0;
};

// ---- Recording a game as it is played: a line for each pass whose input changed and for each
// pass after which the timer ticked, so the replay tool runs it again exactly
// -------------------

class Recorder {
  public:
    Recorder() = default;
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Starts a recording in `path`, with comment lines saying which game wrote it and when.
    bool open(const std::string& path, bool replace, std::string& error);
    bool is_open() const {
        return file_.is_open();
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

    LineFile file_;
    bool reported_ = false;
    // What a replay holds before the next pass: the last input, and the pointer where the game
    // left it.
    PassInput held_;
    std::int32_t pointer_ = 320;
};

// ---- Running passes: one pass and the work around it, the same for the game's loop, the replay
// tool and any other platform's loop
// --------------------------------------------------------------

// Where the timer's ticks between two passes come from.
enum class TickSource {
    clock,     // the platform's timer, as counted since the last pass (the real game)
    recording, // the script's own ticks= fields (a recording played back)
    pass_rate, // one tick after every pass_rate-th pass (the replay tool's emulated machine)
};

struct PassDriverSetup {
    // The input of every pass; null: the devices.
    const Script* script = nullptr;
    TickSource tick_source = TickSource::clock;
    std::int32_t pass_rate = 250;
    // Records each pass when set.
    Recorder* recorder = nullptr;
    // Trace lines go here when set: after every trace_every-th pass (0: none along the way) and
    // always after the last. The file is flushed whenever the timer ticked and after the last
    // pass, so a trace of a killed game stops at most a second short, at a line's end.
    LineFile* trace = nullptr;
    std::int32_t trace_every = 1;
    // The run ends after this pass; 0 for no limit.
    std::int64_t pass_limit = 0;
    // A playback: the run also ends after the script's last line, or when Esc is held on the
    // keyboard (whatever the script says). Any run ends when its script fails (script_failure).
    bool end_with_script = false;
    // Called right after each pass has run, before its ticks: the replay tool writes the pass's
    // frame here. False ends the run at once, with no ticks and no trace line for that pass.
    bool (*after_pass)(std::int64_t pass) = nullptr;
};

struct PassOutcome {
    std::int64_t pass = 0; // the pass just run
    bool last = false;     // the run ends here: Esc, a quit request, a limit, or after_pass
};

// Starts a run from pass 1. The setup (and the script and files it names) must outlive the run.
void start_passes(const PassDriverSetup& setup);
// Runs the next pass and what follows it: the timer's ticks applied, the pass recorded, traced.
PassOutcome run_next_pass();
// True once a trace line could not be written; no more are written then (the trace's LineFile
// says why).
bool trace_broken();
// Not empty once the script played back turned out not to be the one checked: the run ended
// there, and this says why ("NAME:LINE: ...").
std::string script_failure();

// ---- The trace line: the game's state after a pass, with hashes of the big tables
// --------------

std::string trace_line(std::int64_t pass);

// FNV-1a over signed 32-bit values fed as 4 little-endian bytes each.
class Fnv1a {
  public:
    void add(std::int32_t value);
    std::uint32_t value() const {
        return hash_;
    }

  private:
    std::uint32_t hash_ = 2166136261u;
};
