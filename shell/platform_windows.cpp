// The platform layer of the real game on Windows: the library's DirectDraw window, DirectInput
// devices, DirectSound. The twin of platform_allegro.cpp (X11 and POSIX signals there); the
// screen itself is display_allegro.cpp on both systems.
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "common/setting_file.h"
#include "common/system_io.h"
#include "shell/display_local.h"
#include "shell/platform.h"
#include "shell/recording.h"

#include <winalleg.h>

namespace {

// ---- Messages where there is no console

// A program started from the desktop has no console: what it would print on stderr (or, when
// that is empty, on stdout: --help, --version) is gathered in a file of its own and shown in a
// message box when the program ends. From a console or with output redirected nothing changes.
struct GatheredOutput {
    std::string path;
    bool gathering = false;
};
GatheredOutput gathered_out;
GatheredOutput gathered_err;

bool has_handle(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

void gather(std::FILE* stream, const char* name, GatheredOutput& out) {
    char folder[MAX_PATH + 1] = "";
    if (GetTempPathA(sizeof folder, folder) == 0)
        return;
    out.path = std::string(folder) + "snoff-" + std::to_string(GetCurrentProcessId()) + "-" + name +
               ".txt";
    out.gathering = std::freopen(out.path.c_str(), "w+", stream) != nullptr;
    if (out.gathering)
        std::setvbuf(stream, nullptr, _IONBF, 0);
}

std::string gathered_text(std::FILE* stream, GatheredOutput& out) {
    if (!out.gathering)
        return "";
    std::fflush(stream);
    std::string text;
    if (std::FILE* file = std::fopen(out.path.c_str(), "r")) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, n);
        std::fclose(file);
    }
    return text;
}

void show_gathered_messages() {
    std::string text = gathered_text(stderr, gathered_err);
    if (text.empty())
        text = gathered_text(stdout, gathered_out);
    for (std::FILE* stream : {stdout, stderr})
        std::fclose(stream);
    for (const GatheredOutput* out : {&gathered_out, &gathered_err})
        if (out->gathering)
            DeleteFileA(out->path.c_str());
    if (!text.empty())
        MessageBoxA(nullptr, text.c_str(), "snoff", MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
}

// Before main, so that even a mistake on the command line is shown.
struct MessagesToThePlayer {
    MessagesToThePlayer() {
        if (!has_handle(STD_OUTPUT_HANDLE))
            gather(stdout, "out", gathered_out);
        if (!has_handle(STD_ERROR_HANDLE))
            gather(stderr, "err", gathered_err);
        if (gathered_out.gathering || gathered_err.gathering)
            std::atexit(show_gathered_messages);
    }
} messages_to_the_player;

// ---- Ending from outside

// What asked the game to end: 0 nothing, close_button_request the window's close button (and
// Alt+F4), else a number in the shell's convention of signals: interrupt_request for Ctrl+C or
// Ctrl+Break, hang_up_request when the console closes or the session ends. The first request
// stands. Written from the console's handler thread and the library's window thread.
constexpr int close_button_request = -1;
constexpr int hang_up_request = 1;   // as SIGHUP: status 129
constexpr int interrupt_request = 2; // as SIGINT: status 130
std::atomic<int> quit_request{0};

// Set once the game has shut down (its files closed): a handler that must return only then waits.
HANDLE game_ended = nullptr;
// How long a log-off or a closing console waits for the game's own shutdown.
constexpr DWORD ending_wait_ms = 5000;

void request_quit(int what) {
    int none = 0;
    quit_request.compare_exchange_strong(none, what);
}

void on_close_button() {
    request_quit(close_button_request);
}

// Set with game_ended; read on the library's window thread.
std::atomic<bool> ending{false};

void mark_game_ended() {
    ending.store(true);
    if (game_ended)
        SetEvent(game_ended);
}

// Windows ends the process as soon as this returns from a closing console, a log-off or a
// shutdown: it waits for the game's shutdown first (the recording written to its last line).
BOOL WINAPI on_console_event(DWORD event) {
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        request_quit(interrupt_request);
        return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        request_quit(hang_up_request);
        if (game_ended)
            WaitForSingleObject(game_ended, ending_wait_ms);
        return TRUE;
    default:
        return FALSE;
    }
}

// A program with a window hears of a log-off through the window: the game ends as for a closing
// console. From the library's window thread, which the game's shutdown does not wait for. The
// library takes a 0 from here as "handled, answer *result", anything else as "go on".
int on_window_message(HWND, UINT message, WPARAM wparam, LPARAM, int* result) {
    // The library's exit restores the window's style and place while it holds its graphics lock,
    // and waits for this thread to take those changes in. Should the window lose or gain the
    // focus meanwhile (under wine it does), the library's switch out or in would wait here for
    // that lock, and neither thread would go on. A game that has ended has nothing to pause.
    if (ending.load() && (message == WM_ACTIVATE || message == WM_TIMER)) {
        *result = 0;
        return 0;
    }
    if (message == WM_QUERYENDSESSION) {
        *result = TRUE;
        return 0;
    }
    if (message == WM_ENDSESSION && wparam) {
        request_quit(hang_up_request);
        if (game_ended)
            WaitForSingleObject(game_ended, ending_wait_ms);
        *result = 0;
        return 0;
    }
    return 1;
}

// A recording is played back: the devices only end the run.
bool playing_back = false;

// The pass slot, as on Linux (see platform_allegro.cpp): a little shorter than 1/250 s.
constexpr std::chrono::microseconds pass_slot{1000000 / 260};
constexpr std::chrono::milliseconds catch_up_limit{50};
std::chrono::steady_clock::time_point next_pass_due{};

void end_fine_timer() {
    timeEndPeriod(1);
}

// The patch set beside the program, where the library looks first; empty when that place is not
// known.
constexpr std::uint64_t patch_set_limit = 64u << 20;

std::string patch_set_path() {
    char program[1024];
    get_executable_name(program, sizeof program);
    std::string path = program;
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1) + "patches.dat";
}

// Empty when the patch set at `path` is one the library may read, else why not.
std::string patch_set_fault(const std::string& path) {
    // The library's own reader would take '#' for a datafile's object and stop at a line end.
    if (path.empty() || path.find_first_of("#\n\r") != std::string::npos)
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

// Checks the patch set and points the library's synthesiser at exactly that file; false, after
// one line on stderr, when there is none it may read: the tune is then silent.
bool use_checked_patch_set() {
    const std::string path = patch_set_path();
    const std::string fault = patch_set_fault(path);
    if (!fault.empty()) {
        std::fprintf(stderr, "snoff: the tune is silent: %s: %s\n",
                     echo_text(path, path_echo_limit).c_str(), fault.c_str());
        return false;
    }
    static std::string setting;
    setting = "[sound]\npatches = " + path + "\n";
    override_config_data(setting.c_str(), static_cast<int>(setting.size()));
    return true;
}

// Windows has no signals to hold: Ctrl+C and the console's events come to on_console_event, set
// with the library.
void platform_hold_quit_signals() {}

// A Windows player sees the library's message box.
void platform_message(const std::string& text) {
    allegro_message("%s", text.c_str());
}

// Windows tells of a destroyed window through the library's own window procedure.
void watch_for_x_errors() {}

bool platform_install_system() {
    if (install_allegro(SYSTEM_AUTODETECT, &errno, std::atexit) != 0)
        return false;
    game_ended = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // After the library's own exit handler, so this runs first, once the game has shut down.
    std::atexit(mark_game_ended);
    SetConsoleCtrlHandler(on_console_event, TRUE);
    win_set_msg_pre_proc(on_window_message);
    // Windows' sleeps are 15.6 ms long unless asked for finer ones; the pass slot is 3.8 ms.
    if (timeBeginPeriod(1) == TIMERR_NOERROR)
        std::atexit(end_fine_timer);
    watch_close_button();
    return true;
}

void watch_close_button() {
    set_close_button_callback(on_close_button);
}

bool is_playing_back() {
    return playing_back;
}

void platform_install_devices() {
    install_keyboard();
    install_mouse();
    install_timer();
    install_joystick(JOY_TYPE_AUTODETECT);
}

int platform_install_sound() {
    return install_sound(DIGI_AUTODETECT, use_checked_patch_set() ? MIDI_AUTODETECT : MIDI_NONE,
                         nullptr);
}

namespace {

std::atomic<int> due_ticks{0};

void count_tick() {
    due_ticks.fetch_add(1, std::memory_order_relaxed);
}

} // namespace

void platform_start_timer() {
    install_int(count_tick, 1000);
}

int platform_take_due_ticks() {
    return due_ticks.exchange(0, std::memory_order_relaxed);
}

bool platform_page_may_show() {
    return true;
}

void platform_end_pass() {
    present_when_due();
    if (platform_quit_requested())
        return;
    const auto now = std::chrono::steady_clock::now();
    next_pass_due += pass_slot;
    if (now - next_pass_due > catch_up_limit)
        next_pass_due = now;
    std::this_thread::sleep_until(next_pass_due);
}

void platform_wait_key() {
    present_waiting_page();
    if (playing_back)
        return;
    while (!keypressed()) {
        if (platform_quit_requested())
            return;
        present_again_when_due();
        rest(1);
    }
    readkey();
}

void platform_play_back() {
    playing_back = true;
}

bool platform_escape_held() {
    return key[KEY_ESC] != 0;
}

bool platform_quit_requested() {
    return quit_request.load() != 0;
}

int platform_quit_status() {
    const int request = quit_request.load();
    return request > 0 ? 128 + request : 0;
}

void platform_play_sample(SAMPLE* sample, int volume) {
    play_sample(sample, volume, 127, 1000, 0);
}

void platform_play_music(MIDI* tune) {
    play_midi(tune, -1);
}

void platform_pause_music() {
    midi_pause();
}

void platform_resume_music() {
    midi_resume();
}
