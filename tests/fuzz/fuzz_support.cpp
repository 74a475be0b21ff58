// What the fuzz targets share (fuzz_support.h).
#include "tests/fuzz/fuzz_support.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// The process's scratch folder; made on first use.
std::string scratch_folder;
// The files made in it, removed with it at exit.
std::string scratch_files[4];
int scratch_file_count = 0;

void remove_scratch() {
    for (int i = 0; i < scratch_file_count; ++i)
        unlink(scratch_files[i].c_str());
    rmdir(scratch_folder.c_str());
}

} // namespace

std::string input_text(const std::uint8_t* data, std::size_t size) {
    return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(data), size);
}

std::string scratch_path(const std::string& name) {
    if (scratch_folder.empty()) {
        // In memory where the system has it: a file rewritten on a disk's file system at every
        // input costs milliseconds (the system flushes a file truncated and written again).
        const char* tmp = std::getenv("TMPDIR");
        const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm"
                           : tmp && tmp[0]               ? tmp
                                                         : "/tmp";
        std::string pattern = std::string(base) + "/snoff-fuzz-XXXXXX";
        require(mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made", pattern);
        scratch_folder = pattern;
        std::atexit(remove_scratch);
    }
    const std::string path = scratch_folder + "/" + name;
    bool known = false;
    for (int i = 0; i < scratch_file_count; ++i)
        known = known || scratch_files[i] == path;
    if (!known) {
        require(scratch_file_count < 4, "at most four scratch files");
        scratch_files[scratch_file_count++] = path;
    }
    return path;
}

void write_scratch(const std::string& path, const std::string& bytes) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    require(fd >= 0, "a scratch file can be written", path);
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        require(n > 0, "a scratch file can be written", path);
        done += static_cast<std::size_t>(n);
    }
    close(fd);
}

void require(bool promise, const char* what, const std::string& detail) {
    if (promise)
        return;
    std::fprintf(stderr, "broken promise: %s\n%s\n", what, detail.c_str());
    std::abort();
}

bool printable(const std::string& text) {
    for (char c : text)
        if (c < 0x20 || c > 0x7e)
            return false;
    return true;
}

bool printable_or_tab(const std::string& text) {
    for (char c : text)
        if ((c < 0x20 && c != '\t') || c > 0x7e)
            return false;
    return true;
}
