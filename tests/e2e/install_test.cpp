// The installed game: `cmake --install` into a fresh prefix puts every file in place, as Debian
// lays out its games, and its launcher starts the game from anywhere, with the data file and the
// tune's patch set found.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <png.h>
#include <sstream>
#include <sys/stat.h>

#include "game_steps.h"
#include "installed_files.h"

namespace {

namespace fs = std::filesystem;

constexpr double install_seconds = 120.0;

// Installs the build into `prefix`; the output goes into `log`.
bool install_into(const std::string& prefix, const std::string& log) {
    ChildOptions options;
    options.argv = {SNOFF_CMAKE, "--install", build_paths().build_dir, "--prefix", prefix};
    options.stdout_path = log;
    options.stderr_path = log + ".err";
    return run_command(options, install_seconds) == 0;
}

bool is_executable(const fs::path& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && (info.st_mode & S_IXUSR);
}

// The entries of the [Desktop Entry] group as "Key=Value" lines.
std::vector<std::string> desktop_entries(const std::string& path) {
    std::vector<std::string> lines;
    std::istringstream text(read_file(path));
    std::string line;
    bool in_group = false;
    while (std::getline(text, line)) {
        if (!line.empty() && line[0] == '[')
            in_group = line == "[Desktop Entry]";
        else if (in_group && line.find('=') != std::string::npos)
            lines.push_back(line);
    }
    return lines;
}

class Install : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(session_.open(error)) << error;
        // A space in the prefix: the launcher and the desktop entry must quote their paths.
        prefix_ = session_.work_dir() + "/my games";
        ASSERT_TRUE(install_into(prefix_, session_.work_dir() + "/install.log"))
            << read_file(session_.work_dir() + "/install.log.err");
    }

    GameSession session_;
    fs::path prefix_;
};

TEST_F(Install, PutsEveryFileInPlace) {
    EXPECT_EQ(files_below(prefix_), installed_files);
    for (const char* program : {"games/snoff", "games/snoff-replay", "lib/games/snoff/snoff"})
        EXPECT_TRUE(is_executable(prefix_ / program)) << program << " is not a program";
    for (const char* file : {"image1.dat", "snoff.cfg", "patches.dat"})
        EXPECT_EQ(read_file((prefix_ / "share/games/snoff" / file).string()),
                  read_file(build_paths().build_dir + "/" + file))
            << file << " is not the built one";
    // The synthesiser looks beside the program.
    EXPECT_TRUE(fs::is_symlink(prefix_ / "lib/games/snoff/patches.dat"));
    EXPECT_TRUE(fs::equivalent(prefix_ / "lib/games/snoff/patches.dat",
                               prefix_ / "share/games/snoff/patches.dat"));

    // The menu starts the launcher by its full path, quoted for the space in it.
    const std::string desktop_entry =
        (prefix_ / "share/applications/org.example.snoff.desktop").string();
    const std::vector<std::string> entries = desktop_entries(desktop_entry);
    const std::string exec = "Exec=\"" + (prefix_ / "games/snoff").string() + "\"";
    for (const std::string& wanted :
         {std::string("Type=Application"), std::string("Name=snoff"), exec,
          std::string("Icon=snoff"), std::string("Terminal=false")})
        EXPECT_NE(std::find(entries.begin(), entries.end(), wanted), entries.end())
            << "the desktop entry lacks " << wanted;
    ChildOptions validate;
    validate.argv = {"desktop-file-validate", desktop_entry};
    validate.stdout_path = session_.work_dir() + "/validate.out";
    EXPECT_EQ(run_command(validate, install_seconds), 0) << read_file(validate.stdout_path);
    EXPECT_EQ(read_file(validate.stdout_path), "");

    for (std::uint32_t size : {32u, 64u, 128u}) {
        const std::string dir = std::to_string(size) + "x" + std::to_string(size);
        PngImage header;
        ASSERT_TRUE(read_png((prefix_ / "share/icons/hicolor" / dir / "apps/snoff.png").string(),
                             header, false))
            << "no " << dir << " icon";
        EXPECT_EQ(header.w, size);
        EXPECT_EQ(header.h, size);
        EXPECT_EQ(header.colour_type, PNG_COLOR_TYPE_RGB_ALPHA) << "the icon has no see-through";
    }
}

TEST_F(Install, LauncherRunsTheGameFromAnywhere) {
    GameData data;
    std::string error;
    ASSERT_TRUE(data.load((prefix_ / "share/games/snoff").string(), error)) << error;
    const ScreenKnowledge k = learn_screens(data);

    // Started from a folder that holds nothing of the game.
    const std::string elsewhere = session_.work_dir() + "/elsewhere";
    fs::create_directory(elsewhere);
    ASSERT_TRUE(session_.start_game((prefix_ / "games/snoff").string(), elsewhere, error)) << error;
    Screenshot shot;
    ASSERT_TRUE(reach_title(session_, k, shot, error)) << error;
    WaveStart start;
    ASSERT_TRUE(start_wave_zero(session_, k, start, error)) << error;
    // The tune plays only if the synthesiser found the patch set: in the new wave's warp, once the
    // wave's call has died away, it is all there is to hear.
    const Listening tune = listen(session_, wave_call_seconds, 1.5);
    EXPECT_LE(tune.silent_fraction, 0.2) << "no tune; " << describe_levels(tune);

    ASSERT_NO_FATAL_FAILURE(expect_ends_on_escape(session_));
}

} // namespace
