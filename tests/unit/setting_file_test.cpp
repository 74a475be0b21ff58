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

bool any_value(const std::string&) {
    return true;
}

bool is_number(const std::string& value) {
    return !value.empty() && value.find_first_not_of("0123456789") == std::string::npos;
}

const std::vector<SettingKey> keys = {
    {"data", "password", any_value},
    {"data", "size", is_number},
    {"", "version", is_number},
};

TEST(SettingFile, TakesTheFileTheBuildWrites) {
    SettingValues values;
    std::string error;
    ASSERT_TRUE(
        parse_setting_text("[data]\npassword = Sn4\nsize = 42\n", "s.cfg", keys, values, error))
        << error;
    EXPECT_EQ(values[0].value_or("-"), "Sn4");
    EXPECT_EQ(values[1].value_or("-"), "42");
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
    ASSERT_TRUE(parse_setting_text(text, "s.cfg", keys, values, error)) << error;
    EXPECT_EQ(values[0].value_or("-"), "two words");
    EXPECT_EQ(values[1].value_or("-"), "7");
    EXPECT_EQ(values[2].value_or("-"), "3");
}

TEST(SettingFile, RefusesAnythingElseNamingTheLine) {
    struct Case {
        const char* what;
        std::string text;
        const char* error; // the reason's start
    };
    const Case cases[] = {
        {"bytes the library's reader looped on", "\xfd\x9d\x96\x85\x86\x8b",
         "s.cfg:1: a byte that is not printable ASCII"},
        {"a carriage return", "[data]\r\npassword = x\r\n", "s.cfg:1: a byte that is not"},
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
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.what << ": " << error;
    }
}

// Random bytes, and the build's own file with random damage: the reader ends on every one, and
// whatever it takes holds only known keys with values their checks accept.
TEST(SettingFile, RandomTextIsReadToTheEndAndNeverHalfTaken) {
    std::mt19937 random(20240611);
    const std::string good = "[data]\npassword = Sn4\nsize = 42\n";
    const std::string alphabet = "[]=# \t\nadtpsvzeior0123456789\r\x01\xff";
    int taken = 0;
    constexpr int rounds = 20000;
    for (int round = 0; round < rounds; ++round) {
        std::string text;
        const int kind = round % 3;
        if (kind == 0) { // any bytes
            text.resize(random() % 64);
            for (char& c : text)
                c = static_cast<char>(random() & 0xff);
        } else if (kind == 1) { // bytes a settings file is made of
            text.resize(random() % 64);
            for (char& c : text)
                c = alphabet[random() % alphabet.size()];
        } else { // the good file with one to three bytes changed, dropped or added
            text = good;
            for (int n = 1 + static_cast<int>(random() % 3); n > 0; --n) {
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
                    text.insert(at, 1, byte);
                }
            }
        }
        SettingValues values;
        std::string error;
        const bool ok = parse_setting_text(text, "s.cfg", keys, values, error);
        ASSERT_EQ(values.size(), keys.size());
        if (!ok) {
            ASSERT_EQ(error.rfind("s.cfg:", 0), 0u) << error;
            continue;
        }
        ++taken;
        for (char c : text) {
            ASSERT_TRUE((c >= 0x20 && c < 0x7f) || c == '\t' || c == '\n') << "took a bad byte";
        }
        for (std::size_t k = 0; k < keys.size(); ++k) {
            if (values[k]) {
                ASSERT_TRUE(keys[k].valid(*values[k]));
            }
        }
    }
    std::printf("setting file: %d random texts read, %d taken\n", rounds, taken);
}

class SettingFileOnDisk : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.empty());
    }
    std::string read(const std::string& path, std::string& error) {
        SettingValues values;
        read_setting_file(path, keys, values, error);
        return values[0].value_or("");
    }
    TempDir temp_{"snoff-setting"};
    std::string dir_ = temp_.path();
};

TEST_F(SettingFileOnDisk, ReadsARegularFile) {
    std::ofstream(dir_ + "/s.cfg") << "[data]\npassword = Sn4\n";
    std::string error;
    EXPECT_EQ(read(dir_ + "/s.cfg", error), "Sn4");
    EXPECT_EQ(error, "");
}

// None of these may block or be read: a FIFO without a writer, a device that never ends, a
// directory, a file past the limit, a missing file.
TEST_F(SettingFileOnDisk, RefusesAnythingButASmallRegularFileAtOnce) {
    ASSERT_EQ(mkfifo((dir_ + "/fifo").c_str(), 0600), 0);
    ASSERT_EQ(mkdir((dir_ + "/dir").c_str(), 0700), 0);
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

} // namespace
