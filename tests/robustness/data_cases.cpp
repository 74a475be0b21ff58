// The shared part of the tests of hostile data files and settings (see data_cases.h).
#include "tests/robustness/data_cases.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The game takes data files up to 16 MiB.
constexpr std::uintmax_t data_file_limit = 16u << 20;

// The game in a window needs sound to start. On a machine without a sound card the library would
// find no digital driver for the software synthesiser that patches.dat brings, and stop at the
// sound message; a null ALSA device stands in for the card.
constexpr const char* null_sound_setting =
    "</usr/share/alsa/alsa.conf>\npcm.!default { type null }\n";

// The password the build wrote into the setting beside the data file.
std::string built_password() {
    std::istringstream setting(read_file(fs::path(SNOFF_BUILD_DIR) / "snoff.cfg"));
    std::string line;
    while (std::getline(setting, line)) {
        // Splits at the first equals sign, so a password that itself contains one is kept whole.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        std::string name = line.substr(0, eq);
        // Only spaces are dropped, anywhere in the name, so "password = x" gives the name
        // "password". A section line such as "[data]" has no equals sign and was passed over
        // above.
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        if (name != "password")
            continue;
        std::string value = line.substr(eq + 1);
        // For a blank value the search gives npos and this erases everything; the next line then
        // gets npos + 1, which is 0, and leaves the string empty. That line also drops the
        // carriage return of a CRLF file.
        value.erase(0, value.find_first_not_of(" \t"));
        value.erase(value.find_last_not_of(" \t\r") + 1);
        return value;
    }
    return "";
}

// A line of the game's own on stderr when it refuses: why (naming the file), then the refusal.
bool is_own_refusal_line(const std::string& line) {
    // rfind with position 0 tests for a prefix. The refusal must match the whole line, while the
    // other kinds may go on with any text.
    return line.empty() || line == "Je ne peux pas lire le fichier dat !" ||
           line.rfind("image1.dat: ", 0) == 0 || line.rfind("snoff.cfg:", 0) == 0 ||
           line.rfind("ALSA lib", 0) == 0;
}

} // namespace

// A file that can't be opened gives an empty string, the same as an empty file; Workspace::ready()
// relies on this to notice a missing data file.
Bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Truncates and rewrites the file in place, so writing to a hard link would change every other
// name of that file too.
void write_file(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string sha256_of(const fs::path& file) {
    const ProcessResult r = run_process({"/usr/bin/sha256sum", file.string()}, "/", {}, 60);
    // sha256sum prints 64 hex digits before the file name. An empty result stands for a failed
    // run, and setting_text would then leave the checksum line out.
    return r.exited && r.exit_status == 0 ? r.out.substr(0, 64) : "";
}

std::string setting_text(const std::string& password, const std::string& sha256) {
    std::string text = "[data]\npassword = " + password + "\n";
    if (!sha256.empty())
        text += "sha256 = " + sha256 + "\n";
    return text;
}

Workspace::Workspace() {
    // mkdtemp writes the chosen name over the X's, so this must be a writable array. If it fails,
    // root_ stays empty, which ready() and the destructor both check.
    char pattern[] = "/tmp/snoff-robustness-XXXXXX";
    if (mkdtemp(pattern))
        root_ = pattern;
    pristine_ = read_file(fs::path(SNOFF_BUILD_DIR) / "image1.dat");
    password_ = built_password();
    pristine_sha256_ = sha256_of(fs::path(SNOFF_BUILD_DIR) / "image1.dat");
    if (!root_.empty())
        write_file(pristine_copy(), pristine_);
}

fs::path Workspace::pristine_copy() const {
    return root_ / "pristine.dat";
}

Workspace::~Workspace() {
    // With an error code, a folder that can't be deleted doesn't throw out of the destructor.
    std::error_code ignored;
    if (!root_.empty())
        fs::remove_all(root_, ignored);
}

bool Workspace::ready() const {
    return !root_.empty() && !pristine_.empty() && !password_.empty() &&
           pristine_sha256_.size() == 64;
}

// Built on first use, once even if several threads ask together, and destroyed at normal process
// exit, so all tests share one folder and one copy of the built file.
Workspace& workspace() {
    static Workspace w;
    return w;
}

std::string checked_setting() {
    return setting_text(workspace().password(), workspace().pristine_sha256());
}

std::string unchecked_setting() {
    return setting_text(workspace().password(), "");
}

// Expects a fresh directory: making the link, directory or symlink fails where image1.dat already
// stands. For a flipped case the offset must be below the size of the built file; for a truncated
// one, a larger offset just keeps the whole file.
void lay_out(const DataCase& c, const fs::path& dir) {
    fs::create_directories(dir);
    const fs::path data = dir / "image1.dat";
    switch (c.shape) {
    case DataShape::bytes:
        if (!c.data_file_made_from.empty()) {
            // A link, not a copy: a thousand cases of one file cost no disk.
            std::error_code linked;
            // Hard links work only within one file system, so a source elsewhere falls back to a
            // real copy.
            fs::create_hard_link(c.data_file_made_from, data, linked);
            if (linked)
                fs::copy_file(c.data_file_made_from, data);
        } else
            write_file(data, c.data);
        break;
    case DataShape::truncated:
        write_file(data, workspace().pristine().substr(0, c.offset));
        break;
    case DataShape::flipped: {
        Bytes bytes = workspace().pristine();
        // Inverts all eight bits, 0x00 to 0xFF or 0x41 to 0xBE, so the byte is sure to differ from
        // the built one.
        bytes[c.offset] = static_cast<char>(~bytes[c.offset]);
        write_file(data, bytes);
        break;
    }
    case DataShape::directory:
        fs::create_directory(data);
        break;
    case DataShape::fifo:
        mkfifo(data.c_str(), 0600);
        break;
    case DataShape::zero_device:
        fs::create_symlink("/dev/zero", data);
        break;
    case DataShape::oversized:
        // The built file at the front, then a hole: no disk is used for the rest.
        write_file(data, workspace().pristine());
        // 16 << 20 is 16777216, so the file becomes 16777217 bytes, the smallest size over the
        // limit.
        fs::resize_file(data, data_file_limit + 1);
        break;
    case DataShape::missing:
        break;
    }
    // An empty setting still writes an empty snoff.cfg; only has_setting = false leaves the file
    // out.
    if (c.has_setting)
        write_file(dir / "snoff.cfg", c.setting);
}

std::vector<ProcessResult> run_cases(const std::vector<DataCase>& cases,
                                     const std::vector<std::string>& argv,
                                     const std::vector<std::string>& env, int timeout_seconds,
                                     double terminate_after_seconds) {
    // Sized before the threads start, so each worker writes only its own elements without a lock,
    // and results[i] belongs to cases[i] whatever order the runs finish in.
    std::vector<ProcessResult> results(cases.size());
    std::atomic<std::size_t> next{0};
    auto worker = [&] {
        // The atomic increment hands each index to one worker. With 3 cases and 2 workers, indexes
        // 0 to 2 are run, and each worker stops on drawing 3 or more.
        for (std::size_t i = next++; i < cases.size(); i = next++) {
            const fs::path dir = workspace().root() / ("case-" + std::to_string(i));
            lay_out(cases[i], dir);
            results[i] =
                run_process(argv, dir.string(), env, timeout_seconds, terminate_after_seconds);
            std::error_code ignored;
            fs::remove_all(dir, ignored);
        }
    };
    // hardware_concurrency may return 0 when the count is unknown; the minimum of two covers that
    // as well.
    const unsigned workers = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < workers; ++t)
        threads.emplace_back(worker);
    // The workers use this function's locals by reference, so all must be joined before it
    // returns.
    for (std::thread& t : threads)
        t.join();
    return results;
}

std::vector<std::string> replay_one_pass() {
    return {SNOFF_REPLAY, "--passes", "1"};
}

bool refused(const ProcessResult& r) {
    // Standard output must be exactly the refusal with both its newlines; standard error need only
    // contain it, since other permitted lines may surround it.
    if (!r.exited || r.exit_status != 1 || r.out != refusal)
        return false;
    if (r.err.find(std::string(refusal)) == std::string::npos)
        return false;
    std::istringstream err(r.err);
    std::string line;
    while (std::getline(err, line))
        if (!is_own_refusal_line(line))
            return false;
    return true;
}

bool ran(const ProcessResult& r) {
    return r.exited && r.exit_status == 0 && r.out.rfind("pass=1 ", 0) == 0;
}

double longest(const std::vector<ProcessResult>& results) {
    double most = 0;
    for (const ProcessResult& r : results)
        most = std::max(most, r.seconds);
    return most;
}

void expect_all_refused(const char* what, const std::vector<DataCase>& cases,
                        const std::vector<ProcessResult>& results) {
    int failures = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (refused(results[i]))
            continue;
        ++failures;
        // A non-fatal failure, so the remaining cases are still checked and the summary is
        // printed. results must come from the same list of cases, as the two are matched by index.
        ADD_FAILURE() << cases[i].name << ": " << describe(results[i]);
    }
    std::printf("robustness: %s: %zu tried, %d failures, longest run %.2f s\n", what, cases.size(),
                failures, longest(results));
}

void DamagedDataFile::SetUp() {
    ASSERT_TRUE(workspace().ready())
        << "needs image1.dat and snoff.cfg (with its password) in " << SNOFF_BUILD_DIR;
}

// Runs once for the suite, so its tests share one X server. Without the Xvfb program server_ keeps
// its initial state, and SetUp skips each test whose display name is empty.
void RealGame::SetUpTestSuite() {
    if (fs::exists(XVFB_PROGRAM))
        server_ = start_x_server(XVFB_PROGRAM);
    write_file(workspace().root() / "asound-null.conf", null_sound_setting);
}

void RealGame::TearDownTestSuite() {
    stop_x_server(server_);
}

void RealGame::SetUp() {
    DamagedDataFile::SetUp();
    if (server_.display.empty())
        GTEST_SKIP() << "no X server (Xvfb) to open the game's window on";
}

// The cases run side by side on the one display and share the sound setting and the configuration
// folder; only the working directory is separate for each.
std::vector<ProcessResult> RealGame::run_game(const std::vector<DataCase>& cases,
                                              double terminate_after_seconds) {
    const fs::path sound = workspace().root() / "asound-null.conf";
    // The player's remembered display choice stays out of the test.
    const fs::path config = workspace().root() / "config";
    return run_cases(cases, {SNOFF_GAME},
                     {"DISPLAY=" + server_.display, "ALSA_CONFIG_PATH=" + sound.string(),
                      "XDG_CONFIG_HOME=" + config.string()},
                     real_game_timeout_seconds, terminate_after_seconds);
}
