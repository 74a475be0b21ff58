// Recording a game as it is played, as a replay script.
#include "shell/recording.h"

#include <cerrno>
#include <cstring>
#include <ctime>

#include "common/system_io.h"

#ifndef SNOFF_VERSION
#error "SNOFF_VERSION comes from the build (the project's version)"
#endif

std::FILE* open_output_file(const std::string& path, bool replace, std::string& error) {
    // Non-blocking, so that a FIFO in the way cannot hang the open; it is refused below.
    const int flags = O_WRONLY | O_BINARY | O_CREAT | O_CLOEXEC | O_NONBLOCK | (replace ? 0 : O_EXCL);
    const int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
        error = path + ": " +
                (errno == EEXIST ? "the file exists (--force replaces it)" : std::strerror(errno));
        return nullptr;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ftruncate(fd, 0) != 0) {
        error = path + ": not a regular file that can be written";
        ::close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = fdopen(fd, "wb");
    if (!file) {
        error = path + ": " + std::strerror(errno);
        ::close(fd);
    }
    return file;
}

Recorder::~Recorder() {
    std::string ignored;
    close(ignored);
}

bool Recorder::open(const std::string& path, bool replace, std::string& error) {
    file_ = open_output_file(path, replace, error);
    if (!file_)
        return false;
    path_ = path;
    // Line by line: a crash or a kill leaves every line written so far, and no half line.
    std::setvbuf(file_, nullptr, _IOLBF, 0);
    char when[32] = "?";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (gmtime_r(&now, &utc))
        std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    write(
        std::string("# snoff ") + SNOFF_VERSION + " recording, started " + when + "\n" +
        "# Replay it from the data folder: snoff-replay --script FILE --passes N --trace-every 1\n"
        "# with N the pass of the last line; or watch it: snoff --playback FILE\n");
    return !failed_;
}

void Recorder::record_pass(std::int64_t pass, const PassInput& input, std::int32_t pointer_after,
                           std::int64_t ticks, bool last) {
    if (!file_ || failed_)
        return;
    std::string fields;
    if (input.mouse_x != pointer_)
        fields += " mouse_x=" + std::to_string(input.mouse_x);
    if (input.mouse_b != held_.mouse_b)
        fields += " mouse_b=" + std::to_string(input.mouse_b);
    if (input.keys != held_.keys)
        fields += " keys=" + key_list(input.keys);
    if (input.joy != held_.joy)
        fields += " joy=" + joy_list(input.joy);
    // The first line always names the ticks: that is what makes the script a recording.
    if (ticks > 0 || pass == 1 || (last && fields.empty()))
        fields += " ticks=" + std::to_string(ticks);
    if (!fields.empty())
        write(std::to_string(pass) + fields + "\n");
    held_ = input;
    pointer_ = pointer_after;
}

bool Recorder::close(std::string& error) {
    if (!file_)
        return true;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed_ || !closed) {
        error = path_ + ": the recording could not all be written";
        return false;
    }
    return true;
}

void Recorder::write(const std::string& text) {
    if (std::fputs(text.c_str(), file_) == EOF || std::ferror(file_)) {
        // A full disk ends the recording, not the game.
        failed_ = true;
        std::fprintf(stderr, "snoff: cannot write the recording %s: %s\n", path_.c_str(),
                     std::strerror(errno));
    }
}
