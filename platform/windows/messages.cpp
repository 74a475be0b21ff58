// The game's messages on Windows: started from a console, in that console; started from the
// desktop, which gives it none, in a message box when it ends.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

// Windows' header as the library allows it: after its own.
#include <winalleg.h>

namespace {

// A program started from the desktop has no console: what it would print on stderr (or, when
// that is empty, on stdout: --help, --version) is gathered in a file of its own and shown in a
// message box when the program ends. With output redirected nothing changes.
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

// Windows gives a program with a window no console, even when it is started from one (cmd.exe,
// PowerShell): it takes the console it was started from, so that its messages, --help and
// --version show there, in UTF-8, and Ctrl+C in it ends the game through its shutdown. Output
// sent to a file or a pipe stays where it goes. False when it was not started from a console.
bool take_the_starting_console() {
    if (!AttachConsole(ATTACH_PARENT_PROCESS))
        return false;
    if (!has_handle(STD_OUTPUT_HANDLE))
        std::freopen("CONOUT$", "w", stdout);
    if (!has_handle(STD_ERROR_HANDLE))
        std::freopen("CONOUT$", "w", stderr);
    SetConsoleOutputCP(CP_UTF8);
    return true;
}

// Before main, so that even a mistake on the command line is shown.
struct MessagesToThePlayer {
    MessagesToThePlayer() {
        const bool has_both = has_handle(STD_OUTPUT_HANDLE) && has_handle(STD_ERROR_HANDLE);
        if (!has_both && take_the_starting_console())
            return;
        if (!has_handle(STD_OUTPUT_HANDLE))
            gather(stdout, "out", gathered_out);
        if (!has_handle(STD_ERROR_HANDLE))
            gather(stderr, "err", gathered_err);
        if (gathered_out.gathering || gathered_err.gathering)
            std::atexit(show_gathered_messages);
    }
} messages_to_the_player;

} // namespace

// A Windows player sees the library's message box.
void platform_message(const std::string& text) {
    allegro_message("%s", text.c_str());
}
