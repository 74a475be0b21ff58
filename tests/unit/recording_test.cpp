// Recording and playing back: the pass's input snapshot, the recorder's lines, the script player
// and the files the game writes.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "game_fixture.h"
#include "shell/recording.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The recording's lines without its comments.
std::string body(const std::string& text) {
    std::istringstream in(text);
    std::string kept;
    for (std::string line; std::getline(in, line);)
        if (line.empty() || line[0] != '#')
            kept += line + "\n";
    return kept;
}

PassInput input(std::int32_t x, std::int32_t b = 0, std::uint32_t keys = 0, std::uint32_t joy = 0) {
    PassInput in;
    in.mouse_x = x;
    in.mouse_b = b;
    in.keys = keys;
    in.joy = joy;
    return in;
}

class InputSnapshot : public GameTest {};

TEST_F(InputSnapshot, EveryStepOfAPassReadsTheInputTakenAtItsStart) {
    release_all_input();
    mouse_x = last_mouse_x = game_pointer_x = 320;
    player_x = 300;
    key[KEY_SPACE] = 1;
    take_pass_input();
    // The library's thread changes the devices in the middle of the pass.
    key[KEY_SPACE] = 0;
    key[KEY_RIGHT] = 1;
    mouse_x = 50;
    read_input();
    EXPECT_EQ(fire_held, 1);
    EXPECT_EQ(player_x, 300) << "neither the key nor the pointer moved in this pass's input";
    release_all_input();
    take_pass_input();
}

TEST(Recorder, WritesAPassOnlyWhenItsInputChangedOrTheTimerTicked) {
    TempDir dir("snoff-rec");
    const std::string path = dir.file("game.rec");
    std::string error;
    {
        Recorder recorder;
        ASSERT_TRUE(recorder.open(path, false, error)) << error;
        // pass, input, pointer where the game left it, ticks, last
        recorder.record_pass(1, input(320), 320, 0, false);
        recorder.record_pass(2, input(320), 320, 0, false);
        recorder.record_pass(3, input(320, 1), 320, 0, false);
        recorder.record_pass(4, input(320, 1, input_key_right), 322, 0, false);
        // The game put the pointer at 322: finding it there is no move of the player's.
        recorder.record_pass(5, input(322, 1, input_key_right), 324, 1, false);
        recorder.record_pass(6, input(100, 0, 0, input_joy_left | input_joy_fire), 98, 2, false);
        recorder.record_pass(7, input(98, 0, 0, input_joy_left | input_joy_fire), 96, 0, false);
        recorder.record_pass(8, input(96, 0, input_key_esc | input_key_f1), 96, 0, false);
        recorder.record_pass(9, input(96, 0, input_key_esc | input_key_f1), 96, 0, true);
        ASSERT_TRUE(recorder.close(error)) << error;
    }
    const std::string text = read_all(path);
    EXPECT_EQ(text.rfind("# snoff ", 0), 0u) << "the first line names the game and its version";
    EXPECT_EQ(body(text), "1 ticks=0\n"
                          "3 mouse_b=1\n"
                          "4 keys=RIGHT\n"
                          "5 ticks=1\n"
                          "6 mouse_x=100 mouse_b=0 keys=- joy=LEFT,FIRE ticks=2\n"
                          "8 keys=ESC,F1 joy=-\n"
                          "9 ticks=0\n");
}

TEST(ScriptPlayer, HoldsWhatTheLinesSayAndAddsTheTicksOfAPass) {
    Script script;
    std::string error;
    ASSERT_TRUE(parse_script("2 mouse_x=100 keys=LEFT ticks=1\n"
                             "2 ticks=2 mouse_b=1\n"
                             "4 keys=- joy=FIRE\n",
                             "s", script, error))
        << error;
    EXPECT_TRUE(script.recording);
    ScriptPlayer player(script);
    EXPECT_EQ(player.last_pass(), 4);

    PassInput in = player.input_for(1, 320);
    EXPECT_EQ(in.mouse_x, 320);
    EXPECT_EQ(player.ticks_after(), 0);
    in = player.input_for(2, 320);
    EXPECT_EQ(in.mouse_x, 100);
    EXPECT_EQ(in.keys, input_key_left);
    EXPECT_EQ(in.mouse_b, 1);
    EXPECT_EQ(player.ticks_after(), 3) << "the ticks of two lines of one pass add up";
    in = player.input_for(3, 98);
    EXPECT_EQ(in.mouse_x, 98) << "the pointer stays where the game put it";
    EXPECT_EQ(in.keys, input_key_left);
    EXPECT_EQ(player.ticks_after(), 0) << "ticks are an event, not held";
    in = player.input_for(4, 96);
    EXPECT_EQ(in.keys, 0u);
    EXPECT_EQ(in.joy, input_joy_fire);
    EXPECT_EQ(in.mouse_b, 1);
}

TEST(Script, TicksAreACountOfZeroOrMoreAndMakeARecording) {
    struct Case {
        const char* text;
        bool good, recording;
    };
    const Case cases[] = {
        {"5 keys=SPACE\n", true, false}, {"5 ticks=0\n", true, true},
        {"5 ticks=3\n", true, true},     {"5 ticks=2147483647\n", true, true},
        {"5 ticks=-1\n", false, false},  {"5 ticks=1.5\n", false, false},
        {"5 ticks=\n", false, false},    {"5 ticks=+1\n", false, false},
    };
    for (const Case& c : cases) {
        Script script;
        std::string error;
        EXPECT_EQ(parse_script(c.text, "s", script, error), c.good) << c.text;
        EXPECT_EQ(script.recording, c.recording) << c.text;
    }
}

TEST(GameTimer, TicksPastTheSecondChangeNothing) {
    start_game_once();
    for (const std::int64_t n : {0LL, 1LL, 2LL, 3LL, 2147483647LL * 4}) {
        loop_count.store(123);
        loops_per_second.store(7);
        apply_timer_ticks(n);
        EXPECT_EQ(loop_count.load(), n == 0 ? 123 : 0) << n;
        EXPECT_EQ(loops_per_second.load(), n == 0 ? 7 : n == 1 ? 123 : 0) << n;
    }
}

TEST(OutputFile, ANewFileOrAReplacedRegularFileOnly) {
    TempDir dir("snoff-rec");
    std::string error;
    const std::string existing = dir.file("old.rec");
    std::ofstream(existing) << "kept";
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir.file("folder"));

    struct Case {
        std::string path;
        bool replace;
        bool opens;
    };
    const Case cases[] = {
        {dir.file("new.rec"), false, true},
        {existing, false, false},
        {dir.file("folder"), true, false},
        {fifo, true, false}, // refused at once, not waited on
        {dir.file("missing/new.rec"), false, false},
        {existing, true, true},
    };
    for (const Case& c : cases) {
        std::FILE* file = open_output_file(c.path, c.replace, error);
        EXPECT_EQ(file != nullptr, c.opens) << c.path << " " << error;
        if (file)
            std::fclose(file);
    }
    EXPECT_EQ(read_all(existing), "") << "replaced when asked";
}

} // namespace
