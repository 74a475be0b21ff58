// The strict reader of small settings files: what it takes, what it refuses and where it says the
// fault is, on text and on files of every kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "common/setting_file.h"
#include "temp_dir.h"

namespace {

// These tests feed settings text and files to parse_setting_text and read_setting_file, and check
// both the values taken and the error's text. The shared keys table names what may appear and
// which check each value must pass; this check accepts everything, the empty value included.
// Results come back in the table's order, with an empty optional for a key that was not given.
// Fixed examples come first, then random texts compared with their plain form, and last real files
// of several kinds in a temporary directory.
bool any_value(const std::string&) {
    return true;
}

// The explicit test for an empty value is needed because find_first_not_of finds nothing in an
// empty string and would let it pass. Signs, blanks and letters are refused, so "4k" fails.
bool is_number(const std::string& value) {
    return !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
}

// The order matters: the tests read values[0] as the password, values[1] as the size and values[2]
// as the version. An empty section name stands for keys written before any section header.
const std::vector<SettingKey> keys = {
    {"data", "password", any_value},
    {"data", "size", is_number},
    {"", "version", is_number},
};

TEST(SettingFile, TakesTheFileTheBuildWrites) {
    SettingValues values;
    std::string error;
    // ASSERT_TRUE ends the test on a refusal, so the values below are looked at only after a
    // successful read.
    ASSERT_TRUE(
        parse_setting_text("[data]\npassword = Sn4\nsize = 42\n", "s.cfg", keys, values, error))
        << error;
    EXPECT_EQ(values[0].value_or("-"), "Sn4");
    EXPECT_EQ(values[1].value_or("-"), "42");
    // A key that is missing is no error; its optional simply stays empty.
    EXPECT_FALSE(values[2]);
}

TEST(SettingFile, TakesBlanksCommentsAndKeysBeforeAnySection) {
    SettingValues values;
    std::string error;
    const std::string text = "# made by hand\n"
                             "version=3\n"
                             "\n"
                             "   \t\n"
                             "  [data]  \n"
                             "\t# the password, blanks around it are not part of it\n"
                             "  password \t=   two words  \n"
                             "size =7"; // no line feed at the end
    // Blanks around the key and the value are dropped, but the one inside "two words" stays. The
    // version is found because it stands above [data].
    ASSERT_TRUE(parse_setting_text(text, "s.cfg", keys, values, error)) << error;
    EXPECT_EQ(values[0].value_or("-"), "two words");
    EXPECT_EQ(values[1].value_or("-"), "7");
    EXPECT_EQ(values[2].value_or("-"), "3");
}

// What Notepad writes: a byte-order mark first, CRLF line ends. Both are read as if not there.
TEST(SettingFile, TakesWhatAWindowsEditorWroteAsIfItWereNotThere) {
    const std::string bom = "\xef\xbb\xbf";
    struct Case {
        const char* what;
        std::string text;
        const char* password; // "-" for none
        const char* size;
        const char* version;
    };
    const Case cases[] = {
        {"a mark and CRLF line ends", bom + "[data]\r\npassword = Sn4\r\nsize = 42\r\n", "Sn4",
         "42", "-"},
        {"CRLF line ends without a mark", "[data]\r\npassword = Sn4\r\nsize = 42\r\n", "Sn4", "42",
         "-"},
        {"a mark and line feeds", bom + "[data]\npassword = Sn4\nsize = 42\n", "Sn4", "42", "-"},
        {"a mark before a key outside any section", bom + "version = 3\r\n", "-", "-", "3"},
        {"CRLF and LF lines mixed", "version=3\n[data]\r\npassword = x\nsize = 7\r\n", "x", "7",
         "3"},
        {"no line end after the last line", bom + "[data]\r\npassword = x", "x", "-", "-"},
        {"blank lines, blanks and comments before CR",
         bom + "# made in Notepad \r\n\r\n \t\r\n[data] \r\n  password =  two words \t\r\n",
         "two words", "-", "-"},
        {"a mark alone", bom, "-", "-", "-"},
        {"a mark and one empty CRLF line", bom + "\r\n", "-", "-", "-"},
    };
    for (const Case& c : cases) {
        SettingValues values;
        std::string error;
        ASSERT_TRUE(parse_setting_text(c.text, "s.cfg", keys, values, error))
            << c.what << ": " << error;
        // "-" stands for a missing key, so a case also fails when a value turns up that the text
        // never gave.
        EXPECT_EQ(values[0].value_or("-"), c.password) << c.what;
        EXPECT_EQ(values[1].value_or("-"), c.size) << c.what;
        EXPECT_EQ(values[2].value_or("-"), c.version) << c.what;
    }
}

TEST(SettingFile, RefusesAnythingElseNamingTheLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* error; // the reason's start
    };
    // Texts with a NUL byte are built with an explicit length, 6 and 22 bytes. Without it the
    // string would end at the NUL, and the second text would become an ordinary file that the
    // reader accepts.
    const Case cases[] = {
        {"bytes the library's reader looped on", "\xfd\x9d\x96\x85\x86\x8b",
         "s.cfg:1: a byte that is not printable ASCII"},
        {"a carriage return in mid-line", "[data]\npassword = x\ry\n",
         "s.cfg:2: a byte that is not"},
        {"a carriage return starting a line", "[data]\n\rpassword = x\n",
         "s.cfg:2: a byte that is not"},
        {"two carriage returns before a line feed", "[data]\r\r\npassword = x\r\n",
         "s.cfg:1: a byte that is not"},
        {"a carriage return ending the file", "[data]\r\npassword = x\r",
         "s.cfg:2: a byte that is not"},
        {"carriage returns alone as line ends", "[data]\rpassword = x\r",
         "s.cfg:1: a byte that is not"},
        {"line ends the wrong way round", "[data]\n\rpassword = x\n\r",
         "s.cfg:2: a byte that is not"},
        {"a byte-order mark on the second line", "[data]\n\xef\xbb\xbfpassword = x\n",
         "s.cfg:2: a byte that is not"},
        {"two byte-order marks", "\xef\xbb\xbf\xef\xbb\xbf[data]\n", "s.cfg:1: a byte that is not"},
        {"a byte-order mark after a blank", " \xef\xbb\xbf[data]\n", "s.cfg:1: a byte that is not"},
        {"a byte-order mark at the end", "[data]\r\npassword = x\r\n\xef\xbb\xbf",
         "s.cfg:3: a byte that is not"},
        {"half a byte-order mark", "\xef\xbb[data]\n", "s.cfg:1: a byte that is not"},
        {"a UTF-16 byte-order mark", std::string("\xff\xfe[\0d\0", 6),
         "s.cfg:1: a byte that is not"},
        {"a NUL byte", std::string("[data]\npassword = x\0y\n", 22), "s.cfg:2: a byte that is not"},
        {"an escape byte in a comment", "# \x1b[31m\n", "s.cfg:1: a byte that is not"},
        {"a byte above 127", "[data]\npassword = caf\xc3\xa9\n", "s.cfg:2: a byte that is not"},
        {"an unknown section", "[date]\n", "s.cfg:1: unknown section [date]"},
        {"an empty section name", "[]\n", "s.cfg:1: unknown section []"},
        {"a section name with a blank", "[da ta]\n", "s.cfg:1: unknown section [da ta]"},
        {"a key outside its section", "password = x\n",
         "s.cfg:1: unknown key 'password' outside a section"},
        {"a key of another section", "[data]\nversion = 1\n",
         "s.cfg:2: unknown key 'version' in section [data]"},
        {"a key in the wrong case", "[data]\nPassword = x\n", "s.cfg:2: unknown key 'Password'"},
        {"a key twice", "[data]\npassword = x\npassword = x\n",
         "s.cfg:3: key 'password' given twice"},
        {"a value its check refuses", "[data]\nsize = 4k\n", "s.cfg:2: bad value for 'size'"},
        {"a line of one word", "[data]\npassword\n", "s.cfg:2: not a [section], a key = value"},
        {"a line with no key", "[data]\n= x\n", "s.cfg:2: not a [section], a key = value"},
        {"a key with a blank", "[data]\npass word = x\n", "s.cfg:2: not a [section], a key"},
        {"an open section", "[data\n", "s.cfg:1: not a [section], a key = value"},
        {"a long unknown key, cut short", "[data]\n" + std::string(100, 'k') + " = 1\n",
         "s.cfg:2: unknown key 'kkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkkk...' in"},
    };
    for (const Case& c : cases) {
        SettingValues values;
        std::string error;
        EXPECT_FALSE(parse_setting_text(c.text, "s.cfg", keys, values, error)) << c.what;
        // Searching backwards from position 0 can match only at the start, so this checks a prefix
        // and leaves the rest of the message free.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
    }
}

// The text a Windows editor's file stands for: its leading byte-order mark dropped, and each
// carriage return right before a line feed.
std::string without_windows_line_ends(const std::string& text) {
    // Only one mark at the very start goes; a second one stays in the text, and the random test
    // relies on that to expect a refusal.
    std::string plain = text.rfind("\xef\xbb\xbf", 0) == 0 ? text.substr(3) : text;
    // The search goes on from the erased place, where the line feed now stands, so one carriage
    // return goes for each line feed. "\r\r\n" becomes "\r\n" and is not shortened again: the
    // carriage return left over marks a text that must be refused.
    for (std::size_t at = plain.find("\r\n"); at != std::string::npos; at = plain.find("\r\n", at))
        plain.erase(at, 1);
    return plain;
}

// Random bytes, and the build's own file with random damage (also as Notepad saves it): the
// reader ends on every one, whatever it takes holds only known keys with values their checks
// accept, and a text reads exactly as it does without a Windows editor's additions.
TEST(SettingFile, RandomTextIsReadToTheEndAndNeverHalfTaken) {
    // A fixed seed gives the same texts on every run. The generator's sequence is set by the C++
    // standard while the library's distributions are not, and plain remainders keep the texts
    // alike between libraries.
    std::mt19937 random(20240611);
    const std::string good = "[data]\npassword = Sn4\nsize = 42\n";
    const std::string good_windows = "\xef\xbb\xbf[data]\r\npassword = Sn4\r\nsize = 42\r\n";
    // Letters of the known names, digits and the file's punctuation make near-valid lines likely;
    // the control byte, the byte 255 and the three bytes of the mark bring in the refusals.
    const std::string alphabet = "[]=# \t\nadtpsvzeior0123456789\r\x01\xff\xef\xbb\xbf";
    int taken = 0;
    constexpr int rounds = 20000;
    for (int round = 0; round < rounds; ++round) {
        std::string text;
        // Each kind gets a quarter of the rounds, 5000 of 20000.
        const int kind = round % 4;
        if (kind == 0) { // any bytes
            // The length is 0 to 63, so empty texts occur too.
            text.resize(random() % 64);
            for (char& c : text)
                c = static_cast<char>(random() & 0xff);
        } else if (kind == 1) { // bytes a settings file is made of
            text.resize(random() % 64);
            for (char& c : text)
                c = alphabet[random() % alphabet.size()];
        } else { // a good file with one to three bytes changed, dropped or added
            text = kind == 2 ? good : good_windows;
            for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) {
                // The remainder needs a text that is not empty. The shorter good file has 32 bytes
                // and loses at most three, so the size never reaches 0.
                const std::size_t at = random() % text.size();
                const char byte = alphabet[random() % alphabet.size()];
                switch (random() % 3) {
                case 0:
                    text[at] = byte;
                    break;
                case 1:
                    text.erase(at, 1);
                    break;
                default:
                    // The new byte goes in front of an existing one, so nothing is ever added
                    // after the last byte.
                    text.insert(at, 1, byte);
                }
            }
        }
        SettingValues values;
        std::string error;
        const bool ok = parse_setting_text(text, "s.cfg", keys, values, error);
        // There is one entry for each key even after a refusal, which the indexing by k further
        // down depends on.
        ASSERT_EQ(values.size(), keys.size());
        // A CR that was not before a line feed, or a second mark, is refused; else the text reads
        // as its plain self, refusals and their lines included.
        const std::string plain = without_windows_line_ends(text);
        // Plain text should hold no carriage return and no leading mark. One that is still there
        // was a lone carriage return or a second mark in the original.
        if (plain.find('\r') != std::string::npos || plain.rfind("\xef\xbb\xbf", 0) == 0) {
            ASSERT_FALSE(ok) << "took a lone carriage return or a second mark";
        } else {
            SettingValues plain_values;
            std::string plain_error;
            // Dropping the carriage returns keeps the number of line feeds, so even the line
            // number in the error must agree. Values are compared after refusals as well.
            ASSERT_EQ(ok, parse_setting_text(plain, "s.cfg", keys, plain_values, plain_error));
            ASSERT_EQ(values, plain_values);
            ASSERT_EQ(error, plain_error);
        }
        if (!ok) {
            // A refusal must carry a message that begins with the file's name; an empty error
            // would not tell the caller anything.
            ASSERT_EQ(error.rfind("s.cfg:", 0), 0u) << error;
            continue;
        }
        ++taken;
        for (char c : without_windows_line_ends(text)) {
            // Where char is signed, bytes above 127 are negative and fail the first comparison;
            // where it is unsigned they fail the second.
            ASSERT_TRUE((c >= 0x20 && c < 0x7f) || c == '\t' || c == '\n') << "took a bad byte";
        }
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (values[k]) {
                // The table's own check is run again on what was taken, so a value stored without
                // being checked would show up here.
                ASSERT_TRUE(keys[k].valid(*values[k]));
            }
        }
    }
    std::printf("setting file: %d random texts read, %d taken\n", rounds, taken);
}

// Each test gets its own temporary directory, so files of the same name in different tests do not
// meet. A failed assertion in SetUp keeps the test body from running without a directory.
class SettingFileOnDisk : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.empty());
    }
    // The result of the read is not returned: callers see the password, or an empty string when
    // there is none, and tell a refusal from the error text.
    std::string read(const std::string& path, std::string& error) {
        SettingValues values;
        read_setting_file(path, keys, values, error);
        return values[0].value_or("");
    }
    // This must stay above dir_, because members are initialised in the order of declaration and
    // dir_ is filled from temp_.path().
    TempDir temp_{"snoff-setting"};
    std::string dir_ = temp_.path();
};

TEST_F(SettingFileOnDisk, ReadsARegularFile) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before it is read.
    std::ofstream(dir_ + "/s.cfg") << "[data]\npassword = Sn4\n";
    std::string error;
    EXPECT_EQ(read(dir_ + "/s.cfg", error), "Sn4");
    EXPECT_EQ(error, "");
}

// None of these may block or be read: a FIFO without a writer, a device that never ends, a
// directory, a file past the limit, a missing file.
TEST_F(SettingFileOnDisk, RefusesAnythingButASmallRegularFileAtOnce) {
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a plain
    // open would hang the test.
    ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir_ + "/dir").c_str(), 0700), 0);
    // The filler is one long comment line, so the content is valid and only the size can be the
    // reason for the refusal.
    std::ofstream(dir_ + "/big") << "[data]\npassword = x\n" << std::string(5000, '#') << "\n";
    const std::pair<std::string, std::string> cases[] = {
        {dir_ + "/fifo", ":0: not a regular file"},
        {"/dev/zero", ":0: not a regular file"},
        {dir_ + "/dir", ":0: not a regular file"},
        {dir_ + "/big", ":0: larger than 4096 bytes"},
        {dir_ + "/missing", ":0: cannot open: No such file or directory"},
    };
    for (const auto& [path, reason] : cases) {
        std::string error;
        EXPECT_EQ(read(path, error), "") << path;
        EXPECT_EQ(error, path + reason);
    }
}

// The limit is on the file's bytes, a Windows editor's mark and carriage returns among them.
TEST_F(SettingFileOnDisk, CountsEveryByteOfAWindowsFileAgainstTheLimit) {
    const std::string head = "\xef\xbb\xbf[data]\r\npassword = Sn4\r\n";
    for (const std::size_t size : {setting_file_limit, setting_file_limit + 1}) {
        // The 3 taken off are the "#" and the final CRLF. The head has 27 bytes, so a size of 4096
        // needs 4096 - 27 - 3 = 4066 filler characters.
        const std::string text = head + "#" + std::string(size - head.size() - 3, 'x') + "\r\n";
        ASSERT_EQ(text.size(), size);
        std::ofstream(dir_ + "/s.cfg", std::ios::binary) << text;
        std::string error;
        const std::string password = read(dir_ + "/s.cfg", error);
        // The limit itself is still accepted. The two files differ by one byte inside a comment,
        // so nothing but the size can change the outcome.
        if (size == setting_file_limit) {
            EXPECT_EQ(password, "Sn4") << error;
        } else {
            EXPECT_EQ(error, dir_ + "/s.cfg:0: larger than 4096 bytes");
        }
    }
}

} // namespace
