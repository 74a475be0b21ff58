// Resident memory of this process, as the kernel counts it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <cstring>

// A "VmRSS" or "VmHWM" (peak) line of /proc/self/status, in KiB; 0 when unreadable.
inline long resident_kib(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long kib = 0;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            kib = std::strtol(line + length + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(status);
    return kib;
}
