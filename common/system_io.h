// The few file calls the game makes beyond the C library: POSIX's, and on Windows their twins.
// Every file is opened with O_BINARY: on Windows a file opened without it is read and written in
// text mode, and the data file's checksum would be taken over altered bytes, and recordings and
// traces would not hold the same bytes as on Linux.
#pragma once

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#ifndef O_BINARY
#define O_BINARY 0 // POSIX files have one mode
#endif

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#include <pthread.h>

// Windows has no FIFOs or terminals at a file's path, and no exec that could inherit a
// descriptor: these flags have nothing to do there.
#ifndef O_NONBLOCK
#define O_NONBLOCK 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif
#ifndef O_NOCTTY
#define O_NOCTTY 0
#endif
// Nor symbolic links or sockets as the C runtime sees files.
#ifndef S_ISLNK
#define S_ISLNK(m) 0
#endif
#ifndef S_ISSOCK
#define S_ISSOCK(m) 0
#endif
#ifndef ELOOP
#define ELOOP 114
#endif

// Paths are UTF-8 (the programs' manifest makes it Windows' code page for them) and may be
// longer than the 260 characters of Windows' old limit: the calls below take them through
// Windows' wide calls. open() is the game's own there (system_io.cpp; the C library names its
// own _open only): a file is opened as POSIX opens it, so that it can be renamed or deleted
// while open (a new file goes over an old one) and a folder opens for reading, where Windows'
// C library would refuse it as "Permission denied".
// Windows' C library takes every file it has open for a regular one, folders too.
int fstat_telling_folders(int fd, struct stat* info);
#undef fstat
#define fstat fstat_telling_folders
// A folder's mode is the Windows account's business.
int mkdir_path(const char* path);
inline int mkdir(const char* path, int) {
    return mkdir_path(path);
}
int lstat(const char* path, struct stat* info);
inline int fsync(int fd) {
    return _commit(fd);
}
inline std::tm* gmtime_r(const std::time_t* when, std::tm* out) {
    return gmtime_s(out, when) == 0 ? out : nullptr;
}
// No signal stops a write on Windows half-way: there is nothing to hold back while writing.
using sigset_t = _sigset_t;
inline int sigfillset(sigset_t* set) {
    *set = ~sigset_t{0};
    return 0;
}
#undef pthread_sigmask // winpthreads' stub, a macro that leaves its arguments unused
inline int pthread_sigmask(int, const sigset_t*, sigset_t* before) {
    if (before)
        *before = 0;
    return 0;
}
// A read at an offset. Unlike POSIX's it moves the descriptor's offset: its callers read only
// this way.
inline ssize_t pread(int fd, void* buffer, std::size_t size, off_t offset) {
    if (_lseeki64(fd, offset, SEEK_SET) < 0)
        return -1;
    return _read(fd, buffer, static_cast<unsigned>(size > 0x7fffffff ? 0x7fffffff : size));
}
// The descriptor's flags hold only O_NONBLOCK, which means nothing here; a closed standard
// stream's number is not handed to the next file opened.
#define F_GETFD 1
#define F_GETFL 3
#define F_SETFL 4
inline int fcntl(int, int, int = 0) {
    return 0;
}
#endif

// Renames `from` over `to`, replacing a file there whole (std::rename does not on Windows).
int rename_over(const char* from, const char* to);

// The folders of a path end at a slash, and on Windows at a backslash too.
bool is_path_separator(char c);
