// The twins of common/system_io.h that need more than a line.
#include "common/system_io.h"

#include <cerrno>
#include <cstdint>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <string>
#include <windows.h>

// The C library's own, which tells nothing of folders; the game's calls go to the twin.
#undef fstat

namespace {

// Windows' old calls take a path of up to 260 characters, with room for a file name of 12 in a
// folder's.
constexpr std::size_t short_path_limit = MAX_PATH - 12;

// The UTF-8 path as Windows' wide calls take it: longer ones as a full path marked as such
// ("\\?\"), where Windows' limit is about 32,000 characters. Empty when the bytes are no UTF-8.
std::wstring wide_path(const char* path) {
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (n <= 1)
        return L"";
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), n);
    wide.resize(static_cast<std::size_t>(n - 1));
    if (wide.size() < short_path_limit || wide.rfind(L"\\\\?\\", 0) == 0)
        return wide;
    // A marked path is taken as it is: no '/' as a separator, no "." or "..", nothing relative.
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size == 0)
        return wide;
    std::wstring full(size, L'\0');
    const DWORD length = GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size)
        return wide;
    full.resize(length);
    if (full.size() < short_path_limit)
        return full;
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

int errno_of(DWORD error) {
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
        return ENOENT;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    default:
        return EIO;
    }
}

bool is_folder(HANDLE file) {
    BY_HANDLE_FILE_INFORMATION about{};
    return GetFileInformationByHandle(file, &about) &&
           (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int open_path(const char* path, int flags) {
    const std::wstring name = wide_path(path);
    if (name.empty()) {
        errno = ENOENT;
        return -1;
    }
    const int access_mode = flags & (O_RDONLY | O_WRONLY | O_RDWR);
    const DWORD access = access_mode == O_RDWR     ? GENERIC_READ | GENERIC_WRITE
                         : access_mode == O_WRONLY ? GENERIC_WRITE
                                                   : GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    if ((flags & O_CREAT) && (flags & O_EXCL))
        disposition = CREATE_NEW;
    else if ((flags & O_CREAT) && (flags & O_TRUNC))
        disposition = CREATE_ALWAYS;
    else if (flags & O_CREAT)
        disposition = OPEN_ALWAYS;
    else if (flags & O_TRUNC)
        disposition = TRUNCATE_EXISTING;
    // Backup semantics: a folder opens too.
    const HANDLE file = CreateFileW(
        name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        disposition, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        errno = errno_of(GetLastError());
        return -1;
    }
    if (access != GENERIC_READ && is_folder(file)) {
        CloseHandle(file);
        errno = EISDIR;
        return -1;
    }
    int crt_flags = flags & (O_APPEND | O_RDONLY);
    if (!(flags & O_BINARY))
        crt_flags |= O_TEXT;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), crt_flags);
    if (fd < 0) {
        CloseHandle(file);
        errno = EMFILE;
    }
    return fd;
}

} // namespace

// The mode POSIX gives a new file is the Windows account's business.
int open(const char* path, int flags, ...) {
    return open_path(path, flags);
}

int fstat_telling_folders(int fd, struct stat* info) {
    if (fstat(fd, info) != 0)
        return -1;
    const HANDLE file = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (S_ISREG(info->st_mode) && file != INVALID_HANDLE_VALUE && is_folder(file))
        info->st_mode = static_cast<unsigned short>((info->st_mode & ~S_IFMT) | S_IFDIR);
    return 0;
}

int mkdir_path(const char* path) {
    const std::wstring name = wide_path(path);
    if (name.empty()) {
        errno = ENOENT;
        return -1;
    }
    if (CreateDirectoryW(name.c_str(), nullptr))
        return 0;
    errno = errno_of(GetLastError());
    return -1;
}

// Windows has no links the C library would see: a path is a folder or a file.
int lstat(const char* path, struct stat* info) {
    *info = {};
    const std::wstring name = wide_path(path);
    WIN32_FILE_ATTRIBUTE_DATA about{};
    if (name.empty() || !GetFileAttributesExW(name.c_str(), GetFileExInfoStandard, &about)) {
        errno = name.empty() ? ENOENT : errno_of(GetLastError());
        return -1;
    }
    const bool folder = (about.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    const bool read_only = (about.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    info->st_mode = static_cast<unsigned short>((folder ? S_IFDIR | 0755 : S_IFREG | 0644) &
                                                ~(read_only ? 0222 : 0));
    info->st_nlink = 1;
    info->st_size = static_cast<off_t>((static_cast<std::uint64_t>(about.nFileSizeHigh) << 32) |
                                       about.nFileSizeLow);
    // 100 ns steps since 1601 to seconds since 1970.
    const std::uint64_t written =
        (static_cast<std::uint64_t>(about.ftLastWriteTime.dwHighDateTime) << 32) |
        about.ftLastWriteTime.dwLowDateTime;
    info->st_mtime = static_cast<std::time_t>(written / 10000000 - 11644473600ull);
    return 0;
}

int rename_over(const char* from, const char* to) {
    const std::wstring old_name = wide_path(from);
    const std::wstring new_name = wide_path(to);
    if (!old_name.empty() && !new_name.empty() &&
        MoveFileExW(old_name.c_str(), new_name.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    errno = old_name.empty() || new_name.empty() ? ENOENT : errno_of(GetLastError());
    return -1;
}

bool is_path_separator(char c) {
    return c == '/' || c == '\\';
}

#else

int rename_over(const char* from, const char* to) {
    return std::rename(from, to);
}

bool is_path_separator(char c) {
    return c == '/';
}

#endif
