// The message a player must see (the sound that cannot start): what the library's X11 message
// does, an xmessage box, but the box dies with the game and a request to end closes it.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <pthread.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/platform.h"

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
