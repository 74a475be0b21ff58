// Damaged copies of the built image1.dat, each in its own temporary directory, run through the
// game's start-up (snoff-replay --passes 1, and the real game in a private X server): every one
// must be refused with the data-file message and status 1, never crash and never hang. With a
// setting that names no checksum (a user's own data file) the damage reaches the library's
// loader; the game must then still neither crash nor hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/robustness/process.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::string;

constexpr const char* refusal = "Je ne peux pas lire le fichier dat !\n\n";
// The game gives its trial load 20 seconds; a run still going well after that has hung.
constexpr int run_timeout_seconds = 60;
// The real game has no more to do before its data file than the replay tool, plus its window.
constexpr int real_game_timeout_seconds = 30;

// ---- The built data file and its setting ------------------------------------------------------

Bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void write_file(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The password the build wrote into the setting beside the data file.
std::string built_password() {
    std::istringstream setting(read_file(fs::path(SNOFF_BUILD_DIR) / "snoff.cfg"));
    std::string line;
    while (std::getline(setting, line)) {
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string name = line.substr(0, eq);
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        if (name != "password")
            continue;
        std::string value = line.substr(eq + 1);
        value.erase(0, value.find_first_not_of(" \t"));
        value.erase(value.find_last_not_of(" \t\r") + 1);
        return value;
    }
    return "";
}

// The checksum by the system's own tool, not by the game's code.
std::string sha256_of(const fs::path& file) {
    const ProcessResult r = run_process({"/usr/bin/sha256sum", file.string()}, "/", {}, 60);
    return r.exited && r.exit_status == 0 ? r.out.substr(0, 64) : "";
}

std::string setting_text(const std::string& password, const std::string& sha256) {
    std::string text = "[data]\npassword = " + password + "\n";
    if (!sha256.empty())
        text += "sha256 = " + sha256 + "\n";
    return text;
}

class Workspace {
  public:
    Workspace() {
        char pattern[] = "/tmp/snoff-robustness-XXXXXX";
        if (mkdtemp(pattern))
            root_ = pattern;
        pristine_ = read_file(fs::path(SNOFF_BUILD_DIR) / "image1.dat");
        password_ = built_password();
        pristine_sha256_ = sha256_of(fs::path(SNOFF_BUILD_DIR) / "image1.dat");
    }
    ~Workspace() {
        std::error_code ignored;
        if (!root_.empty())
            fs::remove_all(root_, ignored);
    }
    const fs::path& root() const {
        return root_;
    }
    const Bytes& pristine() const {
        return pristine_;
    }
    const std::string& password() const {
        return password_;
    }
    const std::string& pristine_sha256() const {
        return pristine_sha256_;
    }
    bool ready() const {
        return !root_.empty() && !pristine_.empty() && !password_.empty() &&
               pristine_sha256_.size() == 64;
    }

  private:
    fs::path root_;
    Bytes pristine_;
    std::string password_;
    std::string pristine_sha256_;
};

Workspace& workspace() {
    static Workspace w;
    return w;
}

// ---- One damaged directory --------------------------------------------------------------------

// What stands where image1.dat belongs. Damaged copies are made from the built file only when
// their directory is laid out, so that hundreds of cases do not sit in memory at once.
enum class DataShape { bytes, truncated, flipped, missing, directory };

struct DataCase {
    std::string name;
    DataShape shape = DataShape::bytes;
    Bytes data;                   // image1.dat, for DataShape::bytes
    std::size_t offset = 0;       // length kept, or the byte flipped
    bool has_setting = true;      // snoff.cfg beside it
    std::string setting;          // its text
    fs::path data_file_made_from; // instead of data: a file made elsewhere (packed by dat)
};

void lay_out(const DataCase& c, const fs::path& dir) {
    fs::create_directories(dir);
    switch (c.shape) {
    case DataShape::bytes:
        if (!c.data_file_made_from.empty())
            fs::copy_file(c.data_file_made_from, dir / "image1.dat");
        else
            write_file(dir / "image1.dat", c.data);
        break;
    case DataShape::truncated:
        write_file(dir / "image1.dat", workspace().pristine().substr(0, c.offset));
        break;
    case DataShape::flipped: {
        Bytes data = workspace().pristine();
        data[c.offset] = static_cast<char>(~data[c.offset]);
        write_file(dir / "image1.dat", data);
        break;
    }
    case DataShape::directory:
        fs::create_directory(dir / "image1.dat");
        break;
    case DataShape::missing:
        break;
    }
    if (c.has_setting)
        write_file(dir / "snoff.cfg", c.setting);
}

// Lays each case out in its own directory, runs the program there, and cleans up; two at a time
// on a machine of two cores. Cases whose data is large are made one by one to keep memory low.
std::vector<ProcessResult> run_cases(const std::vector<DataCase>& cases,
                                     const std::vector<std::string>& argv,
                                     const std::vector<std::string>& env = {},
                                     int timeout_seconds = run_timeout_seconds) {
    std::vector<ProcessResult> results(cases.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        for (std::size_t i = next++; i < cases.size(); i = next++) {
            const fs::path dir = workspace().root() / ("case-" + std::to_string(i));
            lay_out(cases[i], dir);
            results[i] = run_process(argv, dir.string(), env, timeout_seconds);
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    };
    const unsigned workers = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < workers; ++t)
        threads.emplace_back(worker);
    for (std::thread& t : threads)
        t.join();
    return results;
}

std::vector<std::string> replay_one_pass() {
    return {SNOFF_REPLAY, "--passes", "1"};
}

bool refused(const ProcessResult& r) {
    return r.exited && r.exit_status == 1 && r.out == refusal;
}

// The game got past the data file and ran its pass.
bool ran(const ProcessResult& r) {
    return r.exited && r.exit_status == 0 && r.out.rfind("pass=1 ", 0) == 0;
}

// Expects every case refused; prints how many were tried.
void expect_all_refused(const char* what, const std::vector<DataCase>& cases,
                        const std::vector<ProcessResult>& results) {
    int failures = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (refused(results[i]))
            continue;
        ++failures;
        ADD_FAILURE() << cases[i].name << ": " << describe(results[i]);
    }
    std::printf("robustness: %s: %zu tried, %d failures\n", what, cases.size(), failures);
}

// ---- Kinds of damage --------------------------------------------------------------------------

// Offsets every byte of the header, an even spread through the body and the last bytes.
std::vector<std::size_t> damage_offsets(std::size_t size) {
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < 64 && i < size; ++i)
        offsets.push_back(i);
    const std::size_t spread = 128;
    if (size > 64 + 16)
        for (std::size_t k = 0; k < spread; ++k)
            offsets.push_back(64 + (size - 64 - 16) * k / spread);
    for (std::size_t i = size > 16 ? size - 16 : 0; i < size; ++i)
        offsets.push_back(i);
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(std::unique(offsets.begin(), offsets.end()), offsets.end());
    return offsets;
}

// Copies cut short, as an interrupted copy leaves them (never empty: that is its own case).
std::vector<DataCase> truncated_copies(const std::string& setting) {
    std::vector<DataCase> cases;
    for (std::size_t length : damage_offsets(workspace().pristine().size())) {
        if (length == 0)
            continue;
        DataCase c;
        c.name = "truncated to " + std::to_string(length) + " bytes";
        c.shape = DataShape::truncated;
        c.offset = length;
        c.setting = setting;
        cases.push_back(c);
    }
    return cases;
}

// Copies with every bit of one byte turned over.
std::vector<DataCase> flipped_copies(const std::string& setting) {
    std::vector<DataCase> cases;
    for (std::size_t offset : damage_offsets(workspace().pristine().size())) {
        DataCase c;
        c.name = "byte " + std::to_string(offset) + " flipped";
        c.shape = DataShape::flipped;
        c.offset = offset;
        c.setting = setting;
        cases.push_back(c);
    }
    return cases;
}

std::string checked_setting() {
    return setting_text(workspace().password(), workspace().pristine_sha256());
}

std::string unchecked_setting() {
    return setting_text(workspace().password(), "");
}

// ---- Data files of the wrong shape, packed by the library's own tool ---------------------------

struct PackedObject {
    std::string type; // dat's -t: SAMP, BMP, MIDI, PAL, FONT
    std::string file; // as extracted from the built data file
};

// The built data file taken apart by `dat`, and data files of other shapes packed from its parts.
class Packer {
  public:
    Packer() {
        dir_ = workspace().root() / "parts";
        fs::create_directories(dir_);
        const fs::path source = dir_ / "built.dat";
        write_file(source, workspace().pristine());
        const ProcessResult list = run_dat({"-l", "-007", workspace().password(), source.string()});
        std::istringstream lines(list.out);
        std::string line;
        // Lines of "- TYPE - NAME - description"; unnamed objects are listed as 000_TYPE and so on.
        while (std::getline(lines, line)) {
            std::istringstream words(line);
            std::string dash1, type, dash2, name;
            if (!(words >> dash1 >> type >> dash2 >> name) || dash1 != "-" || dash2 != "-")
                continue;
            run_dat({"-007", workspace().password(), source.string(), "-x", name, "-o",
                     (dir_ / name).string()});
            parts_.push_back({type, extracted_file(name)});
        }
    }

    // The parts in their built order.
    const std::vector<PackedObject>& parts() const {
        return parts_;
    }
    bool ready() const {
        if (parts_.size() != 13)
            return false;
        for (const PackedObject& p : parts_)
            if (p.file.empty())
                return false;
        return true;
    }

    // Packs the objects, in this order, into a new encrypted data file.
    fs::path pack(const std::string& name, const std::vector<PackedObject>& objects) {
        const fs::path out = dir_ / (name + ".dat");
        for (const PackedObject& o : objects) {
            std::vector<std::string> args = {"-a", "-n0", "-s2"};
            if (o.type == "BMP") {
                args.push_back("-bpp");
                args.push_back("8");
            }
            for (const std::string& a : {std::string("-t"), o.type, std::string("-007"),
                                         workspace().password(), out.string(), o.file})
                args.push_back(a);
            run_dat(args);
        }
        return out;
    }

  private:
    ProcessResult run_dat(const std::vector<std::string>& args) const {
        std::vector<std::string> argv = {DAT_TOOL};
        argv.insert(argv.end(), args.begin(), args.end());
        return run_process(argv, dir_.string(), {}, 120);
    }

    // dat picks the extension by kind; a font comes out as a script (.txt) beside its picture.
    std::string extracted_file(const std::string& name) const {
        std::string found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string file = entry.path().filename().string();
            if (file.rfind(name + ".", 0) != 0)
                continue;
            if (found.empty() || entry.path().extension() == ".txt")
                found = file;
        }
        return found;
    }

    fs::path dir_;
    std::vector<PackedObject> parts_;
};

Packer& packer() {
    static Packer p;
    return p;
}

struct Shape {
    const char* name;
    std::vector<PackedObject> objects;
};

// Data files that pass their checksum but not the game's look at the objects.
std::vector<Shape> wrong_shapes(const std::vector<PackedObject>& parts) {
    auto with = [&parts](int index, const PackedObject& replacement) {
        std::vector<PackedObject> objects = parts;
        objects[static_cast<std::size_t>(index)] = replacement;
        return objects;
    };
    const PackedObject a_sample = parts[0];
    const PackedObject strip_as_bitmap = {"BMP", parts[2].file};
    const PackedObject palette_as_bitmap = {"BMP", parts[7].file};
    std::vector<Shape> shapes;
    shapes.push_back({"twelve objects", {parts.begin(), parts.end() - 1}});
    shapes.push_back({"one object", {parts[0]}});
    shapes.push_back({"a sample where the tune goes", with(6, a_sample)});
    shapes.push_back({"a picture where the palette goes", with(7, strip_as_bitmap)});
    shapes.push_back({"a picture where the font goes", with(9, strip_as_bitmap)});
    shapes.push_back({"a tune where a sample goes", with(12, parts[6])});
    shapes.push_back({"a sprite sheet of 640x105", with(1, strip_as_bitmap)});
    shapes.push_back({"a panic picture of 32x8", with(8, palette_as_bitmap)});
    shapes.push_back({"the objects in reverse order", {parts.rbegin(), parts.rend()}});
    shapes.push_back({"thirteen samples", std::vector<PackedObject>(13, a_sample)});
    return shapes;
}

class DamagedDataFile : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(workspace().ready())
            << "needs image1.dat and snoff.cfg (with its password) in " << SNOFF_BUILD_DIR;
    }
};

// ---- With the checksum in the setting: every damage is refused before the loader --------------

TEST_F(DamagedDataFile, PristineCopyStartsWithOrWithoutItsChecksum) {
    std::vector<DataCase> cases(2);
    cases[0].name = "pristine copy, checked";
    cases[0].data = workspace().pristine();
    cases[0].setting = checked_setting();
    cases[1].name = "pristine copy, unchecked";
    cases[1].data = workspace().pristine();
    cases[1].setting = unchecked_setting();
    const auto results = run_cases(cases, replay_one_pass());
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_TRUE(ran(results[i])) << cases[i].name << ": " << describe(results[i]);
}

TEST_F(DamagedDataFile, TruncatedCopiesAreRefused) {
    const auto cases = truncated_copies(checked_setting());
    expect_all_refused("truncated copies", cases, run_cases(cases, replay_one_pass()));
}

TEST_F(DamagedDataFile, CopiesWithOneByteChangedAreRefused) {
    const auto cases = flipped_copies(checked_setting());
    expect_all_refused("copies with one byte flipped", cases, run_cases(cases, replay_one_pass()));
}

TEST_F(DamagedDataFile, WrongPasswordsAreRefused) {
    const std::string right = workspace().password();
    std::string other_case = right;
    for (char& ch : other_case)
        ch = static_cast<char>(std::islower(static_cast<unsigned char>(ch)) ? std::toupper(ch)
                                                                            : std::tolower(ch));
    const std::vector<std::string> passwords = {"", "wrong", right.substr(0, right.size() - 1),
                                                right + "x", other_case};
    std::vector<DataCase> cases;
    for (const std::string& password : passwords) {
        DataCase c;
        c.name = "password \"" + password + "\"";
        c.data = workspace().pristine();
        c.setting = setting_text(password, workspace().pristine_sha256());
        cases.push_back(c);
        c.name += ", unchecked";
        c.setting = setting_text(password, "");
        cases.push_back(c);
    }
    expect_all_refused("wrong passwords", cases, run_cases(cases, replay_one_pass()));
}

TEST_F(DamagedDataFile, FilesOfTheWrongShapeAreRefused) {
    ASSERT_TRUE(packer().ready()) << "dat could not take the built data file apart";
    // The same parts packed in the built order must start, or the packing itself is at fault.
    DataCase control;
    control.name = "repacked as built";
    control.data_file_made_from = packer().pack("as-built", packer().parts());
    control.setting = setting_text(workspace().password(), sha256_of(control.data_file_made_from));
    const auto control_result = run_cases({control}, replay_one_pass());
    ASSERT_TRUE(ran(control_result[0])) << describe(control_result[0]);

    std::vector<DataCase> cases;
    int n = 0;
    for (const Shape& shape : wrong_shapes(packer().parts())) {
        DataCase c;
        c.name = shape.name;
        c.data_file_made_from = packer().pack("shape-" + std::to_string(n++), shape.objects);
        c.setting = setting_text(workspace().password(), sha256_of(c.data_file_made_from));
        cases.push_back(c);
        c.name += ", unchecked";
        c.setting = unchecked_setting();
        cases.push_back(c);
    }
    expect_all_refused("files of the wrong shape", cases, run_cases(cases, replay_one_pass()));
}

TEST_F(DamagedDataFile, MissingEmptyOrMisplacedFilesAreRefused) {
    const std::string password = workspace().password();
    const std::string empty_sha256 =
        "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855";
    std::vector<DataCase> cases;
    auto add = [&cases](const std::string& name, DataShape shape, const Bytes& data,
                        bool has_setting, const std::string& setting) {
        DataCase c;
        c.name = name;
        c.shape = shape;
        c.data = data;
        c.has_setting = has_setting;
        c.setting = setting;
        cases.push_back(c);
    };
    const Bytes& pristine = workspace().pristine();
    add("empty file, checked", DataShape::bytes, "", true, setting_text(password, empty_sha256));
    add("empty file, unchecked", DataShape::bytes, "", true, unchecked_setting());
    add("a directory in its place", DataShape::directory, "", true, checked_setting());
    add("a directory in its place, unchecked", DataShape::directory, "", true, unchecked_setting());
    add("no data file", DataShape::missing, "", true, checked_setting());
    add("no setting file", DataShape::bytes, pristine, false, "");
    add("no data file and no setting file", DataShape::missing, "", false, "");
    add("a setting with another checksum", DataShape::bytes, pristine, true,
        setting_text(password, std::string(64, '0')));
    add("a setting with a cut checksum", DataShape::bytes, pristine, true,
        setting_text(password, workspace().pristine_sha256().substr(0, 63)));
    add("a setting without its section", DataShape::bytes, pristine, true,
        "password = " + password + "\n");
    add("a setting of binary noise", DataShape::bytes, pristine, true, pristine.substr(0, 4096));
    add("a data file of text", DataShape::bytes, "[data]\npassword = x\n", true,
        unchecked_setting());
    expect_all_refused("missing, empty or misplaced files", cases,
                       run_cases(cases, replay_one_pass()));
}

// ---- Without the checksum: the damage reaches the library's loader -----------------------------

// How the library's loader alone takes a file: it may crash where the game must not.
std::string loader_verdict(const ProcessResult& r) {
    if (r.timed_out)
        return "hang";
    if (!r.exited)
        return "crash";
    if (r.exit_status == 3)
        return "null";
    if (r.exit_status == 0)
        return r.out.substr(0, r.out.find('\n'));
    return "status " + std::to_string(r.exit_status);
}

// Runs of neighbouring cases with the same verdict, as "first .. last (n)".
void report_loader(const char* what, const std::vector<DataCase>& cases) {
    const auto probes = run_cases(cases, {SNOFF_LOAD_PROBE, "image1.dat", workspace().password()},
                                  {}, run_timeout_seconds);
    std::map<std::string, std::vector<std::string>> runs;
    std::map<std::string, std::size_t> counts;
    for (std::size_t i = 0; i < cases.size();) {
        const std::string verdict = loader_verdict(probes[i]);
        std::size_t end = i + 1;
        while (end < cases.size() && loader_verdict(probes[end]) == verdict)
            ++end;
        std::string run = cases[i].name;
        if (end - i > 1)
            run += " .. " + cases[end - 1].name + " (" + std::to_string(end - i) + ")";
        runs[verdict].push_back(run);
        counts[verdict] += end - i;
        i = end;
    }
    std::printf("robustness: the library's loader alone on the %s:\n", what);
    for (const auto& [verdict, list] : runs) {
        std::printf("  %s, %zu files:", verdict.c_str(), counts[verdict]);
        for (std::size_t i = 0; i < list.size() && i < 8; ++i)
            std::printf("%s %s", i ? ";" : "", list[i].c_str());
        std::printf("%s\n", list.size() > 8 ? "; ..." : "");
    }
}

void expect_refused_or_run(const char* what, const std::vector<DataCase>& cases) {
    const auto results = run_cases(cases, replay_one_pass());
    int failures = 0;
    int refusals = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        refusals += refused(results[i]);
        if (refused(results[i]) || ran(results[i]))
            continue;
        ++failures;
        ADD_FAILURE() << cases[i].name << " (unchecked): " << describe(results[i]);
    }
    std::printf("robustness: unchecked %s: %zu tried, %d refused, %zu ran, %d failures\n", what,
                cases.size(), refusals,
                cases.size() - static_cast<std::size_t>(refusals) -
                    static_cast<std::size_t>(failures),
                failures);
    report_loader(what, cases);
}

TEST_F(DamagedDataFile, UncheckedTruncatedCopiesNeverCrashTheGame) {
    expect_refused_or_run("truncated copies", truncated_copies(unchecked_setting()));
}

TEST_F(DamagedDataFile, UncheckedCopiesWithOneByteChangedNeverCrashTheGame) {
    expect_refused_or_run("copies with one byte flipped", flipped_copies(unchecked_setting()));
}

// ---- The real game, in a window of a private X server -------------------------------------------

// The game in a window needs sound to start. On a machine without a sound card the library would
// find no digital driver for the software synthesiser that patches.dat brings, and stop at the
// sound message; a null ALSA device stands in for the card.
constexpr const char* null_sound_setting =
    "</usr/share/alsa/alsa.conf>\npcm.!default { type null }\n";

class RealGame : public DamagedDataFile {
  protected:
    static void SetUpTestSuite() {
        if (fs::exists(XVFB_PROGRAM))
            server_ = start_x_server(XVFB_PROGRAM);
        write_file(workspace().root() / "asound-null.conf", null_sound_setting);
    }
    static void TearDownTestSuite() {
        stop_x_server(server_);
    }
    void SetUp() override {
        DamagedDataFile::SetUp();
        if (server_.display.empty())
            GTEST_SKIP() << "no X server (Xvfb) to open the game's window on";
    }
    static std::vector<ProcessResult> run_game(const std::vector<DataCase>& cases) {
        const fs::path sound = workspace().root() / "asound-null.conf";
        // The player's remembered display choice stays out of the test.
        const fs::path config = workspace().root() / "config";
        return run_cases(cases, {SNOFF_GAME},
                         {"DISPLAY=" + server_.display, "ALSA_CONFIG_PATH=" + sound.string(),
                          "XDG_CONFIG_HOME=" + config.string()},
                         real_game_timeout_seconds);
    }
    static XServer server_;
};

XServer RealGame::server_;

TEST_F(RealGame, DamagedFilesAreRefusedInAWindow) {
    const Bytes& pristine = workspace().pristine();
    std::vector<DataCase> cases;
    for (const DataCase& c : truncated_copies(checked_setting()))
        if (c.offset == 1 || c.offset == 40 || c.offset == pristine.size() - 1)
            cases.push_back(c);
    const std::vector<DataCase> flips = flipped_copies(checked_setting());
    for (const DataCase& c : {flips[0], flips[33], flips[flips.size() / 2]})
        cases.push_back(c);
    DataCase c;
    c.name = "wrong password";
    c.data = pristine;
    c.setting = setting_text("wrong", workspace().pristine_sha256());
    cases.push_back(c);
    c.name = "no setting file";
    c.has_setting = false;
    cases.push_back(c);
    c.name = "no data file";
    c.shape = DataShape::missing;
    c.has_setting = true;
    c.setting = checked_setting();
    cases.push_back(c);
    c.name = "a directory in its place";
    c.shape = DataShape::directory;
    cases.push_back(c);
    expect_all_refused("damaged files in the real game", cases, run_game(cases));
}

// A user's own data file, damaged where the library's loader crashes or gives up: the game's
// trial load must turn that into the message, in a window as much as headless.
TEST_F(RealGame, UncheckedDamageIsRefusedInAWindow) {
    std::vector<DataCase> candidates;
    for (const DataCase& c : truncated_copies(unchecked_setting())) {
        const std::size_t n = c.offset;
        if (n == 20 || n == 40 || n == 63 || (n > 100000 && n < 110000) ||
            (n > 500000 && n < 510000))
            candidates.push_back(c);
    }
    const auto probes =
        run_cases(candidates, {SNOFF_LOAD_PROBE, "image1.dat", workspace().password()});
    std::vector<DataCase> cases;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const std::string verdict = loader_verdict(probes[i]);
        if (verdict == "crash" || verdict == "null")
            cases.push_back(candidates[i]);
    }
    ASSERT_FALSE(cases.empty()) << "the library's loader took every candidate";
    expect_all_refused("unchecked damage in the real game", cases, run_game(cases));
}

} // namespace
