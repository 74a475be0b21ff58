// Files made to hurt the game, where its setting and its data file belong: settings of random
// bytes, data files that are not regular files or never end, and data files crafted to lie about
// their lengths. Each must be refused at once with the data-file message and status 1, through
// the replay tool and through the real game in a window, and nothing but the game's own lines
// may reach standard error.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/robustness/data_cases.h"

namespace fs = std::filesystem;

namespace {

// A refusal of these comes before any long work; a run that takes longer has waited on something.
constexpr double refusal_seconds = 5.0;

void expect_refused_at_once(const char* what, const std::vector<DataCase>& cases,
                            const std::vector<ProcessResult>& results) {
    expect_all_refused(what, cases, results);
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_LT(results[i].seconds, refusal_seconds) << cases[i].name;
}

// ---- Settings of random bytes ------------------------------------------------------------------

// The six bytes on which the library's own configuration reader looped for ever.
const Bytes looping_setting = "\xfd\x9d\x96\x85\x86\x8b";

// Settings of random bytes and random lengths, beside the built data file; the first is the one
// that made the library's reader loop.
std::vector<DataCase> random_settings(int count, unsigned seed) {
    std::mt19937 random(seed);
    std::vector<DataCase> cases;
    for (int n = 0; n < count; ++n) {
        DataCase c;
        c.name = "random setting " + std::to_string(n);
        c.data_file_made_from = workspace().pristine_copy();
        if (n == 0) {
            c.setting = looping_setting;
        } else {
            c.setting.resize(1 + random() % 300);
            for (char& byte : c.setting)
                byte = static_cast<char>(random() & 0xff);
        }
        cases.push_back(c);
    }
    return cases;
}

// The built setting with one to three bytes changed, dropped or added: refused, or (when the
// change keeps it a setting of this file, such as a blank more) started.
std::vector<DataCase> damaged_settings(int count, unsigned seed) {
    std::mt19937 random(seed);
    const std::string alphabet = "[]=# \t\nadtps0123456789abcdef\r\x01\xff";
    std::vector<DataCase> cases;
    for (int n = 0; n < count; ++n) {
        DataCase c;
        c.name = "damaged setting " + std::to_string(n);
        c.data_file_made_from = workspace().pristine_copy();
        c.setting = checked_setting();
        for (int k = 1 + static_cast<int>(random() % 3); k > 0; --k) {
            const std::size_t at = random() % c.setting.size();
            const char byte = alphabet[random() % alphabet.size()];
            switch (random() % 3) {
            case 0:
                c.setting[at] = byte;
                break;
            case 1:
                c.setting.erase(at, 1);
                break;
            default:
                c.setting.insert(at, 1, byte);
            }
        }
        cases.push_back(c);
    }
    return cases;
}

TEST_F(DamagedDataFile, SettingsOfRandomBytesAreRefusedAtOnce) {
    const std::vector<DataCase> cases = random_settings(1000, 20240611);
    expect_refused_at_once("settings of random bytes", cases,
                           run_cases(cases, replay_one_pass(), {}, 30));
}

TEST_F(DamagedDataFile, DamagedSettingsAreRefusedOrTakenNeverHalfRead) {
    const std::vector<DataCase> cases = damaged_settings(200, 7);
    const std::vector<ProcessResult> results = run_cases(cases, replay_one_pass(), {}, 30);
    int refusals = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        refusals += refused(results[i]);
        EXPECT_TRUE(refused(results[i]) || ran(results[i]))
            << cases[i].name << ": " << describe(results[i]);
        EXPECT_LT(results[i].seconds, refusal_seconds) << cases[i].name;
    }
    std::printf("robustness: damaged settings: %zu tried, %d refused, longest run %.2f s\n",
                cases.size(), refusals, longest(results));
}

TEST_F(RealGame, SettingsOfRandomBytesAreRefusedInAWindow) {
    const std::vector<DataCase> cases = random_settings(6, 99);
    expect_refused_at_once("settings of random bytes in the real game", cases, run_game(cases));
}

// ---- A setting saved by a Windows editor -------------------------------------------------------

// The built setting as Notepad saves it: a UTF-8 byte-order mark first, CRLF line ends. The game
// reads it as the build wrote it; one carriage return too many is still refused.
std::vector<DataCase> windows_settings() {
    std::string crlf;
    for (char c : checked_setting())
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const std::string bom = "\xef\xbb\xbf";
    std::vector<DataCase> cases;
    for (const auto& [name, text] : {std::pair<std::string, std::string>{"taken", bom + crlf},
                                     {"refused", bom + crlf + "\r\r\n"}}) {
        DataCase c;
        c.name = name;
        c.data_file_made_from = workspace().pristine_copy();
        c.setting = text;
        cases.push_back(c);
    }
    return cases;
}

TEST_F(DamagedDataFile, ASettingSavedByAWindowsEditorIsTaken) {
    const std::vector<DataCase> cases = windows_settings();
    const std::vector<ProcessResult> results = run_cases(cases, replay_one_pass(), {}, 30);
    EXPECT_TRUE(ran(results[0])) << describe(results[0]);
    EXPECT_TRUE(refused(results[1])) << describe(results[1]);
    EXPECT_NE(results[1].err.find("snoff.cfg:4: a byte that is not printable ASCII"),
              std::string::npos)
        << results[1].err;
}

// The real game starts with it: it is still running when asked to end, and ends as a started game
// does on SIGTERM.
TEST_F(RealGame, ASettingSavedByAWindowsEditorStartsTheGame) {
    const std::vector<DataCase> cases = windows_settings();
    const std::vector<ProcessResult> results = run_game(cases, 2.0);
    EXPECT_TRUE(results[0].exited && results[0].exit_status == 143) << describe(results[0]);
    EXPECT_TRUE(refused(results[1])) << describe(results[1]);
}

// ---- Data files that are not regular files, or too big ----------------------------------------

std::vector<DataCase> unreadable_kinds() {
    struct Kind {
        const char* name;
        DataShape shape;
    };
    const Kind kinds[] = {{"a FIFO", DataShape::fifo},
                          {"a link to /dev/zero", DataShape::zero_device},
                          {"a directory", DataShape::directory},
                          {"a file one byte past 16 MiB", DataShape::oversized}};
    std::vector<DataCase> cases;
    for (const Kind& kind : kinds) {
        for (bool checked : {true, false}) {
            DataCase c;
            c.name = std::string(kind.name) + (checked ? ", checked" : ", unchecked");
            c.shape = kind.shape;
            c.setting = checked ? checked_setting() : unchecked_setting();
            cases.push_back(c);
        }
    }
    return cases;
}

TEST_F(DamagedDataFile, DataFilesThatAreNotSmallRegularFilesAreRefusedAtOnce) {
    const std::vector<DataCase> cases = unreadable_kinds();
    expect_refused_at_once("data files of the wrong kind", cases,
                           run_cases(cases, replay_one_pass(), {}, 30));
}

TEST_F(RealGame, DataFilesThatAreNotSmallRegularFilesAreRefusedInAWindow) {
    const std::vector<DataCase> cases = unreadable_kinds();
    expect_refused_at_once("data files of the wrong kind in the real game", cases, run_game(cases));
}

// ---- Crafted data files -------------------------------------------------------------------------

// Cases the crafting tool makes that the game must take: the built file written back as it was,
// and with a tune of one note in place of its own.
bool is_control(const std::string& name) {
    return name == "as-built" || name == "a-tune-of-one-note";
}

struct Crafted {
    std::vector<DataCase> controls;
    std::vector<DataCase> hostile;
};

// Every case of the crafting tool, each with the checksum of the crafted file (as if the
// setting had been written for it) and without one.
Crafted crafted_files() {
    Crafted crafted;
    const ProcessResult list = run_process({SNOFF_CRAFT_DATA, "--list"}, "/", {}, 30);
    std::istringstream names(list.out);
    std::string name;
    const fs::path dir = workspace().root() / "crafted";
    fs::create_directories(dir);
    const fs::path built = fs::path(SNOFF_BUILD_DIR) / "image1.dat";
    while (std::getline(names, name)) {
        const fs::path file = dir / (name + ".dat");
        const ProcessResult made = run_process(
            {SNOFF_CRAFT_DATA, built.string(), workspace().password(), file.string(), name}, "/",
            {}, 60);
        EXPECT_TRUE(made.exited && made.exit_status == 0) << name << ": " << describe(made);
        for (bool checked : {true, false}) {
            DataCase c;
            c.name = name + (checked ? ", checked" : ", unchecked");
            c.data_file_made_from = file;
            c.setting = setting_text(workspace().password(), checked ? sha256_of(file) : "");
            (is_control(name) ? crafted.controls : crafted.hostile).push_back(c);
        }
    }
    return crafted;
}

TEST_F(DamagedDataFile, CraftedDataFilesAreRefused) {
    const Crafted crafted = crafted_files();
    ASSERT_EQ(crafted.controls.size(), 4u) << "the crafting tool's controls are missing";
    ASSERT_GE(crafted.hostile.size(), 40u);
    // The crafting itself must not spoil a good file, or every refusal below proves nothing.
    const std::vector<ProcessResult> controls = run_cases(crafted.controls, replay_one_pass());
    for (std::size_t i = 0; i < controls.size(); ++i) {
        ASSERT_TRUE(ran(controls[i])) << crafted.controls[i].name << ": " << describe(controls[i]);
    }
    expect_refused_at_once("crafted data files", crafted.hostile,
                           run_cases(crafted.hostile, replay_one_pass(), {}, 30));
}

// The real game does more with the data than the replay tool: it plays the tune and the samples.
TEST_F(RealGame, CraftedDataFilesAreRefusedInAWindow) {
    const Crafted crafted = crafted_files();
    // A game that starts is asked to end after a moment, and ends as it should on SIGTERM.
    const std::vector<ProcessResult> controls = run_game(crafted.controls, 2.0);
    for (std::size_t i = 0; i < controls.size(); ++i)
        EXPECT_TRUE(controls[i].exited && controls[i].exit_status == 143)
            << crafted.controls[i].name << ": " << describe(controls[i]);
    expect_refused_at_once("crafted data files in the real game", crafted.hostile,
                           run_game(crafted.hostile));
}

// ---- What the command line names ----------------------------------------------------------------

// The game given paths it must not follow or echo raw. It opens its --record and --trace files and
// enters its data folder before it looks for a display, so none is needed here.
class CommandLinePaths : public DamagedDataFile {};

TEST_F(CommandLinePaths, ForceReplacesALinkNeverItsTarget) {
    const fs::path dir = workspace().root() / "force";
    fs::create_directories(dir);
    write_file(dir / "victim", "kept\n");
    fs::create_symlink(dir / "victim", dir / "link");
    fs::create_symlink(dir / "loop", dir / "loop");
    const std::vector<std::string> no_display = {"DISPLAY="};
    // Without --force: refused, saying what is there.
    struct Refusal {
        const char* name;
        const char* message;
    };
    for (const Refusal& r : {Refusal{"link", "a symbolic link to a file is there"},
                             Refusal{"loop", "a symbolic link in a loop is there"}}) {
        const ProcessResult refused = run_process({SNOFF_GAME, "--record", (dir / r.name).string()},
                                                  dir.string(), no_display, 30);
        EXPECT_TRUE(refused.exited && refused.exit_status == 1) << describe(refused);
        EXPECT_NE(refused.err.find(r.message), std::string::npos) << refused.err;
    }
    // With it: the link itself becomes the recording.
    const ProcessResult forced = run_process({SNOFF_GAME, "--record", (dir / "link").string(),
                                              "--trace", (dir / "loop").string(), "--force"},
                                             dir.string(), no_display, 30);
    EXPECT_TRUE(forced.exited && forced.exit_status == 1) << describe(forced); // no display
    EXPECT_EQ(read_file(dir / "victim"), "kept\n");
    EXPECT_FALSE(fs::is_symlink(dir / "link"));
    EXPECT_EQ(read_file(dir / "link").rfind("# snoff ", 0), 0u);
    EXPECT_FALSE(fs::is_symlink(dir / "loop"));
}

TEST_F(CommandLinePaths, EscapeBytesInPathsNeverReachTheTerminal) {
    const std::string bad = "x\x1b[2J\x07";
    const fs::path dir = workspace().root() / "escapes";
    fs::create_directories(dir);
    const std::vector<std::vector<std::string>> runs = {
        {"--data-dir", bad},
        {"--record", bad + "/game.rec"},
        {"--trace", bad + "/game.trace"},
        {"--playback", bad},
    };
    for (const std::vector<std::string>& args : runs) {
        std::vector<std::string> argv = {SNOFF_GAME};
        argv.insert(argv.end(), args.begin(), args.end());
        const ProcessResult r = run_process(argv, dir.string(), {"DISPLAY="}, 30);
        EXPECT_TRUE(r.exited && r.exit_status == 1) << args[0] << ": " << describe(r);
        EXPECT_NE(r.err.find("x\\x1b[2J\\x07"), std::string::npos) << args[0] << ": " << r.err;
        for (char byte : r.err)
            ASSERT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7f)) << args[0] << ": raw byte";
    }
}

} // namespace
