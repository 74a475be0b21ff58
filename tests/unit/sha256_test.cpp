// The data file's checksum: known answers from FIPS 180-4's examples, and messages whose lengths
// fall on either side of the block and padding boundaries (answers from coreutils' sha256sum).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <string>
#include <unistd.h>

#include "assets/sha256.h"
#include "temp_dir.h"

namespace {

// Each message is written to a file in a temporary directory, reopened read-only and hashed
// through its descriptor, so the tests cover the reading as well as the arithmetic. The digest
// comes back as lowercase hex, or as an empty string on failure. The default limit of 16777216
// bytes leaves room for the longest message, a million characters; the refusal test passes smaller
// ones.
std::string digest_of(const std::string& message, std::uint64_t limit = 1u << 24) {
    TempDir dir("snoff-sha256");
    const std::string path = dir.file("message");
    std::ofstream(path, std::ios::binary) << message;
    const int fd = open(path.c_str(), O_RDONLY);
    const std::string digest = sha256_of_descriptor(fd, limit);
    close(fd);
    return digest;
}

TEST(Sha256, GivesTheKnownAnswers) {
    struct Case {
        const char* name;
        std::string message;
        const char* digest;
    };
    // Padding takes at least 9 bytes, one marker and an 8-byte length. So 55 + 9 = 64 fills one
    // block exactly and 56 needs a second; likewise 119 + 9 = 128 fills two and 120 needs a third.
    const Case cases[] = {
        {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"one block", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"896 bits",
         "abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqr"
         "lmnopqrsmnopqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {"a million a", std::string(1000000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        // The padding's length field fits after 55 bytes, not after 56.
        {"55 a", std::string(55, 'a'),
         "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {"56 a", std::string(56, 'a'),
         "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {"63 a", std::string(63, 'a'),
         "7d3e74a05d7db15bce4ad9ec0658ea98e3f06eeecf16b4c6fff2da457ddc2f34"},
        {"64 a", std::string(64, 'a'),
         "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {"65 a", std::string(65, 'a'),
         "635361c48bb9eab14198e76ea8ab7f1a41685d6ad62aa9146d301d4f17eb0ae0"},
        {"119 a", std::string(119, 'a'),
         "31eba51c313a5c08226adf18d4a359cfdfd8d2e816b13f4af952f7ea6584dcfb"},
        {"120 a", std::string(120, 'a'),
         "2f3d335432c70b580af0e8e1b3674a7c020d683aa5f73aaaedfdc55af904c21c"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(digest_of(c.message), c.digest) << c.name;
}

TEST(Sha256, RefusesMoreThanTheLimitAndAnUnreadableFile) {
    // A message as long as the limit is still hashed; one byte more gives no digest at all, not
    // the digest of the first three bytes.
    EXPECT_EQ(digest_of("abc", 3),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(digest_of("abcd", 3), "");
    // Reading from descriptor -1 fails, and this too gives the empty string. A failed open in
    // digest_of would therefore show up as a wrong digest.
    EXPECT_EQ(sha256_of_descriptor(-1, 100), "");
}

} // namespace
