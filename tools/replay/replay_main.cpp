// snoff-replay: runs the game's own code with no window, no devices and no clock, pass by pass,
// from a script of inputs, and prints the game's state as trace lines.
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <allegro.h>
#ifndef _WIN32
#include <png.h>
#endif

#include "assets/assets.h"
#include "common/setting_file.h"
#include "common/system_io.h"
#include "platform/headless/platform_headless.h"
#include "shell/recording.h"
#include "shell/shell.h"
#include "waves/path_tables.h"

namespace {

constexpr const char* usage_text =
    "usage: snoff-replay [--script FILE] [--passes N] [--pass-rate P]\n"
    "                    [--trace-every K] [--frames DIR] [--frames-every K] [--paths]\n"
    "Runs the game headless from a script of inputs and prints its state.\n"
    "  --script FILE      inputs: lines of \"N field=value ...\" (from pass N on); a regular\n"
    "                     file of at most 64 MiB\n"
    "  --passes N         passes to run (default 1000)\n"
    "  --pass-rate P      passes per emulated second (default 250)\n"
    "  --trace-every K    print a trace line after every K-th pass (default 0: last only)\n"
    "  --frames DIR       write drawn frames as DIR/pass-NNNNNNN.png\n"
    "  --frames-every K   write every K-th drawn frame (default 1)\n"
    "  --paths            print the path tables as JSON and exit\n";

struct Options {
    std::string script_file;
    std::int32_t passes = 1000;
    std::int32_t pass_rate = 250;
    bool pass_rate_given = false;
    std::int32_t trace_every = 0;
    std::string frames_dir;
    std::int32_t frames_every = 1;
    bool paths = false;
    bool help = false;
};

std::string shown_path(const std::string& path) {
    return echo_path(path);
}

int usage_error(const std::string& message) {
    std::fprintf(stderr, "snoff-replay: %s (try --help)\n", message.c_str());
    return 2;
}

bool number_at_least(const std::string& text, std::int32_t least, std::int32_t& value) {
    return parse_plain_int(text, value) && value >= least;
}

// Returns 0 when the options are good, else the exit status after the message.
int parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string name = argv[i];
        if (name == "-h" || name == "--help") {
            options.help = true;
            continue;
        }
        if (name == "--paths") {
            options.paths = true;
            continue;
        }
        std::string value;
        bool has_value = false;
        const std::size_t eq = name.find('=');
        if (name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            has_value = true;
        }
        const bool takes_value = name == "--script" || name == "--passes" ||
                                 name == "--pass-rate" || name == "--trace-every" ||
                                 name == "--frames" || name == "--frames-every";
        if (!takes_value)
            return usage_error("unknown option '" + echo_text(argv[i]) + "'");
        if (!has_value) {
            if (i + 1 >= argc)
                return usage_error("option " + name + " needs a value");
            value = argv[++i];
        }
        bool good = true;
        if (name == "--script")
            options.script_file = value;
        else if (name == "--frames")
            options.frames_dir = value;
        else if (name == "--passes")
            good = number_at_least(value, 0, options.passes);
        else if (name == "--pass-rate")
            good = options.pass_rate_given = number_at_least(value, 1, options.pass_rate);
        else if (name == "--trace-every")
            good = number_at_least(value, 0, options.trace_every);
        else
            good = number_at_least(value, 1, options.frames_every);
        if (!good || (value.empty() && (name == "--script" || name == "--frames")))
            return usage_error("bad value '" + echo_text(value) + "' for " + name);
    }
    return 0;
}

template <std::size_t N>
void print_path(const char* name, const std::array<PathPoint, N>& path, bool last) {
    std::printf("\"%s\": [", name);
    for (std::size_t i = 0; i + 1 < N; ++i)
        std::printf("%s[%d, %d]", i ? ", " : "", static_cast<int>(path[i].x),
                    static_cast<int>(path[i].y));
    std::printf("]%s", last ? "" : ", ");
}

void print_paths() {
    std::printf("{");
    print_path("path_1", path_1, false);
    print_path("path_2", path_2, false);
    print_path("path_3", path_3, false);
    print_path("path_4", path_4, false);
    print_path("path_5", path_5, false);
    print_path("path_6", path_6, true);
    std::printf("}\n");
}

// Frames go out through the page-show hook: the last page shown by a pass is what it shows.
BITMAP* shown_page = nullptr;
void remember_shown_page(BITMAP* page) {
    shown_page = page;
}

// The frames folder must take files before the first pass runs: a probe file is made there and
// removed. Returns 0, or the exit status after the message.
int check_frames_dir(const std::string& dir) {
#ifdef _WIN32
    // Debian has no PNG library built for Windows; frames come from the Linux tool.
    return usage_error("--frames " + shown_path(dir) + ": this build writes no frames");
#endif
    struct stat info {};
    if (stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return usage_error("--frames " + shown_path(dir) + ": not a directory");
    std::string probe = dir + "/.snoff-replay-XXXXXX";
    const int fd = mkstemp(probe.data());
    if (fd < 0)
        return usage_error("--frames " + shown_path(dir) +
                           ": cannot write into it: " + std::strerror(errno));
    close(fd);
    unlink(probe.c_str());
    return 0;
}

#ifdef _WIN32
bool save_page_png(std::FILE*, BITMAP*, const RGB*) {
    return false;
}
#else
// libpng's own handlers print; the caller says what failed, once.
void on_png_error(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void on_png_warning(png_structp, png_const_charp) {}

// Writes an 8-bit page as a palette PNG; false when anything of it could not be written.
bool save_page_png(std::FILE* file, BITMAP* page, const RGB* palette) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool done = false;
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(page->w),
                     static_cast<png_uint_32>(page->h), 8, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_color colours[256];
        for (int i = 0; i < 256; ++i) // the library's 6-bit palette, scaled as it scales it
            colours[i] = {static_cast<png_byte>(_rgb_scale_6[palette[i].r]),
                          static_cast<png_byte>(_rgb_scale_6[palette[i].g]),
                          static_cast<png_byte>(_rgb_scale_6[palette[i].b])};
        png_set_PLTE(png, info, colours, 256);
        png_write_info(png, info);
        for (int y = 0; y < page->h; ++y)
            png_write_row(png, page->line[y]);
        png_write_end(png, nullptr);
        done = true;
    }
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return done;
}
#endif

// A frame that cannot be written whole is removed, so that no half picture is left behind.
bool write_frame(const std::string& dir, std::int64_t pass, BITMAP* page) {
    char name[32];
    std::snprintf(name, sizeof name, "/pass-%07lld.png", static_cast<long long>(pass));
    const std::string path = dir + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = bitmap_color_depth(page) == 8 &&
                   save_page_png(file, page, static_cast<RGB*>(game_data[game_palette].dat));
    written = std::fflush(file) == 0 && !std::ferror(file) && written;
    written = std::fclose(file) == 0 && written;
    if (!written)
        std::remove(path.c_str());
    return written;
}

// Writes the page each K-th drawn pass showed; false (after the message) when it cannot.
const Options* frames = nullptr;
std::int64_t drawn_passes = 0;
int frames_status = 0;
bool write_due_frame(std::int64_t pass) {
    BITMAP* page = shown_page;
    shown_page = nullptr;
    if (skip_counter != 0 || !page || ++drawn_passes % frames->frames_every != 0)
        return true;
    if (write_frame(frames->frames_dir, pass, page))
        return true;
    std::fprintf(stderr, "snoff-replay: cannot write frames into %s: %s\n",
                 shown_path(frames->frames_dir).c_str(), std::strerror(errno));
    frames_status = 1;
    return false;
}

// Standard output, once written: false (after the message) when any of it could not be written,
// a full disk or a closed pipe, which must not pass for a good run.
bool output_written() {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return true;
    std::fprintf(stderr, "snoff-replay: cannot write the trace: %s\n", std::strerror(errno));
    return false;
}

// A closed standard stream would hand its number to the next file opened, and the trace or a
// message would land in that file: a closed stdin or stderr is filled with /dev/null. A closed
// stdout is a trace that cannot be written.
bool standard_streams_open() {
    for (int fd : {STDIN_FILENO, STDERR_FILENO})
        if (fcntl(fd, F_GETFD) < 0)
            open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (fcntl(STDOUT_FILENO, F_GETFD) >= 0)
        return true;
    std::fprintf(stderr, "snoff-replay: cannot write the trace: standard output is closed\n");
    return false;
}

} // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    // The trace in the same bytes as on Linux: no carriage returns.
    _setmode(_fileno(stdout), O_BINARY);
#endif
    if (!standard_streams_open())
        return 1;
    Options options;
    if (const int status = parse_options(argc, argv, options); status != 0)
        return status;
    if (options.help) {
        std::fputs(usage_text, stdout);
        return output_written() ? 0 : 1;
    }
    if (options.paths) {
        print_paths();
        return output_written() ? 0 : 1;
    }

    Script script;
    if (!options.script_file.empty()) {
        std::string error;
        if (!read_script_file(options.script_file, script, error)) {
            std::fprintf(stderr, "snoff-replay: %s\n", error.c_str());
            return 2;
        }
    }
    // A recording brings its own timer ticks.
    if (script.recording && options.pass_rate_given)
        return usage_error("--pass-rate does not go with a recording, which holds its own ticks");
    if (!options.frames_dir.empty())
        if (const int status = check_frames_dir(options.frames_dir); status != 0)
            return status;

    if (const int status = startup(); status != 0)
        return status;
    headless_on_show = remember_shown_page;

    if (options.passes == 0)
        std::printf("%s\n", trace_line(0).c_str());

    // Trace lines go out whole, a batch at a time, behind whatever stdio holds.
    if (!output_written())
        return 1;
    LineFile trace;
    trace.use(STDOUT_FILENO, "standard output");
    PassDriverSetup setup;
    setup.script = &script;
    setup.tick_source = script.recording ? TickSource::recording : TickSource::pass_rate;
    setup.pass_rate = options.pass_rate;
    setup.trace = &trace;
    setup.trace_every = options.trace_every;
    setup.pass_limit = options.passes;
    if (!options.frames_dir.empty()) {
        frames = &options;
        setup.after_pass = write_due_frame;
    }
    start_passes(setup);
    // A trace that can no longer be written is not run to its end.
    bool last = options.passes == 0;
    while (!last && !trace_broken())
        last = run_next_pass().last;
    shutdown();
    if (const std::string failure = script_failure(); !failure.empty()) {
        std::fprintf(stderr, "snoff-replay: %s\n", failure.c_str());
        return 1;
    }
    if (!trace.close()) {
        std::fprintf(stderr, "snoff-replay: cannot write the trace: %s\n",
                     std::strerror(trace.failure()));
        return 1;
    }
    if (!output_written())
        return 1;
    return frames_status;
}
