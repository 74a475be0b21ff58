// Recording and playing back: the pass's input snapshot, the recorder's lines, the script player
// and the files the game writes.
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "game_fixture.h"
#include "shell/recording.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing file shows up in the
// caller's comparison.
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
    // Empty lines are kept, and testing for them first keeps line[0] off an empty string. Every
    // kept line gets a line feed, even if the last one in the text had none.
    for (std::string line; std::getline(in, line);)
        if (line.empty() || line[0] != '#')
            kept += line + "\n";
    return kept;
}

// The defaults describe devices at rest, so a call names only what the player is doing.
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
    // From here the pass works on a copy of the devices. read_input below must see the space key
    // held and neither the right key nor the pointer at 50, though the live values now say
    // otherwise.
    take_pass_input();
    // The library's thread changes the devices in the middle of the pass.
    key[KEY_SPACE] = 0;
    key[KEY_RIGHT] = 1;
    mouse_x = 50;
    read_input();
    EXPECT_EQ(fire_held, 1);
    EXPECT_EQ(player_x, 300) << "neither the key nor the pointer moved in this pass's input";
    release_all_input();
    // Taking the input again after the release replaces the copy too; otherwise the held space key
    // would stay in it for whatever runs next.
    take_pass_input();
}

TEST(Recorder, WritesAPassOnlyWhenItsInputChangedOrTheTimerTicked) {
    TempDir dir("snoff-rec");
    const std::string path = dir.file("game.rec");
    std::string error;
    {
        // The recorder lives in its own block, so it is closed and gone before the file is read
        // back.
        Recorder recorder;
        ASSERT_TRUE(recorder.open(path, false, error)) << error;
        // pass, input, pointer where the game left it, ticks, last
        recorder.record_pass(1, input(320), 320, 0, false);
        // Same input, no tick and not the last pass: this one leaves no line. A player can fill
        // the gap by holding the earlier values.
        recorder.record_pass(2, input(320), 320, 0, false);
        recorder.record_pass(3, input(320, 1), 320, 0, false);
        recorder.record_pass(4, input(320, 1, input_key_right), 322, 0, false);
        // The game put the pointer at 322: finding it there is no move of the player's.
        recorder.record_pass(5, input(322, 1, input_key_right), 324, 1, false);
        // The pointer is compared with where the game left it on the pass before. 100 is not 324,
        // so mouse_x is written; on the next pass 98 is exactly where it was left, so nothing is.
        recorder.record_pass(6, input(100, 0, 0, input_joy_left | input_joy_fire), 98, 2, false);
        recorder.record_pass(7, input(98, 0, 0, input_joy_left | input_joy_fire), 96, 0, false);
        recorder.record_pass(8, input(96, 0, input_key_esc | input_key_f1), 96, 0, false);
        // Nothing changed here either, but the last flag forces a line, so the file says on which
        // pass the recording ends.
        recorder.record_pass(9, input(96, 0, input_key_esc | input_key_f1), 96, 0, true);
        ASSERT_TRUE(recorder.close(error)) << error;
    }
    const std::string text = read_all(path);
    EXPECT_EQ(text.rfind("# snoff ", 0), 0u) << "the first line names the game and its version";
    // A line carries only the fields that changed, with "-" for a set of keys or joystick inputs
    // that became empty. The ticks are written when there were some, and also on the first and
    // last pass.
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

    // Passes are asked for in order, since each one builds on the values held from those before.
    // The second argument is the pointer as the game left it, used when no line of that pass moves
    // it. ticks_after then tells the ticks of the pass just asked for.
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
    // Any valid ticks field marks a recording, even ticks=0, while keys alone do not. The value
    // must be plain digits: a sign, a fraction or nothing at all is refused, and a refused text is
    // not marked as a recording.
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

TEST(Script, AFieldGivenTwiceOnALineIsRefusedWithItsLine) {
    struct Case {
        const char* text;
        const char* error; // empty: good
    };
    const Case cases[] = {
        {"5 keys=SPACE mouse_b=1\n5 keys=-\n", ""},
        {"5 keys=SPACE keys=LEFT\n", "s:1: the field 'keys' is given twice"},
        {"# c\n\n7 ticks=1 mouse_x=3 ticks=0\n", "s:3: the field 'ticks' is given twice"},
        {"1 joy=- joy=FIRE mouse_x=1\n", "s:1: the field 'joy' is given twice"},
        {"1 mouse_b=1 mouse_b\n", "s:1: malformed field 'mouse_b'"},
        // Seven fields: the first fault is found, however many words follow.
        {"1 mouse_x=1 mouse_b=1 keys=- joy=- ticks=1 mouse_x=2 a b c\n",
         "s:1: the field 'mouse_x' is given twice"},
    };
    for (const Case& c : cases) {
        Script script;
        std::string error;
        EXPECT_EQ(parse_script(c.text, "s", script, error), *c.error == '\0') << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(Script, LongWordsAreCutAndRefusedLongCommentsAndBlanksAreNot) {
    Script script;
    std::string error;
    // 3 << 20 is 3 MiB, of comment in one line and of blanks in the next. Length alone is no fault
    // there, and the comment is not counted in script.lines.
    EXPECT_TRUE(parse_script("# " + std::string(3 << 20, 'x') + "\n1" + std::string(3 << 20, ' ') +
                                 "keys=SPACE\n",
                             "s", script, error))
        << error;
    EXPECT_EQ(script.lines, 1);
    Script zeros;
    // The value would be 5 if the zeros were read as a number, but the word is too long and is
    // refused. The message quotes its first 40 characters, 8 of "mouse_x=" and 32 zeros, so that a
    // huge word cannot flood it.
    EXPECT_FALSE(parse_script("1 mouse_x=" + std::string(2000, '0') + "5\n", "s", zeros, error));
    EXPECT_EQ(error, "s:1: malformed field 'mouse_x=" + std::string(32, '0') + "...'");
}

TEST(ScriptPlayer, AFileThatChangedWhilePlayedEndsThePlayback) {
    TempDir dir("snoff-rec");
    const std::string path = dir.file("game.rec");
    std::ofstream(path) << "1 ticks=0\n2 keys=SPACE\n3 ticks=1\n";
    Script script;
    std::string error;
    ASSERT_TRUE(read_script_file(path, script, error)) << error;
    EXPECT_EQ(script.last_pass, 3);
    EXPECT_TRUE(script.recording);
    // Cut short in place, after the check.
    ASSERT_EQ(truncate(path.c_str(), 10), 0);
    // The 10 bytes left are exactly "1 ticks=0" and its line feed, still a valid script. The
    // change must therefore be noticed by comparing with the file that was checked, not by a parse
    // error.
    ScriptPlayer player(script);
    EXPECT_EQ(player.input_for(1, 320).keys, 0u);
    EXPECT_EQ(player.input_for(2, 320).keys, 0u) << "no line of the changed file is played";
    EXPECT_EQ(player.failure(), path + ": the script changed while it was played");
}

TEST(GameTimer, TicksPastTheSecondChangeNothing) {
    start_game_once();
    // The first tick moves the 123 loops into loops_per_second and clears the count; the second
    // moves that 0 across, and from then on both stay 0. The last value is over 8 billion, so the
    // ticks cannot be applied one by one in reasonable time.
    for (const std::int64_t n : {0LL, 1LL, 2LL, 3LL, 2147483647LL * 4}) {
        loop_count.store(123);
        loops_per_second.store(7);
        apply_timer_ticks(n);
        EXPECT_EQ(loop_count.load(), n == 0 ? 123 : 0) << n;
        EXPECT_EQ(loops_per_second.load(), n == 0 ? 7 : n == 1 ? 123 : 0) << n;
    }
}

TEST(OutputFile, ANewFileOrThePathItselfReplacedNeverWhatALinkLeadsTo) {
    TempDir dir("snoff-rec");
    const std::string existing = dir.file("old.rec");
    const std::string victim = dir.file("victim");
    std::ofstream(victim) << "kept";
    const std::string link = dir.file("link");
    ASSERT_EQ(symlink(victim.c_str(), link.c_str()), 0);
    const std::string loop = dir.file("loop");
    // A link that points to itself can never be resolved, which gives the loop case.
    ASSERT_EQ(symlink(loop.c_str(), loop.c_str()), 0);
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir.file("folder"));
    ASSERT_EQ(symlink(dir.file("folder").c_str(), dir.file("folder-link").c_str()), 0);

    struct Case {
        std::string path;
        bool replace;
        const char* message; // empty: opens
    };
    // The order matters, because the cases share their paths. Each refusal without replace comes
    // before the case that replaces the same path; once the link has been replaced it is an
    // ordinary file and would give a different message.
    const Case cases[] = {
        {dir.file("new.rec"), false, ""},
        {existing, false, "a file is there (--force replaces it)"},
        {existing, true, ""},
        {link, false, "a symbolic link to a file is there (--force replaces the link itself"},
        {link, true, ""}, // the link goes, the victim stays
        {loop, false, "a symbolic link in a loop is there"},
        {loop, true, ""},
        {dir.file("folder"), true, "a folder, not a file the game can write"},
        {dir.file("folder-link"), false, "a symbolic link to a folder is there"},
        {fifo, true, "a FIFO, not a file the game can write"}, // refused at once, not waited on
        {"/dev/null", true, "a device, not a file the game can write"},
        {dir.file("missing/new.rec"), false, "No such file or directory"},
    };
    // The old content has to be there before the first case on this path, so that the later read
    // can tell a replaced file from an untouched one.
    std::ofstream(existing) << "old";
    for (const Case& c : cases) {
        std::string error;
        const int fd = open_output_file(c.path, c.replace, error);
        if (*c.message == '\0') {
            EXPECT_GE(fd, 0) << c.path << " " << error;
            // Writing through the descriptor shows that it is really open for output, and leaves
            // the text that the checks after the loop look for.
            EXPECT_EQ(write(fd, "new\n", 4), 4);
        } else {
            EXPECT_LT(fd, 0) << c.path;
            EXPECT_NE(error.find(c.message), std::string::npos) << error;
        }
        if (fd >= 0)
            close(fd);
    }
    EXPECT_EQ(read_all(existing), "new\n") << "replaced when asked";
    EXPECT_EQ(read_all(victim), "kept") << "a link's target is never written";
    EXPECT_FALSE(fs::is_symlink(link)) << "the link itself was replaced";
    EXPECT_EQ(read_all(link), "new\n");
    // Neither a success nor a refusal may leave a temporary file with ".new-" in its name in the
    // folder.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().string().find(".new-"), std::string::npos)
            << "left beside: " << entry.path();
}

TEST(LineFile, AWriteCutShortIsTakenBackToTheLastWholeLine) {
    TempDir dir("snoff-rec");
    // 512-byte blocks: 1 is a file of at most 512 bytes, as on a disk that fills up there.
    rlimit old_limit{};
    getrlimit(RLIMIT_FSIZE, &old_limit);
    // Only the soft limit is lowered. The hard one keeps its value, as an ordinary process could
    // not raise it again afterwards.
    const rlimit small{512, old_limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    // SIGXFSZ ends the process by default. Ignored, it lets the write that passes the limit return
    // with EFBIG, which the test expects.
    const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
    LineFile file;
    std::string error;
    ASSERT_TRUE(file.open(dir.file("t"), false, error)) << error;
    const std::string line(99, 'x'); // 100 bytes with its line feed
    for (int i = 0; i < 4; ++i)
        file.add(line, false);
    file.add(line, true); // 500 bytes: fits
    EXPECT_FALSE(file.failed());
    file.add(line, false);
    // 500 bytes are in the file, so 12 of the next 200 still fit. That fragment has to be cut off
    // again, or the file would end in the middle of a line.
    file.add(line, true); // the first of these two goes out in part only
    EXPECT_TRUE(file.failed());
    EXPECT_EQ(file.failure(), EFBIG);
    // A failure is final: a later line adds nothing to the file, and close reports the failure
    // again.
    file.add(line, true);
    EXPECT_FALSE(file.close());
    // Limit and handler belong to the whole process, so both are put back before other tests write
    // their files.
    setrlimit(RLIMIT_FSIZE, &old_limit);
    std::signal(SIGXFSZ, old_handler);
    const std::string text = read_all(dir.file("t"));
    EXPECT_EQ(text.size(), 500u);
    EXPECT_EQ(text.back(), '\n');
}

} // namespace
