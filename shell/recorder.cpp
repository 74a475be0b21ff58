// Recording a game as it is played, as a replay script.
#include "shell/recording.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <pthread.h>

#include "common/system_io.h"

#ifndef SNOFF_VERSION
#error "SNOFF_VERSION comes from the build (the project's version)"
#endif

namespace {

// Lines gathered past this are written without waiting for a flush.
constexpr std::size_t batch_limit = 64u << 10;

std::string kind_of(const struct stat& info) {
    if (S_ISREG(info.st_mode))
        return "a file";
    if (S_ISDIR(info.st_mode))
        return "a folder";
    if (S_ISFIFO(info.st_mode))
        return "a FIFO";
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return "a device";
    if (S_ISSOCK(info.st_mode))
        return "a socket";
    return "something other than a file";
}

// What stands at a path that lstat found, in words: a link says what it leads to.
std::string what_is_at(const std::string& path, const struct stat& info) {
    if (!S_ISLNK(info.st_mode))
        return kind_of(info);
    struct stat target {};
    if (stat(path.c_str(), &target) == 0)
        return "a symbolic link to " + kind_of(target);
    if (errno == ELOOP)
        return "a symbolic link in a loop";
    return "a symbolic link to nothing";
}

// The path itself is replaced: a new file is made beside it under a name of its own (O_EXCL, so
// nothing there is followed) and renamed over it at once. A link is replaced, never its target;
// another hard link to the old file keeps the old contents; every line written afterwards goes
// to the new file.
int replace_path(const std::string& path, const std::string& shown, std::string& error) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string beside =
            path + ".new-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        const int fd =
            ::open(beside.c_str(), O_WRONLY | O_BINARY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0) {
            error = shown + ": cannot write a file beside it: " + std::strerror(errno);
            return -1;
        }
        if (rename_over(beside.c_str(), path.c_str()) != 0) {
            error = shown + ": cannot replace it: " + std::strerror(errno);
            ::close(fd);
            unlink(beside.c_str());
            return -1;
        }
        return fd;
    }
    error = shown + ": cannot write a file beside it: too many left over from other runs";
    return -1;
}

} // namespace

int open_output_file(const std::string& path, bool replace, std::string& error) {
    const std::string shown = echo_path(path);
    struct stat info {};
    if (lstat(path.c_str(), &info) == 0) {
        const std::string what = what_is_at(path, info);
        if (!S_ISREG(info.st_mode) && !S_ISLNK(info.st_mode)) {
            error = shown + ": " + what + ", not a file the game can write";
            return -1;
        }
        if (!replace) {
            error = shown + ": " + what + " is there (--force replaces " +
                    (S_ISLNK(info.st_mode) ? "the link itself, never what it leads to)" : "it)");
            return -1;
        }
        return replace_path(path, shown, error);
    }
    // O_EXCL: whatever appeared there meanwhile is neither followed nor overwritten.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_BINARY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0644);
    if (fd < 0)
        error = shown + ": " +
                (errno == EEXIST ? "something appeared there meanwhile" : std::strerror(errno));
    return fd;
}

LineFile::~LineFile() {
    close();
}

bool LineFile::open(const std::string& path, bool replace, std::string& error) {
    close();
    fd_ = open_output_file(path, replace, error);
    owned_ = true;
    shown_ = echo_path(path);
    failed_ = false;
    failure_ = 0;
    return fd_ >= 0;
}

void LineFile::use(int fd, const std::string& shown_name) {
    close();
    fd_ = fd;
    owned_ = false;
    shown_ = shown_name;
    failed_ = false;
    failure_ = 0;
}

void LineFile::add(const std::string& line, bool flush_now) {
    if (fd_ < 0 || failed_)
        return;
    batch_ += line;
    batch_ += '\n';
    if (flush_now || batch_.size() >= batch_limit)
        write_batch();
}

void LineFile::flush() {
    if (fd_ >= 0 && !failed_ && !batch_.empty())
        write_batch();
}

void LineFile::write_batch() {
    // A signal whose default action ends the program (SIGUSR1, SIGALRM, ...) would make the kernel
    // stop the write at a page's edge, in the middle of a line: it waits until the batch is out.
    // (Only SIGKILL cannot wait, and is seen only between two pages of the file.)
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, &before);
    std::size_t done = 0;
    while (done < batch_.size()) {
        const ssize_t n = ::write(fd_, batch_.data() + done, batch_.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            failed_ = true;
            failure_ = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (failed_ && done > 0) {
        // Cut short: the file is taken back to the end of the last whole line that went out.
        // (A pipe or a device cannot be, and is not.)
        const std::size_t last_line_feed = batch_.rfind('\n', done - 1);
        const std::size_t keep = last_line_feed == std::string::npos ? 0 : last_line_feed + 1;
        const off_t end = lseek(fd_, 0, SEEK_CUR);
        if (end >= static_cast<off_t>(done) && keep < done)
            if (ftruncate(fd_, end - static_cast<off_t>(done - keep)) == 0)
                lseek(fd_, end - static_cast<off_t>(done - keep), SEEK_SET);
    }
    batch_.clear();
}

bool LineFile::close() {
    if (fd_ < 0)
        return !failed_;
    flush();
    if (owned_ && ::close(fd_) != 0 && !failed_) {
        failed_ = true;
        failure_ = errno;
    }
    fd_ = -1;
    return !failed_;
}

bool Recorder::open(const std::string& path, bool replace, std::string& error) {
    if (!file_.open(path, replace, error))
        return false;
    char when[32] = "?";
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    if (gmtime_r(&now, &utc))
        std::strftime(when, sizeof when, "%Y-%m-%dT%H:%M:%SZ", &utc);
    // A failure here is the caller's to report.
    reported_ = true;
    write(std::string("# snoff ") + SNOFF_VERSION + " recording, started " + when + "\n" +
          "# Replay it from the data folder: snoff-replay --script FILE --passes N --trace-every "
          "1\n"
          "# with N the pass of the last line; or watch it: snoff --playback FILE");
    reported_ = false;
    if (file_.failed()) {
        error = file_.shown_name() + ": " + std::strerror(file_.failure());
        return false;
    }
    return true;
}

void Recorder::record_pass(std::int64_t pass, const PassInput& input, std::int32_t pointer_after,
                           std::int64_t ticks, bool last) {
    if (!file_.is_open() || file_.failed())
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
        write(std::to_string(pass) + fields);
    held_ = input;
    pointer_ = pointer_after;
}

bool Recorder::close(std::string& error) {
    if (!file_.is_open())
        return true;
    if (!file_.close()) {
        error = file_.shown_name() + ": the recording could not all be written";
        return false;
    }
    return true;
}

// Each line goes to the file at once, whole: a crash or a kill leaves every line written so far.
void Recorder::write(const std::string& lines) {
    file_.add(lines, true);
    if (file_.failed() && !reported_) {
        // A full disk ends the recording, not the game.
        reported_ = true;
        std::fprintf(stderr, "snoff: cannot write the recording %s: %s\n",
                     file_.shown_name().c_str(), std::strerror(file_.failure()));
    }
}
