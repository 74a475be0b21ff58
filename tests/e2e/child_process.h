// Programs the end-to-end tests start (the X server, the game, xdotool): each runs in a
// process group of its own and dies with the test, even when the test itself is killed.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct ChildOptions {
    std::vector<std::string> argv;
    // NAME=value entries added to (or replacing in) the test's own environment.
    std::vector<std::string> set_env;
    // Names removed from the environment.
    std::vector<std::string> unset_env;
    // Working directory; empty keeps the test's own.
    std::string cwd;
    // Files that take standard output and standard error; empty means /dev/null.
    std::string stdout_path;
    std::string stderr_path;
};

// One started program. The destructor kills its whole process group and reaps it, so a failed
// assertion never leaves a game or an X server behind.
class ChildProcess {
  public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    // False when the program could not be started at all.
    bool start(const ChildOptions& options);

    pid_t pid() const {
        return pid_;
    }
    // True until the program has ended (and has been reaped).
    bool running();
    // Waits up to `seconds` for the end; true when it ended. The status is then in status().
    bool wait_for_exit(double seconds);
    // The wait status of the ended program, as waitpid gives it.
    int status() const {
        return status_;
    }
    // Freezes and thaws the program (SIGSTOP / SIGCONT): every thread of it stands still.
    void freeze();
    void thaw();
    // Asks the program to end (SIGTERM), so that it can tidy up; kills its group if it has not
    // ended within `seconds`.
    void terminate(double seconds);
    // Kills the whole process group and reaps the program.
    void kill_group();
    // True when no process of the program's group is left (the program and anything it forked).
    bool group_is_gone() const;

  private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
};

// Runs a short command to its end. Returns its exit status, or -1 when it could not start, did
// not end within `seconds` (it is then killed) or ended by a signal.
int run_command(const ChildOptions& options, double seconds);

// Waits for `seconds` of wall-clock time.
void pause_for(double seconds);

// Seconds on a monotonic clock, for time limits.
double now_seconds();

// A description of a wait status for failure messages ("exit 1", "signal 11 (core dumped)").
std::string describe_status(int status);
