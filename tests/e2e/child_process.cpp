// Starting, freezing, waiting for and killing the programs the end-to-end tests drive.
#include "child_process.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Leaves fd as it was inherited when the target can't be opened; the program still starts. O_TRUNC
// empties a file kept from an earlier run.
void redirect(int fd, const std::string& path) {
    const char* target = path.empty() ? "/dev/null" : path.c_str();
    const int file = open(target, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file >= 0) {
        dup2(file, fd);
        close(file);
    }
}

// Runs in the forked child; never returns.
[[noreturn]] void exec_child(const ChildOptions& options, pid_t parent) {
    // A group of its own, so the program and whatever it forks are killed together.
    setpgid(0, 0);
    // If the test dies (a crash, a time-out kill), the program dies with it.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The death signal covers only a parent that dies after prctl. One that died between fork and
    // prctl shows here, as the child then has another parent.
    if (getppid() != parent)
        _exit(127);
    // Removal comes first, so a name in both lists ends up set.
    for (const std::string& name : options.unset_env)
        unsetenv(name.c_str());
    for (const std::string& entry : options.set_env) {
        // Splits at the first '=', so "A=b=c" sets A to "b=c".
        const std::size_t eq = entry.find('=');
        setenv(entry.substr(0, eq).c_str(), entry.substr(eq + 1).c_str(), 1);
    }
    // Comes before the redirects, so relative output paths are resolved against cwd.
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0)
        _exit(127);
    const int null_in = open("/dev/null", O_RDONLY);
    if (null_in >= 0) {
        dup2(null_in, 0);
        close(null_in);
    }
    redirect(1, options.stdout_path);
    redirect(2, options.stderr_path);
    std::vector<char*> args;
    for (const std::string& arg : options.argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    // Returns only on failure. By then start() may have returned true, so a program that can't be
    // run shows up later as exit status 127.
    execvp(args[0], args.data());
    _exit(127);
}

} // namespace

ChildProcess::~ChildProcess() {
    kill_group();
}

bool ChildProcess::start(const ChildOptions& options) {
    if (options.argv.empty())
        return false;
    std::fflush(stdout);
    std::fflush(stderr);
    // Taken before the fork, so the child has the true parent to compare with getppid().
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
        exec_child(options, parent);
    // Also set here: whichever of the two runs first, the group exists before anyone signals it.
    setpgid(child, child);
    pid_ = child;
    reaped_ = false;
    status_ = 0;
    return true;
}

bool ChildProcess::running() {
    if (pid_ < 0 || reaped_)
        return false;
    int status = 0;
    // Gives 0 while the program lives, its pid once it has ended and -1 on an error. A frozen
    // program counts as running, since stops aren't asked for.
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
        reaped_ = true;
        status_ = status;
        return false;
    }
    return done == 0;
}

bool ChildProcess::wait_for_exit(double seconds) {
    const double deadline = now_seconds() + seconds;
    while (running()) {
        if (now_seconds() > deadline)
            return false;
        pause_for(0.01);
    }
    // running() is also false before a start or when waitpid fails; only a reaped program counts
    // as ended.
    return reaped_;
}

void ChildProcess::freeze() {
    // Once reaped, the pid may belong to another process, so it is no longer signalled.
    if (pid_ > 0 && !reaped_)
        kill(pid_, SIGSTOP);
}

void ChildProcess::thaw() {
    if (pid_ > 0 && !reaped_)
        kill(pid_, SIGCONT);
}

void ChildProcess::terminate(double seconds) {
    if (pid_ > 0 && !reaped_) {
        // A stopped process doesn't act on SIGTERM until it is continued, so a frozen one would
        // use up the whole wait.
        kill(pid_, SIGCONT);
        kill(pid_, SIGTERM);
        wait_for_exit(seconds);
    }
    kill_group();
}

void ChildProcess::kill_group() {
    // Negated below, a pid_ of -1 would name process 1, and 0 the test's own group.
    if (pid_ <= 0)
        return;
    // The group may outlive its leader (a child it forked), so it is killed even after the reap.
    kill(-pid_, SIGKILL);
    if (!reaped_) {
        kill(pid_, SIGKILL);
        int status = 0;
        while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
        status_ = status;
    }
}

bool ChildProcess::group_is_gone() const {
    // Signal 0 only probes. An unreaped leader still counts as a member, so the program must be
    // reaped before this can be true.
    return pid_ > 0 && kill(-pid_, 0) != 0 && errno == ESRCH;
}

int run_command(const ChildOptions& options, double seconds) {
    ChildProcess child;
    if (!child.start(options))
        return -1;
    if (!child.wait_for_exit(seconds))
        return -1;
    const int status = child.status();
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void pause_for(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

double now_seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::string describe_status(int status) {
    char text[64];
    if (WIFEXITED(status))
        std::snprintf(text, sizeof text, "exit %d", WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        std::snprintf(text, sizeof text, "signal %d%s", WTERMSIG(status),
                      WCOREDUMP(status) ? " (core dumped)" : "");
    else
        std::snprintf(text, sizeof text, "wait status %d", status);
    return text;
}
