// A recording as long as the game takes (60 MiB of one-field lines), played by the replay tool and
// by the real game: it is read as a stream, so it must cost no more memory than a short one, and a
// malformed line at its end must still be found before the first pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/robustness/data_cases.h"

namespace fs = std::filesystem;

namespace {

// What a line costs in memory is a few bytes; read whole, 60 MiB of lines cost hundreds of MiB.
// Anything within this of a short recording's run is a stream.
constexpr long memory_margin_kib = 8 << 10;

constexpr std::uintmax_t long_size = 60u << 20;

// Lines "N ticks=0", one a pass, up to `size` bytes (a short one is the long one's start); `tail`
// ends it.
void write_recording(const fs::path& path, std::uintmax_t size, const std::string& tail = "") {
    std::ofstream out(path, std::ios::binary);
    out << "# snoff recording, long\n";
    std::uintmax_t written = 0;
    for (long line = 0; written < size; ++line) {
        const std::string text = std::to_string(1 + line) + " ticks=0\n";
        out << text;
        written += text.size();
    }
    out << tail;
}

class LongRecording : public RealGame {
  protected:
    void SetUp() override {
        DamagedDataFile::SetUp();
        dir_ = workspace().root() / "long-recording";
        fs::create_directories(dir_);
        write_recording(dir_ / "long.rec", long_size);
        write_recording(dir_ / "short.rec", 40000);
        write_recording(dir_ / "long-bad-end.rec", long_size, "9999999 ticks=0 ticks=1\n");
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(dir_, ignored);
    }
    std::string path(const char* name) const {
        return (dir_ / name).string();
    }
    fs::path dir_;
};

TEST_F(LongRecording, TheReplayToolReadsItInTheMemoryOfAShortOne) {
    const auto replay = [&](const char* name) {
        return run_process({SNOFF_REPLAY, "--script", path(name), "--passes", "300"},
                           SNOFF_BUILD_DIR, {}, 120);
    };
    const ProcessResult short_run = replay("short.rec");
    const ProcessResult long_run = replay("long.rec");
    ASSERT_TRUE(short_run.exited && short_run.exit_status == 0) << describe(short_run);
    ASSERT_TRUE(long_run.exited && long_run.exit_status == 0) << describe(long_run);
    EXPECT_EQ(long_run.out, short_run.out) << "the same first 300 passes";
    EXPECT_LT(long_run.max_rss_kib, short_run.max_rss_kib + memory_margin_kib)
        << "short " << short_run.max_rss_kib << " KiB, long " << long_run.max_rss_kib << " KiB";
    std::printf("robustness: replay tool, 60 MiB recording: %.2f s, %ld KiB (short: %ld KiB)\n",
                long_run.seconds, long_run.max_rss_kib, short_run.max_rss_kib);

    // A fault in its last line is found before the first pass.
    const ProcessResult bad = replay("long-bad-end.rec");
    EXPECT_TRUE(bad.exited && bad.exit_status == 2) << describe(bad);
    EXPECT_NE(bad.err.find("the field 'ticks' is given twice"), std::string::npos) << bad.err;
    EXPECT_EQ(bad.out, "");
}

TEST_F(LongRecording, TheGamePlaysItBackInTheMemoryOfAShortOne) {
    // Asked to end after a moment, as a player would with Esc.
    const auto play = [&](const char* name) {
        const fs::path sound = workspace().root() / "asound-null.conf";
        const fs::path config = workspace().root() / "config";
        return run_process({SNOFF_GAME, "--playback", path(name)}, SNOFF_BUILD_DIR,
                           {"DISPLAY=" + server_.display, "ALSA_CONFIG_PATH=" + sound.string(),
                            "XDG_CONFIG_HOME=" + config.string()},
                           120, 4.0);
    };
    const ProcessResult short_run = play("short.rec");
    const ProcessResult long_run = play("long.rec");
    ASSERT_TRUE(short_run.exited && short_run.exit_status == 143) << describe(short_run);
    ASSERT_TRUE(long_run.exited && long_run.exit_status == 143) << describe(long_run);
    EXPECT_LT(long_run.max_rss_kib, short_run.max_rss_kib + memory_margin_kib)
        << "short " << short_run.max_rss_kib << " KiB, long " << long_run.max_rss_kib << " KiB";
    std::printf("robustness: game, 60 MiB recording: %ld KiB (short: %ld KiB)\n",
                long_run.max_rss_kib, short_run.max_rss_kib);

    const ProcessResult bad = play("long-bad-end.rec");
    EXPECT_TRUE(bad.exited && bad.exit_status == 1) << describe(bad);
    EXPECT_NE(bad.err.find("long-bad-end.rec:"), std::string::npos) << bad.err;
    EXPECT_NE(bad.err.find("the field 'ticks' is given twice"), std::string::npos) << bad.err;
}

} // namespace
