// The patch set the library's synthesiser plays the tune with: checked before the library reads
// it, and the library pointed at exactly that file.
#include <cstdio>
#include <string>

#include "common/echo.h"
#include "common/setting_file.h"
#include "common/system_io.h"
#include "platform/desktop/desktop.h"

namespace {

// The built patch set holds only the tune's instruments; a whole GUS set is some tens of MiB.
// Past this it is not one the game can use.
constexpr std::uint64_t patch_set_limit = 64u << 20;

// The folder the library looks in first (the program's own) and the patch set there; empty when
// that place is not known.
std::string patch_set_path() {
    char program[1024];
    get_executable_name(program, sizeof program);
    const std::string path = program;
#ifdef _WIN32
    const std::size_t slash = path.find_last_of("\\/");
#else
    const std::size_t slash = path.rfind('/');
#endif
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1) + "patches.dat";
}

bool absolute(const std::string& path) {
#ifdef _WIN32
    // C:\... or C:/..., or \\server\...
    return (path.size() > 2 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) ||
           path.rfind("\\\\", 0) == 0;
#else
    return !path.empty() && path[0] == '/';
#endif
}

// Empty when the patch set at `path` is one the library may read, else why not.
std::string patch_set_fault(const std::string& path) {
    // The library's own reader would take '#' for a datafile's object and stop at a line end.
    if (!absolute(path) || path.find_first_of("#\n\r") != std::string::npos)
        return "a place the library cannot name";
    std::uint64_t size = 0;
    std::string reason;
    const int fd = open_regular_file(path, size, reason);
    if (fd < 0)
        return reason;
    close(fd);
    if (size > patch_set_limit)
        return "larger than " + std::to_string(patch_set_limit >> 20) + " MiB";
    return "";
}

} // namespace

bool use_checked_patch_set() {
    const std::string path = patch_set_path();
    const std::string fault = patch_set_fault(path);
    if (!fault.empty()) {
        std::fprintf(stderr, "snoff: the tune is silent: %s: %s\n", echo_path(path).c_str(),
                     fault.c_str());
        return false;
    }
    // The library then reads this file and no other: not one it would find by searching.
    static std::string setting;
    setting = "[sound]\npatches = " + path + "\n";
    override_config_data(setting.c_str(), static_cast<int>(setting.size()));
    return true;
}
