// The real game at the edges of the library: the patch set checked before the library reads it,
// the sound failure's message box tied to the game, and an X error (a window destroyed by another
// program) ended with a line of ours. Part of the platform layer of the game (never headless).
#include <X11/Xlib.h>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "common/setting_file.h"
#include "shell/display_local.h"
#include "shell/platform.h"
#include "shell/recording.h"

namespace {

// The built patch set holds only the tune's instruments (about 2.5 MiB); a whole GUS set is some
// tens of MiB. Past this it is not one the game can use.
constexpr std::uint64_t patch_set_limit = 64u << 20;

// Xlib's default handler prints five lines of protocol and exits; a destroyed window is the one
// error a player can cause, and nothing may touch the connection again from here.
int on_x_error(Display*, XErrorEvent* event) {
    char message[160];
    if (event->error_code == BadWindow || event->error_code == BadDrawable)
        std::snprintf(message, sizeof message, "snoff: the window was closed by another program\n");
    else
        std::snprintf(message, sizeof message,
                      "snoff: the display refused a request of the game (X error %d, request "
                      "%d)\n",
                      event->error_code, event->request_code);
    std::size_t length = 0;
    while (message[length] != '\0')
        ++length;
    const ssize_t ignored = write(STDERR_FILENO, message, length);
    (void)ignored;
    _exit(1);
}

// The folder the library looks in first (the program's own) and the patch set there.
std::string patch_set_path() {
    char program[1024];
    get_executable_name(program, sizeof program);
    std::string path = program;
    const std::size_t slash = path.rfind('/');
    path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return path + "patches.dat";
}

// Empty when the patch set at `path` is one the library may read, else why not.
std::string patch_set_fault(const std::string& path) {
    // The library's own reader would take '#' for a datafile's object and stop at a line end.
    if (path.empty() || path[0] != '/' || path.find_first_of("#\n\r") != std::string::npos)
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

void watch_for_x_errors() {
    XSetErrorHandler(on_x_error);
}

bool use_checked_patch_set() {
    const std::string path = patch_set_path();
    const std::string fault = patch_set_fault(path);
    if (!fault.empty()) {
        std::fprintf(stderr, "snoff: the tune is silent: %s: %s\n",
                     echo_text(path, path_echo_limit).c_str(), fault.c_str());
        return false;
    }
    // The library then reads this file and no other: not one it would find by searching.
    static std::string setting;
    setting = "[sound]\npatches = " + path + "\n";
    override_config_data(setting.c_str(), static_cast<int>(setting.size()));
    return true;
}

// What the library's X11 message does (xmessage, or standard output when the box is not
// confirmed), but the box dies with the game, and a request to end closes it and ends the wait.
void platform_message(const std::string& text) {
    std::string shown = text;
    if (shown.empty() || shown.back() != '\n')
        shown += '\n';
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t game = getpid();
    const pid_t box = fork();
    if (box == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != game)
            _exit(1);
        sigset_t none;
        sigemptyset(&none);
        pthread_sigmask(SIG_SETMASK, &none, nullptr);
        std::signal(SIGPIPE, SIG_DFL);
        execlp("xmessage", "xmessage", "-buttons", "OK:101", "-default", "OK", "-center",
               shown.c_str(), static_cast<char*>(nullptr));
        _exit(EXIT_FAILURE);
    }
    bool confirmed = false;
    while (box > 0) {
        int status = 0;
        const pid_t done = waitpid(box, &status, WNOHANG);
        if (done == box) {
            confirmed = WIFEXITED(status) && WEXITSTATUS(status) == 101;
            break;
        }
        if (done < 0 && errno != EINTR)
            break;
        if (platform_quit_requested()) {
            kill(box, SIGTERM);
            while (waitpid(box, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        usleep(10000);
    }
    if (!confirmed)
        std::fputs(shown.c_str(), stdout);
}
