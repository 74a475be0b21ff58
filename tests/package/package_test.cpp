// The Debian package as a player gets it: unpacked into a throw-away root it holds exactly the
// files the install lays out, and the game it installs starts from anywhere to its first frame,
// ends on Esc and leaves the installed tree as the package lists it.
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

#include "game_steps.h"
#include "installed_files.h"

namespace {

namespace fs = std::filesystem;

constexpr double unpack_seconds = 120.0;

// Every path below `root`, folders included, relative to it.
std::set<std::string> everything_below(const fs::path& root) {
    std::set<std::string> paths;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        paths.insert(entry.path().lexically_relative(root).string());
    return paths;
}

// What the package lists, as paths relative to the root it unpacks into: all of them, and those
// that are not folders.
struct PackageList {
    std::set<std::string> all;
    std::set<std::string> files;
};

bool list_package(const std::string& work_dir, PackageList& list, std::string& error) {
    ChildOptions options;
    options.argv = {"dpkg-deb", "--contents", SNOFF_DEB};
    options.stdout_path = work_dir + "/contents";
    options.stderr_path = work_dir + "/contents.err";
    if (run_command(options, unpack_seconds) != 0) {
        error = "dpkg-deb cannot list " + std::string(SNOFF_DEB) + ": " +
                read_file(options.stderr_path);
        return false;
    }
    // "drwxr-xr-x root/root 0 2026-12-15 10:00 ./usr/games/", links with " -> target".
    std::istringstream text(read_file(options.stdout_path));
    std::string line;
    while (std::getline(text, line)) {
        std::istringstream fields(line);
        std::string mode, owner, size, date, time, path;
        fields >> mode >> owner >> size >> date >> time >> path;
        if (path.rfind("./", 0) != 0) {
            error = "cannot read the listing line: " + line;
            return false;
        }
        path = path.substr(2);
        if (!path.empty() && path.back() == '/')
            path.pop_back();
        if (path.empty())
            continue;
        list.all.insert(path);
        if (mode[0] != 'd')
            list.files.insert(path);
    }
    return true;
}

bool unpack(const std::string& work_dir, const fs::path& root, std::string& error) {
    ChildOptions options;
    options.argv = {"dpkg-deb", "--extract", SNOFF_DEB, root.string()};
    options.stderr_path = work_dir + "/unpack.err";
    if (run_command(options, unpack_seconds) != 0) {
        error = "dpkg-deb cannot unpack " + std::string(SNOFF_DEB) + ": " +
                read_file(options.stderr_path);
        return false;
    }
    return true;
}

class PackagedGame : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(session_.open(error)) << error;
        root_ = session_.work_dir() + "/root";
        ASSERT_TRUE(unpack(session_.work_dir(), root_, error)) << error;
        ASSERT_TRUE(list_package(session_.work_dir(), list_, error)) << error;
    }

    GameSession session_;
    fs::path root_;
    PackageList list_;
};

TEST_F(PackagedGame, HoldsExactlyTheInstalledFilesUnderUsr) {
    std::set<std::string> wanted;
    for (const std::string& file : installed_files)
        wanted.insert("usr/" + file);
    EXPECT_EQ(list_.files, wanted);
    EXPECT_EQ(everything_below(root_), list_.all) << "unpacked, the package is not what it lists";
}

TEST_F(PackagedGame, RunsToItsFirstFrameFromAnywhereAndEndsOnEsc) {
    GameData data;
    std::string error;
    ASSERT_TRUE(data.load((root_ / "usr/share/games/snoff").string(), error)) << error;
    const ScreenKnowledge k = learn_screens(data);

    const std::string elsewhere = session_.work_dir() + "/elsewhere";
    fs::create_directory(elsewhere);
    ASSERT_TRUE(session_.start_game((root_ / "usr/games/snoff").string(), elsewhere, error))
        << error;
    Screenshot shot;
    ASSERT_TRUE(reach_title(session_, k, shot, error)) << error;
    ASSERT_NO_FATAL_FAILURE(expect_ends_on_escape(session_));

    // The game writes nothing: not into its installed tree, not where the player started it.
    EXPECT_EQ(everything_below(root_), list_.all);
    EXPECT_TRUE(fs::is_empty(elsewhere));
}

} // namespace
