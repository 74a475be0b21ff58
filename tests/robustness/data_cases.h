// What the tests of hostile data files and settings share: the built data file and its setting,
// a directory laid out per case with what stands where image1.dat and snoff.cfg belong, the
// game's start-up run there (the replay tool, or the real game in a private X server), and what
// counts as an orderly refusal.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/robustness/process.h"

using Bytes = std::string;

inline constexpr const char* refusal = "Je ne peux pas lire le fichier dat !\n\n";
// The game gives its trial load 20 seconds; a run still going well after that has hung.
inline constexpr int run_timeout_seconds = 60;
// The real game has no more to do before its data file than the replay tool, plus its window.
inline constexpr int real_game_timeout_seconds = 30;

Bytes read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const Bytes& bytes);
// The checksum by the system's own tool, not by the game's code.
std::string sha256_of(const std::filesystem::path& file);
// A setting as the build writes it; no sha256 line when sha256 is empty.
std::string setting_text(const std::string& password, const std::string& sha256);

// A temporary folder for the cases, and the built data file with its password and checksum.
class Workspace {
  public:
    Workspace();
    ~Workspace();
    const std::filesystem::path& root() const {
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
    // A copy of the built data file in the workspace, for cases to link to.
    std::filesystem::path pristine_copy() const;
    bool ready() const;

  private:
    std::filesystem::path root_;
    Bytes pristine_;
    std::string password_;
    std::string pristine_sha256_;
};

Workspace& workspace();

// The setting of the built data file, with and without its checksum.
std::string checked_setting();
std::string unchecked_setting();

// What stands where image1.dat belongs. Damaged copies are made from the built file only when
// their directory is laid out, so that hundreds of cases do not sit in memory at once.
enum class DataShape {
    bytes,
    truncated,
    flipped,
    missing,
    directory,
    fifo,        // a named pipe nobody writes to
    zero_device, // a link to /dev/zero, which never ends
    oversized,   // a regular file (sparse) one byte past the game's 16 MiB bound
};

struct DataCase {
    std::string name;
    DataShape shape = DataShape::bytes;
    Bytes data;                                // image1.dat, for DataShape::bytes
    std::size_t offset = 0;                    // length kept, or the byte flipped
    bool has_setting = true;                   // snoff.cfg beside it
    std::string setting;                       // its text
    std::filesystem::path data_file_made_from; // instead of data: a file made elsewhere
};

void lay_out(const DataCase& c, const std::filesystem::path& dir);

// Lays each case out in its own directory, runs the program there, and cleans up; two at a time
// on a machine of two cores.
std::vector<ProcessResult> run_cases(const std::vector<DataCase>& cases,
                                     const std::vector<std::string>& argv,
                                     const std::vector<std::string>& env = {},
                                     int timeout_seconds = run_timeout_seconds,
                                     double terminate_after_seconds = 0);

std::vector<std::string> replay_one_pass();

// Refused in order: status 1, the refusal on stdout and on stderr, and on stderr nothing but the
// game's own lines (a line saying why, the refusal) and the sound library's noise; no crash
// report, no allocator complaint.
bool refused(const ProcessResult& r);
// The game got past the data file and ran its pass.
bool ran(const ProcessResult& r);

// Expects every case refused; prints how many were tried and the longest run.
void expect_all_refused(const char* what, const std::vector<DataCase>& cases,
                        const std::vector<ProcessResult>& results);

// The longest run of a set, in seconds.
double longest(const std::vector<ProcessResult>& results);

class DamagedDataFile : public testing::Test {
  protected:
    void SetUp() override;
};

// The real game in a window of a private X server, its sound going to ALSA's null device.
class RealGame : public DamagedDataFile {
  protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    // terminate_after_seconds: a game still running then is sent SIGTERM (a game that started).
    static std::vector<ProcessResult> run_game(const std::vector<DataCase>& cases,
                                               double terminate_after_seconds = 0);
    inline static XServer server_;
};
