// The data file's trial on a system with fork (the X11 game and the Linux headless programs): the
// data file is tried in a throw-away child process of the game before the game loads it.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/platform.h"

namespace {

// Seconds a trial load may take before the file counts as unreadable.
constexpr unsigned trial_load_seconds = 20;

// The child is forked at the very start of start-up and then waits to be told to begin: forked
// later, it would inherit the library's timer, sound and display threads' locks in whatever state
// they were, and could hang on one. Forked early, it brings up its own library with no display and
// touches nothing of the game's.
pid_t trial_child = -1;
// The game's end of the socket on which the trial is told to begin; closing it ends the trial.
int trial_go = -1;

[[noreturn]] void run_trial_child(pid_t game, int go, bool (*attempt)()) {
    // The child dies with the game, and says nothing: the allocator's complaints about a damaged
    // file are the child's business only.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != game)
        _exit(1);
    const int null_fd = open("/dev/null", O_RDWR | O_CLOEXEC);
    if (null_fd >= 0) {
        dup2(null_fd, STDOUT_FILENO);
        dup2(null_fd, STDERR_FILENO);
    }
    // What a signal means is the game's to decide; a terminal's Ctrl-C reaches the child too.
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        std::signal(sig, SIG_IGN);
    // A crash in here must stay in here: no handler of the library's may shut anything down.
    for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(sig, SIG_DFL);
    char begin = 0;
    ssize_t got = 0;
    while ((got = read(go, &begin, 1)) < 0 && errno == EINTR) {
    }
    if (got != 1)
        _exit(1); // the game ended, or refused the file itself
    alarm(trial_load_seconds);
    // _exit: the child must not run any exit handler of the game's.
    _exit(attempt() ? 0 : 1);
}

} // namespace

void platform_end_data_trial() {
    if (trial_go >= 0)
        close(trial_go);
    trial_go = -1;
    if (trial_child > 0)
        while (waitpid(trial_child, nullptr, 0) < 0 && errno == EINTR) {
        }
    trial_child = -1;
}

bool platform_data_trial_passes() {
    if (trial_child <= 0)
        return true; // no trial possible: fall back to the plain load
    const char begin = 1;
    // MSG_NOSIGNAL: a trial that is gone already must not take the game with it (SIGPIPE).
    const bool told = send(trial_go, &begin, 1, MSG_NOSIGNAL) == 1;
    close(trial_go);
    trial_go = -1;
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(trial_child, &status, 0)) < 0 && errno == EINTR) {
    }
    trial_child = -1;
    return told && done > 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void platform_begin_data_trial(bool (*attempt)()) {
    // A start-up that ended before it loaded the data file leaves its trial waiting for the next.
    if (trial_child > 0)
        return;
    int go_fds[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, go_fds) != 0)
        return;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t game = getpid();
    const pid_t child = fork();
    if (child == 0) {
        close(go_fds[1]);
        run_trial_child(game, go_fds[0], attempt);
    }
    close(go_fds[0]);
    if (child < 0) {
        close(go_fds[1]);
        return;
    }
    trial_child = child;
    trial_go = go_fds[1];
}
