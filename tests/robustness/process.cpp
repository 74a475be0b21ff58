// Child processes with a deadline, in their own process group so that a hung run is killed with
// everything it forked (the game's trial load included).
#include "tests/robustness/process.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The pointers lead into the strings' own buffers, so the vector must outlive the result and stay
// unchanged until exec. The closing null is how execve finds the end of the list.
std::vector<char*> c_strings(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

// Never negative, because poll takes a negative timeout as "wait for ever". Part milliseconds are
// dropped: 0.7 ms left counts as 0, that is, as past the deadline.
int milliseconds_left(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// No SIGTERM to send.
constexpr Clock::time_point never = Clock::time_point::max();

// Reads both pipes until they close or the deadline passes; sends SIGTERM to the child at
// terminate_at, if that comes first.
void read_pipes(int out_fd, int err_fd, ProcessResult& result, Clock::time_point deadline,
                pid_t child, Clock::time_point terminate_at) {
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    int open_pipes = 2;
    while (open_pipes > 0) {
        // Setting terminate_at to never makes this a single signal and takes it out of the min
        // below, which would otherwise give poll a timeout of 0 on each later turn.
        if (terminate_at != never && Clock::now() >= terminate_at) {
            kill(child, SIGTERM);
            terminate_at = never;
        }
        if (milliseconds_left(deadline) == 0)
            return;
        // Sleeps until output comes or the nearer of the two times. With SIGTERM due at 2 s and a
        // deadline of 30 s, a silent child gives a wait of about 2000 ms, then one of about 28000
        // ms.
        const int ready = poll(fds, 2, milliseconds_left(std::min(deadline, terminate_at)));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            return;
        if (ready == 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            // Any event counts, not just POLLIN: a pipe closed at the other end may report only
            // POLLHUP, and the read below must run to see its end.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            char buffer[4096];
            const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(got));
            } else {
                // poll skips a negative descriptor, so the finished pipe no longer wakes the loop.
                // The descriptor itself stays open here; run_process closes it.
                fds[i].fd = -1;
                --open_pipes;
            }
        }
    }
}

} // namespace

ProcessResult run_process(const std::vector<std::string>& argv, const std::string& dir,
                          const std::vector<std::string>& extra_env, int timeout_seconds,
                          double terminate_after_seconds) {
    ProcessResult result;
    // Everything the child needs is made before fork: after it, only exec-safe calls.
    std::vector<std::string> args = argv;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        env.emplace_back(*e);
    for (const std::string& e : extra_env)
        env.push_back(e);
    std::vector<char*> arg_ptrs = c_strings(args);
    std::vector<char*> env_ptrs = c_strings(env);

    int out_pipe[2];
    int err_pipe[2];
    // Close-on-exec keeps the original pipe ends out of the new program. The copies dup2 makes on
    // stdout and stderr do not inherit the flag, so those two survive the exec.
    if (pipe2(out_pipe, O_CLOEXEC) != 0)
        return result;
    if (pipe2(err_pipe, O_CLOEXEC) != 0) {
        close(out_pipe[0]);
        close(out_pipe[1]);
        return result;
    }
    const pid_t child = fork();
    if (child == 0) {
        setpgid(0, 0);
        dup2(out_pipe[1], STDOUT_FILENO);
        dup2(err_pipe[1], STDERR_FILENO);
        if (chdir(dir.c_str()) != 0)
            _exit(126);
        // No PATH search is made, and a relative argv[0] is resolved after the chdir, against dir.
        // A failure here still counts as started and shows as exit status 127; a failed chdir
        // shows as 126.
        execve(arg_ptrs[0], arg_ptrs.data(), env_ptrs.data());
        _exit(127);
    }
    // While the parent held these write ends, its reads would never meet end of file and each run
    // would last until the deadline.
    close(out_pipe[1]);
    close(err_pipe[1]);
    if (child < 0) {
        close(out_pipe[0]);
        close(err_pipe[0]);
        return result;
    }
    setpgid(child, child); // also here, so the group exists whichever side runs first
    result.started = true;

    const Clock::time_point started = Clock::now();
    const Clock::time_point deadline = started + std::chrono::seconds(timeout_seconds);
    Clock::time_point terminate_at = never;
    if (terminate_after_seconds > 0)
        terminate_at = started + std::chrono::duration_cast<Clock::duration>(
                                     std::chrono::duration<double>(terminate_after_seconds));
    // Drained before the wait: a child that fills a pipe blocks in write, and would never end if
    // nobody read.
    read_pipes(out_pipe[0], err_pipe[0], result, deadline, child, terminate_at);
    int status = 0;
    pid_t done = 0;
    rusage usage{};
    // Closed pipes do not prove that the child has ended, so the wait keeps to the deadline too.
    // It is tried at least once even when the deadline has passed, so a child that ended while a
    // descendant held a pipe open is not counted as timed out.
    while ((done = wait4(child, &status, WNOHANG, &usage)) == 0 && milliseconds_left(deadline) > 0)
        usleep(2000);
    result.max_rss_kib = done == child ? usage.ru_maxrss : 0;
    // Zero means still running. The negative pid addresses the whole group, and the blocking wait
    // then collects the killed child.
    if (done == 0) {
        result.timed_out = true;
        kill(-child, SIGKILL);
        waitpid(child, &status, 0);
    }
    result.seconds = std::chrono::duration<double>(Clock::now() - started).count();
    // Anything the run left behind in its group goes too.
    kill(-child, SIGKILL);
    close(out_pipe[0]);
    close(err_pipe[0]);
    // After a timeout the status only tells of the SIGKILL sent above, so the fields keep their
    // defaults rather than report it as the program's own end.
    if (!result.timed_out) {
        result.exited = WIFEXITED(status);
        result.exit_status = result.exited ? WEXITSTATUS(status) : -1;
        result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    }
    return result;
}

std::string describe(const ProcessResult& result) {
    std::ostringstream s;
    if (!result.started)
        s << "could not be started";
    else if (result.timed_out)
        s << "did not end in time (hang)";
    else if (result.exited)
        s << "exited with status " << result.exit_status;
    else
        s << "was killed by signal " << result.signal << " (" << strsignal(result.signal) << ")";
    s << "; stdout [" << result.out << "]";
    // The sound library's complaints about a missing card are noise; the rest is kept short.
    std::istringstream err(result.err);
    std::string line;
    std::string kept;
    // The limit is tested before a line is added, so lines stay whole and the last one may run
    // past 400 characters.
    while (std::getline(err, line))
        if (line.rfind("ALSA lib", 0) != 0 && kept.size() < 400)
            kept += line + " | ";
    if (!kept.empty())
        s << "; stderr [" << kept << "]";
    return s.str();
}

XServer start_x_server(const std::string& xvfb_program) {
    XServer server;
    int fds[2];
    // Made without close-on-exec, unlike the pipes in run_process: the server must inherit the
    // write end, whose number it gets as the -displayfd argument.
    if (pipe(fds) != 0)
        return server;
    const std::string fd_text = std::to_string(fds[1]);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0) {
            dup2(null_fd, STDOUT_FILENO);
            dup2(null_fd, STDERR_FILENO);
        }
        // -noreset: by default the server resets whenever its last client leaves, and a game
        // connecting during the reset is turned away ("no display").
        execl(xvfb_program.c_str(), xvfb_program.c_str(), "-displayfd", fd_text.c_str(), "-screen",
              "0", "800x600x24", "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    // With the parent's copy closed, a server that dies early or cannot be executed ends the read
    // loop at once instead of after 20 seconds.
    close(fds[1]);
    if (child < 0) {
        close(fds[0]);
        return server;
    }
    // The server writes its display number once it accepts connections.
    std::string number;
    pollfd pfd{fds[0], POLLIN, 0};
    const Clock::time_point deadline = Clock::now() + std::chrono::seconds(20);
    // The number may come in pieces, so reading goes on to the line feed: "9" and then "9\n" give
    // ":99".
    while (number.find('\n') == std::string::npos &&
           poll(&pfd, 1, milliseconds_left(deadline)) > 0) {
        char c[16];
        const ssize_t got = read(fds[0], c, sizeof c);
        if (got <= 0)
            break;
        number.append(c, static_cast<std::size_t>(got));
    }
    close(fds[0]);
    const std::size_t end = number.find('\n');
    if (end == std::string::npos || end == 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        return server;
    }
    server.pid = child;
    server.display = ":" + number.substr(0, end);
    return server;
}

void stop_x_server(XServer& server) {
    // Also guards the calls below: kill with pid -1 would signal every process it may, and waitpid
    // with -1 would collect any child. Resetting pid at the end makes a second stop do nothing.
    if (server.pid <= 0)
        return;
    kill(server.pid, SIGTERM);
    waitpid(server.pid, nullptr, 0);
    server.pid = -1;
    server.display.clear();
}
