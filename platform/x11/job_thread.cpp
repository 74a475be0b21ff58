// The library's background jobs (X11 input, sound mixing) on a thread of the game's own. The
// library's own thread runs them once for each 10 ms gone by, but looks at the clock every
// millisecond to know: 700-900 wake-ups a second, each on a processor that may have been asleep.
// This one sleeps until the next 10 ms are due: 100 wake-ups a second, and the sound mixed in
// step with the clock. The library starts, stops and feeds it through its background manager,
// whose functions are set to these before it starts.
#include <allegro.h>
#include <allegro/platform/aintunix.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <pthread.h>

#include "platform/x11/x11_local.h"

namespace {

constexpr std::int64_t job_period_ns = 10000000;
// Late by more periods than this (the process was stopped, the machine stalled), the jobs make up
// for this many and then start counting again from now, as the library's thread does.
constexpr int catch_up_limit = 4;
// As many jobs as the library's own thread takes.
constexpr int job_slots = 16;

bg_func jobs[job_slots] = {};
// The lock is held while the jobs run; `held` counts the library's calls that hold them off (its
// "interrupts disabled"), each waiting for a run in progress to end.
pthread_mutex_t job_lock = PTHREAD_MUTEX_INITIALIZER;
pthread_cond_t jobs_released = PTHREAD_COND_INITIALIZER;
int held = 0;

pthread_t job_thread;
bool job_thread_started = false;
std::atomic<bool> stopping{false};

std::int64_t now_ns() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

void sleep_until_ns(std::int64_t when) {
    timespec t;
    t.tv_sec = static_cast<time_t>(when / 1000000000);
    t.tv_nsec = static_cast<long>(when % 1000000000);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

bool on_job_thread() {
    return job_thread_started && pthread_equal(pthread_self(), job_thread);
}

void run_jobs() {
    pthread_mutex_lock(&job_lock);
    while (held > 0)
        pthread_cond_wait(&jobs_released, &job_lock);
    for (bg_func job : jobs)
        if (job)
            job(1);
    pthread_mutex_unlock(&job_lock);
}

void* run_job_thread(void*) {
    // Signals are for the main thread, as with the library's own thread.
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
    std::int64_t due = now_ns();
    while (!stopping.load()) {
        due += job_period_ns;
        sleep_until_ns(due);
        for (int late = 0; !stopping.load(); ++late) {
            run_jobs();
            const std::int64_t now = now_ns();
            if (now - due < job_period_ns)
                break;
            if (late == catch_up_limit) {
                due = now;
                break;
            }
            due += job_period_ns;
        }
    }
    return nullptr;
}

void hold_jobs() {
    pthread_mutex_lock(&job_lock);
    ++held;
    pthread_mutex_unlock(&job_lock);
}

void release_jobs() {
    pthread_mutex_lock(&job_lock);
    if (--held == 0)
        pthread_cond_signal(&jobs_released);
    pthread_mutex_unlock(&job_lock);
}

int jobs_held() {
    return held;
}

int start_job_thread() {
    for (bg_func& job : jobs)
        job = nullptr;
    held = 0;
    stopping.store(false);
    if (pthread_create(&job_thread, nullptr, run_job_thread, nullptr) != 0)
        return -1;
    job_thread_started = true;
    return 0;
}

// From the job thread itself (a job that ends the program), nothing is waited for.
void stop_job_thread() {
    if (!job_thread_started)
        return;
    stopping.store(true);
    if (on_job_thread())
        pthread_detach(job_thread);
    else
        pthread_join(job_thread, nullptr);
    job_thread_started = false;
}

// The first slot holding `from` takes `to`: adding a job fills an empty slot, removing one empties
// its slot. A job run by this thread is inside the lock already.
int replace_job(bg_func from, bg_func to) {
    const bool lock = !on_job_thread();
    if (lock)
        hold_jobs();
    int replaced = -1;
    for (bg_func& slot : jobs) {
        if (slot == from) {
            slot = to;
            replaced = 0;
            break;
        }
    }
    if (lock)
        release_jobs();
    return replaced;
}

int add_job(bg_func job) {
    return replace_job(nullptr, job);
}

int remove_job(bg_func job) {
    return replace_job(job, nullptr);
}

} // namespace

void use_own_job_thread() {
    _bg_man_pthreads.init = start_job_thread;
    _bg_man_pthreads.exit = stop_job_thread;
    _bg_man_pthreads.register_func = add_job;
    _bg_man_pthreads.unregister_func = remove_job;
    _bg_man_pthreads.enable_interrupts = release_jobs;
    _bg_man_pthreads.disable_interrupts = hold_jobs;
    _bg_man_pthreads.interrupts_disabled = jobs_held;
}
