// Running a program as a child with a deadline, and a private X server for the real game: what
// the damaged-data-file tests need to tell an orderly refusal from a crash or a hang.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

struct ProcessResult {
    bool started = false;
    bool timed_out = false;
    bool exited = false; // ended by exit, with exit_status
    int exit_status = -1;
    int signal = 0;       // the signal that ended it, when it did not exit
    double seconds = 0;   // from the start to the end (or to the deadline)
    long max_rss_kib = 0; // the most memory it held (resident), when it ended in time
    std::string out;
    std::string err;
};

// Runs argv[0] with argv in directory dir, the environment plus extra_env ("NAME=value"), and
// kills it and everything it started if it is not done within timeout_seconds. With
// terminate_after_seconds, a program still running then is sent SIGTERM (the program alone, as a
// user's kill would), and the deadline still holds.
ProcessResult run_process(const std::vector<std::string>& argv, const std::string& dir,
                          const std::vector<std::string>& extra_env, int timeout_seconds,
                          double terminate_after_seconds = 0);

// One line describing how a run ended, for failure messages.
std::string describe(const ProcessResult& result);

// A private X server on a free display number.
struct XServer {
    pid_t pid = -1;
    std::string display; // ":N", empty when none could be started
};

XServer start_x_server(const std::string& xvfb_program);
void stop_x_server(XServer& server);
