// The data file's trial on Windows, which has no fork: the game starts a second copy of itself as a
// hidden child with the check-only variable set in its environment. The child does what start-up
// does with the data file, on the library with no display, and ends with status 0 only when all
// of it went through. The game waits for it a bounded time and kills it after that; the child
// lives in a job that ends it if the game ends first.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "platform/platform.h"

// Windows' header as the library allows it beside its own.
#include <winalleg.h>

namespace {

// Set in the child's environment only: the process is the trial, not a game.
constexpr const char* trial_variable = "SNOFF_DATA_TRIAL";
// Milliseconds a trial load may take before the file counts as unreadable.
constexpr DWORD trial_load_ms = 20000;

bool is_trial_child() {
    const char* value = std::getenv(trial_variable);
    return value && std::string(value) == "1";
}

// The game's environment with the check-only variable added, as CreateProcess takes it: strings
// "NAME=VALUE" one after the other, each ended by a 0, the whole ended by another.
std::string child_environment() {
    std::string block;
    if (char* strings = GetEnvironmentStringsA()) {
        for (const char* s = strings; *s; s += std::strlen(s) + 1)
            if (std::string(s).rfind(std::string(trial_variable) + "=", 0) != 0)
                block.append(s, std::strlen(s) + 1);
        FreeEnvironmentStringsA(strings);
    }
    block += std::string(trial_variable) + "=1";
    block += '\0';
    block += '\0';
    return block;
}

// Runs the trial child to its end, or kills it after the time allowed. True when it ended by
// itself with status 0. False too when it could not be started: a game that cannot start a copy
// of itself cannot vouch for its data file.
bool run_trial_child() {
    char program[MAX_PATH + 1] = "";
    const DWORD length = GetModuleFileNameA(nullptr, program, sizeof program);
    if (length == 0 || length >= sizeof program)
        return false;
    // Nothing from outside reaches the child's command line: the program's own path, no options.
    std::string command = std::string("\"") + program + "\"";
    std::string environment = child_environment();
    // Output to nowhere: the allocator's complaints about a damaged file are the child's own.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    const HANDLE nowhere =
        CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    &inherit, OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    start.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    start.wShowWindow = SW_HIDE;
    start.hStdInput = nowhere;
    start.hStdOutput = nowhere;
    start.hStdError = nowhere;
    // The job kills the child when its last handle closes, with the game if the game dies.
    const HANDLE job = CreateJobObjectA(nullptr, nullptr);
    if (job) {
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags =
            JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE | JOB_OBJECT_LIMIT_DIE_ON_UNHANDLED_EXCEPTION;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
    }
    PROCESS_INFORMATION child{};
    std::fflush(stdout);
    std::fflush(stderr);
    const bool started = CreateProcessA(program, &command[0], nullptr, nullptr, TRUE,
                                        CREATE_SUSPENDED | CREATE_NO_WINDOW, &environment[0],
                                        nullptr, &start, &child) != 0;
    if (nowhere != INVALID_HANDLE_VALUE)
        CloseHandle(nowhere);
    if (!started) {
        if (job)
            CloseHandle(job);
        return false;
    }
    if (job)
        AssignProcessToJobObject(job, child.hProcess);
    ResumeThread(child.hThread);
    CloseHandle(child.hThread);
    DWORD status = 1;
    if (WaitForSingleObject(child.hProcess, trial_load_ms) == WAIT_OBJECT_0)
        GetExitCodeProcess(child.hProcess, &status);
    else
        TerminateProcess(child.hProcess, 1);
    CloseHandle(child.hProcess);
    if (job)
        CloseHandle(job);
    return status == 0;
}

// In the trial child: the damaged file made the loader fault. The verdict is "damaged", at once.
LONG WINAPI end_on_fault(EXCEPTION_POINTERS* fault) {
    switch (fault->ExceptionRecord->ExceptionCode) {
    case EXCEPTION_ACCESS_VIOLATION:
    case EXCEPTION_ARRAY_BOUNDS_EXCEEDED:
    case EXCEPTION_DATATYPE_MISALIGNMENT:
    case EXCEPTION_ILLEGAL_INSTRUCTION:
    case EXCEPTION_IN_PAGE_ERROR:
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
    case EXCEPTION_PRIV_INSTRUCTION:
    case EXCEPTION_STACK_OVERFLOW:
        TerminateProcess(GetCurrentProcess(), 1);
        return EXCEPTION_CONTINUE_SEARCH;
    default:
        return EXCEPTION_CONTINUE_SEARCH;
    }
}

void end_on_abort(int) {
    _exit(1);
}

} // namespace

void platform_begin_data_trial(bool (*attempt)()) {
    if (!is_trial_child())
        return;
    // A crash in here must stay in here: no box of Windows' about it, no debugger started, no
    // box of the C runtime's about an abort.
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    AddVectoredExceptionHandler(1, end_on_fault);
    std::signal(SIGABRT, end_on_abort);
    // _exit: the child must not run any exit handler of the game's.
    _exit(attempt() ? 0 : 1);
}

bool platform_data_trial_passes() {
    return run_trial_child();
}

void platform_end_data_trial() {}
