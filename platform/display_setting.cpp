// The player's remembered choice of window or fullscreen: one small file of our own, read with
// the strict reader of the game's settings and replaced whole on every change.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "common/echo.h"
#include "common/setting_file.h"
#include "common/system_io.h"
#include "platform/display.h"

namespace {

constexpr const char* folder_name = "snoff";
constexpr const char* file_name = "display.cfg";
#ifdef _WIN32
constexpr const char* separator = "\\";
#else
constexpr const char* separator = "/";
#endif

bool valid_mode(const std::string& value) {
    return value == "window" || value == "fullscreen";
}

const std::vector<SettingKey> display_keys = {{"display", "mode", valid_mode}};

// The path comes from the environment: a message shows it made safe to echo.
std::string shown(const std::string& path) {
    return echo_path(path);
}

bool absolute(const char* path) {
#ifdef _WIN32
    // C:\... or C:/...
    if (path && path[0] != 0 && path[1] == ':' && (path[2] == '\\' || path[2] == '/'))
        return true;
#endif
    return path && path[0] == '/';
}

// Where the path's last folder ends: its last separator; npos when it names no folder.
std::size_t last_separator(const std::string& path) {
    for (std::size_t i = path.size(); i-- > 0;)
        if (is_path_separator(path[i]))
            return i;
    return std::string::npos;
}

// The next separator after `from`; npos after the last.
std::size_t next_separator(const std::string& path, std::size_t from) {
    for (std::size_t i = from; i < path.size(); ++i)
        if (is_path_separator(path[i]))
            return i;
    return std::string::npos;
}

// Makes `folder` and every missing folder above it (from below the root, "/" or "C:\"); a
// folder of settings is the player's alone.
bool make_folders(const std::string& folder, std::string& error) {
#ifdef _WIN32
    const std::size_t first = folder.size() > 2 && folder[1] == ':' ? 3 : 1;
#else
    const std::size_t first = 1;
#endif
    for (std::size_t slash = next_separator(folder, first);;
         slash = next_separator(folder, slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot make " + shown(part) + ": " + std::strerror(errno);
            return false;
        }
        if (slash == std::string::npos)
            return true;
    }
}

bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

std::string display_setting_path(const char* config_home, const char* home) {
    std::string base;
    if (absolute(config_home))
        base = config_home;
    else if (absolute(home))
        base = std::string(home) + "/.config";
    else
        return "";
    return base + separator + folder_name + separator + file_name;
}

bool read_display_setting(const std::string& path, std::optional<DisplayMode>& mode,
                          std::string& error) {
    mode.reset();
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 && errno == ENOENT)
        return true;
    std::string text;
    std::string reason;
    if (!read_small_file(path, setting_file_limit, text, reason)) {
        error = shown(path) + ":0: " + reason;
        return false;
    }
    SettingValues values;
    if (!parse_setting_text(text, shown(path), display_keys, values, error))
        return false;
    if (values[0])
        mode = *values[0] == "fullscreen" ? DisplayMode::fullscreen : DisplayMode::window;
    return true;
}

bool write_display_setting(const std::string& path, DisplayMode mode, std::string& error) {
    const std::size_t slash = last_separator(path);
    if (slash == std::string::npos || slash == 0) {
        error = "no folder to keep " + shown(path) + " in";
        return false;
    }
    if (!make_folders(path.substr(0, slash), error))
        return false;
    const std::string text =
        std::string("# Where snoff starts: window or fullscreen. F11 in the game writes this;\n"
                    "# --window and --fullscreen win over it.\n"
                    "[display]\n"
                    "mode = ") +
        (mode == DisplayMode::fullscreen ? "fullscreen" : "window") + "\n";
    // Written beside the file and renamed over it: the rename replaces the file whole.
    const std::string temporary = path + ".new-" + std::to_string(getpid());
    const int fd =
        open(temporary.c_str(), O_WRONLY | O_BINARY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot write " + shown(temporary) + ": " + std::strerror(errno);
        return false;
    }
    const bool written = write_all(fd, text) && fsync(fd) == 0;
    const int write_errno = errno;
    if (close(fd) != 0 || !written) {
        error = "cannot write " + shown(temporary) + ": " +
                std::strerror(written ? errno : write_errno);
        unlink(temporary.c_str());
        return false;
    }
    if (rename_over(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + shown(path) + ": " + std::strerror(errno);
        unlink(temporary.c_str());
        return false;
    }
    return true;
}
