// The replay tool given what it cannot read or cannot write to: it must say so at once, with the
// contract's status (2 for what it is given, before any pass; 1 for output it cannot write),
// echo nothing raw to the terminal and leave no half-written frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "tests/robustness/data_cases.h"

namespace fs = std::filesystem;

namespace {

constexpr double answer_seconds = 5.0;

struct ToolCase {
    const char* name;
    std::string command; // run by /bin/sh -c in the build directory; R is the replay tool
    int status;
    const char* error; // on stderr
    bool no_trace;     // nothing on stdout: no pass ran
};

// The files the cases are given, in a folder of their own.
class ReplayTool : public DamagedDataFile {
  protected:
    void SetUp() override {
        DamagedDataFile::SetUp();
        dir_ = workspace().root() / "replay-tool";
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "a-folder");
        fs::create_directories(dir_ / "frames");
        mkfifo((dir_ / "a-fifo").c_str(), 0600);
        write_file(dir_ / "too-big.script", "1 keys=SPACE\n");
        fs::resize_file(dir_ / "too-big.script", (64u << 20) + 1);
        write_file(dir_ / "escapes.script", "1 keys=\x1b[31mRED\a\n");
        write_file(dir_ / "long.script", "1 keys=" + std::string(10 << 20, 'A') + "\n");
        write_file(dir_ / "good.script", "1 keys=SPACE\n20 keys=-\n");
        write_file(dir_ / "doubled.script",
                   "1 keys=SPACE\n# a comment\n5 keys=- mouse_b=1 keys=LEFT\n");
    }
    std::string path(const char* name) const {
        return (dir_ / name).string();
    }
    fs::path dir_;
};

TEST_F(ReplayTool, RefusesWhatItCannotReadAndFailsWhatItCannotWrite) {
    const std::string r = std::string("'") + SNOFF_REPLAY + "'";
    const ToolCase cases[] = {
        {"a folder as script", r + " --script " + path("a-folder"), 2,
         ":0: cannot read the script: not a regular file", true},
        {"/dev/zero as script", r + " --script /dev/zero", 2,
         "/dev/zero:0: cannot read the script: not a regular file", true},
        {"a FIFO as script", r + " --script " + path("a-fifo"), 2,
         ":0: cannot read the script: not a regular file", true},
        {"a script past 64 MiB", r + " --script " + path("too-big.script"), 2,
         ":0: cannot read the script: larger than 67108864 bytes", true},
        {"control bytes in a field", r + " --script " + path("escapes.script"), 2,
         ":1: malformed field 'keys=\\x1b[31mRED\\x07'", true},
        {"a field given twice on a line", r + " --script " + path("doubled.script"), 2,
         "doubled.script:3: the field 'keys' is given twice", true},
        {"a field of 10 MB", r + " --script " + path("long.script"), 2,
         ":1: malformed field 'keys=AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA...'", true},
        {"a frames folder that is not there", r + " --frames " + path("none"), 2,
         "none: not a directory", true},
        {"a frames folder that takes no files", r + " --frames /proc", 2,
         "--frames /proc: cannot write into it", true},
        {"the trace to a full disk", r + " --passes 3 --trace-every 1 > /dev/full", 1,
         "cannot write the trace: No space left on device", true},
        {"the trace to a closed standard output", r + " --passes 3 >&-", 1,
         "cannot write the trace: standard output is closed", true},
        // 512-byte blocks: the first frame does not fit.
        {"frames past the file size limit",
         "ulimit -f 1; trap '' XFSZ; exec " + r + " --passes 40 --frames " + path("frames"), 1,
         "cannot write frames into", false},
    };
    for (const ToolCase& c : cases) {
        const ProcessResult result =
            run_process({"/bin/sh", "-c", c.command}, SNOFF_BUILD_DIR, {}, 60);
        EXPECT_TRUE(result.exited && result.exit_status == c.status)
            << c.name << ": " << describe(result);
        EXPECT_NE(result.err.find(c.error), std::string::npos) << c.name << ": " << result.err;
        EXPECT_LT(result.err.size(), 400u) << c.name;
        for (char byte : result.err) {
            ASSERT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7f)) << c.name << ": raw byte";
        }
        if (c.no_trace) {
            EXPECT_EQ(result.out, "") << c.name;
        }
        EXPECT_LT(result.seconds, answer_seconds) << c.name;
        std::printf("robustness: replay tool, %s: status %d in %.3f s\n", c.name,
                    result.exit_status, result.seconds);
    }
    EXPECT_TRUE(fs::is_empty(dir_ / "frames")) << "a half-written frame was left";
}

TEST_F(ReplayTool, WritesFramesAndTraceWhenItCan) {
    const ProcessResult result = run_process({SNOFF_REPLAY, "--script", path("good.script"),
                                              "--passes", "40", "--frames", path("frames")},
                                             SNOFF_BUILD_DIR, {}, 60);
    ASSERT_TRUE(result.exited && result.exit_status == 0) << describe(result);
    EXPECT_EQ(result.out.rfind("pass=40 ", 0), 0u);
    // Drawn passes: the 15th and the 31st.
    EXPECT_TRUE(fs::file_size(dir_ / "frames" / "pass-0000015.png") > 1000);
    EXPECT_TRUE(fs::file_size(dir_ / "frames" / "pass-0000031.png") > 1000);
}

} // namespace
