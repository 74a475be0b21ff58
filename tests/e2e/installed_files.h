// Every file the install lays out, relative to the prefix. `cmake --install` puts exactly these
// into a prefix, and the Debian package holds exactly these under /usr.
#pragma once

#include <filesystem>
#include <set>
#include <string>

inline const std::set<std::string> installed_files = {
    "games/snoff",
    "games/snoff-replay",
    "lib/games/snoff/snoff",
    "lib/games/snoff/patches.dat",
    "share/games/snoff/image1.dat",
    "share/games/snoff/snoff.cfg",
    "share/games/snoff/patches.dat",
    "share/games/snoff/silent-alsa.conf",
    "share/applications/org.example.snoff.desktop",
    "share/metainfo/org.example.snoff.metainfo.xml",
    "share/icons/hicolor/16x16/apps/snoff.png",
    "share/icons/hicolor/32x32/apps/snoff.png",
    "share/icons/hicolor/48x48/apps/snoff.png",
    "share/icons/hicolor/64x64/apps/snoff.png",
    "share/icons/hicolor/128x128/apps/snoff.png",
    "share/icons/hicolor/256x256/apps/snoff.png",
    "share/man/man6/snoff.6.gz",
    "share/man/man6/snoff-replay.6.gz",
    "share/doc/snoff/copyright",
    "share/doc/snoff/changelog.gz",
};

// Everything below `root` that is not a folder (files and links, links not followed), as paths
// relative to it.
inline std::set<std::string> files_below(const std::filesystem::path& root) {
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_directory() || entry.is_symlink())
            files.insert(entry.path().lexically_relative(root).string());
    }
    return files;
}
