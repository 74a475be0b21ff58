// Replays as regression cases: each tests/replays/<case>.script is run through snoff-replay in a
// fresh process, and every line of <case>.expect names a pass and the trace fields it must show.
// The first line of the .expect file may give the run's options: "# args: --passes 300 ...".
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Fields = std::map<std::string, std::string>;

Fields parse_fields(const std::string& line) {
    Fields fields;
    std::istringstream in(line);
    std::string word;
    while (in >> word) {
        const std::size_t eq = word.find('=');
        if (eq != std::string::npos)
            fields[word.substr(0, eq)] = word.substr(eq + 1);
    }
    return fields;
}

std::string run_and_capture(const std::string& command, int& status) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        status = -1;
        return output;
    }
    char buffer[4096];
    std::size_t got = 0;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, got);
    status = pclose(pipe);
    return output;
}

std::vector<std::string> replay_cases() {
    std::vector<std::string> cases;
    for (const auto& entry : fs::directory_iterator(SNOFF_REPLAY_CASES))
        if (entry.path().extension() == ".script")
            cases.push_back(entry.path().stem().string());
    std::sort(cases.begin(), cases.end());
    return cases;
}

class ReplayCase : public testing::TestWithParam<std::string> {};

TEST_P(ReplayCase, TraceMatchesExpectations) {
    const fs::path dir = SNOFF_REPLAY_CASES;
    const fs::path script = dir / (GetParam() + ".script");
    std::ifstream expect_file(dir / (GetParam() + ".expect"));
    ASSERT_TRUE(expect_file) << "missing " << GetParam() << ".expect";

    std::string args;
    std::vector<std::string> expectations;
    std::string line;
    while (std::getline(expect_file, line)) {
        if (line.rfind("# args:", 0) == 0)
            args = line.substr(7);
        else if (!line.empty() && line[0] != '#')
            expectations.push_back(line);
    }

    int status = 0;
    const std::string output = run_and_capture(
        std::string(SNOFF_REPLAY) + " --script " + script.string() + " " + args, status);
    ASSERT_EQ(status, 0) << output;

    std::map<std::string, Fields> trace_by_pass;
    std::istringstream lines(output);
    while (std::getline(lines, line)) {
        Fields fields = parse_fields(line);
        trace_by_pass[fields["pass"]] = fields;
    }
    for (const std::string& expectation : expectations) {
        const Fields wanted = parse_fields(expectation);
        const auto pass = wanted.find("pass");
        ASSERT_NE(pass, wanted.end()) << "expectation without pass: " << expectation;
        const auto traced = trace_by_pass.find(pass->second);
        ASSERT_NE(traced, trace_by_pass.end()) << "no trace line for pass " << pass->second;
        for (const auto& [name, value] : wanted) {
            const auto got = traced->second.find(name);
            ASSERT_NE(got, traced->second.end()) << "trace has no field " << name;
            EXPECT_EQ(got->second, value) << "pass " << pass->second << ", field " << name;
        }
    }
}

// A recording written by the real game, cut after any of its lines (a crash or a kill leaves
// every whole line written so far), is still a script that replays the passes it holds exactly as
// the whole recording does.
TEST(Recording, CutAfterAnyLineStillReplaysThePassesItHolds) {
    const fs::path whole = fs::path(SNOFF_REPLAY_CASES) / "recorded_real_game.script";
    std::ifstream in(whole);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_GT(lines.size(), 20u);
    const auto pass_of = [](const std::string& line) {
        return line.empty() || line[0] == '#' ? 0 : std::stol(line);
    };
    const long last = pass_of(lines.back());

    int status = 0;
    std::istringstream full(run_and_capture(std::string(SNOFF_REPLAY) + " --script " +
                                                whole.string() + " --passes " +
                                                std::to_string(last) + " --trace-every 1",
                                            status));
    ASSERT_EQ(status, 0);
    std::vector<std::string> traced{""};
    for (std::string line; std::getline(full, line);)
        traced.push_back(line);
    ASSERT_EQ(traced.size(), static_cast<std::size_t>(last) + 1);

    const fs::path cut = fs::temp_directory_path() / ("snoff-cut-" + std::to_string(getpid()));
    for (std::size_t kept = 0; kept <= lines.size(); ++kept) {
        std::ofstream out(cut, std::ios::trunc);
        long until = 1; // a recording cut before its first pass still runs one
        for (std::size_t i = 0; i < kept; ++i) {
            out << lines[i] << "\n";
            until = std::max(until, pass_of(lines[i]));
        }
        out.close();
        const std::string output =
            run_and_capture(std::string(SNOFF_REPLAY) + " --script " + cut.string() + " --passes " +
                                std::to_string(until),
                            status);
        EXPECT_EQ(status, 0) << "cut after line " << kept;
        // Past the comment lines, the passes are the recording's own.
        if (kept > 3) {
            EXPECT_EQ(output, traced[static_cast<std::size_t>(until)] + "\n")
                << "cut after line " << kept;
        }
    }
    fs::remove(cut);
}

// A recording brings its own timer ticks: a pass rate on top of them is bad usage.
TEST(Recording, APassRateDoesNotGoWithARecording) {
    const fs::path recording = fs::path(SNOFF_REPLAY_CASES) / "recorded_real_game.script";
    int status = 0;
    run_and_capture(std::string(SNOFF_REPLAY) + " --script " + recording.string() +
                        " --passes 10 --pass-rate 250 2>&1",
                    status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << status;
}

INSTANTIATE_TEST_SUITE_P(Replays, ReplayCase, testing::ValuesIn(replay_cases()),
                         [](const testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
