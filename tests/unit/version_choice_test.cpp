// The choice of version from the key, and what it does to the file.
#include <gtest/gtest.h>

#include "fake_host.h"
#include "unit_support.h"

namespace versw_test {
namespace {

// Checks how the key pressed, or the first byte of redirected input, selects the low memory or the
// normal version, and what that selection does to the file. Every test sets up a FakeHost, runs
// the program once and looks at the output, the file and the host's counters. One parameterized
// test goes through input bytes, another through file lengths; both take their names from the row.
// The tests between them cover waiting at the console and input that ends before a choice is made,
// when the file must stay untouched.
struct KeyCase {
    std::string input;
    bool low_memory;
};

class KeyChoice : public ::testing::TestWithParam<KeyCase> {};

// "Input" and the bytes in hex: Input6C for "l", Input6C0D0A for "l" CR LF.
std::string key_case_name(const KeyCase& c) {
    static const char digits[] = "0123456789ABCDEF";
    std::string name = "Input";
    for (char ch : c.input) {
        // Goes through unsigned char because a plain char may be signed: 0xEC would otherwise
        // become a huge number and index far outside the digits. For 0x6C the two halves are 6 and
        // 12, giving "6C".
        const unsigned byte = static_cast<unsigned char>(ch);
        name += digits[byte >> 4];
        name += digits[byte & 15];
    }
    return name;
}
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << key_case_name(c);
}

TEST_P(KeyChoice, RedirectedByteChoosesVersion) {
    FakeHost host;
    host.stdin_bytes = GetParam().input;
    host.file = counting_file(100);
    EXPECT_EQ(run_program(host), 0);
    const bool low = GetParam().low_memory;
    EXPECT_EQ(host.out, kPrompt + (low ? kLowLine : kNormalLine));
    std::vector<uint8_t> expected = counting_file(100);
    // The low memory version copies the four bytes at offset 70 to offset 2; the normal version
    // writes 8 there as a little-endian integer. Everything else must stay as it was.
    const std::vector<uint8_t> entry =
        low ? std::vector<uint8_t>(expected.begin() + 70, expected.begin() + 74)
            : std::vector<uint8_t>{8, 0, 0, 0};
    std::copy(entry.begin(), entry.end(), expected.begin() + 2);
    EXPECT_EQ(*host.file, expected);
    // For input such as "l", CR, LF the rest stays unread and has no say in the choice.
    EXPECT_EQ(host.polls, 1) << "only the first byte is read";
}

// 0xCC and 0xEC are L and l with the top bit set, and 0x0C is L without bit 0x40, so a comparison
// that masks bits would fail here. The zero byte is built with a count, since the literal "\0"
// would give an empty string, which means end of input.
INSTANTIATE_TEST_SUITE_P(
    Bytes, KeyChoice,
    ::testing::Values(KeyCase{"l", true}, KeyCase{"L", true}, KeyCase{"l\r\n", true},
                      KeyCase{"Lx", true}, KeyCase{"\r", false}, KeyCase{"\x1b", false},
                      KeyCase{" ", false}, KeyCase{"\x03", false}, KeyCase{"7", false},
                      KeyCase{"k", false}, KeyCase{"\x0c", false},
                      KeyCase{std::string(1, '\0'), false}, KeyCase{"\xcc", false},
                      KeyCase{"\xec", false}, KeyCase{"\xff", false}),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return key_case_name(param.param); });

TEST(KeyChoice, ExtendedKeysChooseNormalWhateverTheirCode) {
    // 0x4C and 0x6C are the character codes of L and l, and 0x26 is the code for Alt+L. None of
    // them may count as the letter when it arrives as an extended key.
    for (uint8_t code : {uint8_t{0x26}, uint8_t{0x4C}, uint8_t{0x6C}, uint8_t{0x3B}}) {
        FakeHost host;
        host.stdin_console = host.stdout_console = true;
        host.keys = {versw::extended_key(code)};
        host.file = counting_file(10);
        EXPECT_EQ(run_program(host), 0);
        EXPECT_EQ(host.out, kPrompt + kNormalLine) << int(code);
    }
}

TEST(KeyWait, PollsUntilAKeyStringAndIdlesBetweenEmptyPolls) {
    FakeHost host;
    host.stdin_console = host.stdout_console = true;
    host.idle_polls_before_hang_up = -1;
    // Two empty polls come first, each followed by one idle, then the third poll brings the key:
    // three polls and two idles.
    host.keys = {versw::empty_key(), versw::empty_key(), versw::char_key('l'),
                 versw::char_key('x')};
    host.file = counting_file(100);
    EXPECT_EQ(run_program(host), 0);
    EXPECT_EQ(host.polls, 3);
    EXPECT_EQ(host.idles, 2);
    EXPECT_EQ(host.out, kPrompt + kLowLine);
    EXPECT_EQ(host.keys.size(), 1u) << "a second key stays for whatever runs next";
}

// No input bytes are set, so the first read meets the end of input. That is a normal end with
// status 0, and the missing file is not created.
TEST(KeyWait, EndOfRedirectedInputEndsBeforeTheFileIsTouched) {
    FakeHost host;
    EXPECT_EQ(run_program(host), 0);
    EXPECT_EQ(host.out, kPrompt);
    EXPECT_FALSE(host.file.has_value());
    EXPECT_EQ(host.log_index("open"), -1);
    EXPECT_EQ(host.log_index("create"), -1);
}

TEST(KeyWait, TerminalHangUpEndsNormally) {
    FakeHost host;
    host.stdin_console = host.stdout_console = true;
    // The console delivers no key and hangs up after three idle polls, which must end the wait
    // instead of leaving the program polling forever.
    host.idle_polls_before_hang_up = 3;
    EXPECT_EQ(run_program(host), 0);
    EXPECT_EQ(host.out, kPrompt);
    EXPECT_EQ(host.log_index("open"), -1);
    EXPECT_FALSE(host.logged("wait key")) << "a normal end shows no prompt";
}

struct FileCase {
    std::optional<size_t> length;  // nullopt: missing
    bool low_memory;
    // The whole file after the run, so a changed length is caught as well as a wrong byte.
    std::vector<uint8_t> expected;
};

class FilePatch : public ::testing::TestWithParam<FileCase> {};

// The file's length (or Missing) and the version: Length72Low, MissingNormal.
std::string file_case_name(const FileCase& c) {
    return (c.length ? "Length" + std::to_string(*c.length) : std::string("Missing")) +
           (c.low_memory ? "Low" : "Normal");
}
void PrintTo(const FileCase& c, std::ostream* os) {
    *os << file_case_name(c);
}

TEST_P(FilePatch, WritesTheVersionEntryAndNothingElse) {
    const FileCase& c = GetParam();
    FakeHost host;
    host.stdin_bytes = c.low_memory ? "l" : "n";
    // Without a length host.file stays empty, which stands for a missing file that the program has
    // to create.
    if (c.length) host.file = counting_file(*c.length);
    EXPECT_EQ(run_program(host), 0);
    ASSERT_TRUE(host.file.has_value());
    EXPECT_EQ(*host.file, c.expected);
    EXPECT_EQ(host.logged("create"), !c.length.has_value());
}

std::vector<uint8_t> patched(size_t length, std::vector<uint8_t> entry) {
    std::vector<uint8_t> data = counting_file(length);
    // The entry fills offsets 2 to 5, so a shorter file grows to six bytes. With length 1 the
    // first byte is kept and the gap at offset 1 becomes zero.
    if (data.size() < 6) data.resize(6, 0);
    std::copy(entry.begin(), entry.end(), data.begin() + 2);
    return data;
}

// The lengths around 70 test a low memory entry that is cut off: at 72 only two of its bytes exist
// and the other two are written as zeros, at 70 or less all four are zeros.
INSTANTIATE_TEST_SUITE_P(
    Lengths, FilePatch,
    ::testing::Values(FileCase{std::nullopt, false, {0, 0, 8, 0, 0, 0}},
                      FileCase{std::nullopt, true, {0, 0, 0, 0, 0, 0}},
                      FileCase{1, false, patched(1, {8, 0, 0, 0})},
                      FileCase{4, false, patched(4, {8, 0, 0, 0})},
                      FileCase{4, true, patched(4, {0, 0, 0, 0})},
                      FileCase{70, true, patched(70, {0, 0, 0, 0})},
                      FileCase{72, true, patched(72, {0xC6, 0xC7, 0, 0})},
                      FileCase{100, true, patched(100, {0xC6, 0xC7, 0xC8, 0xC9})},
                      FileCase{100, false, patched(100, {8, 0, 0, 0})}),
    [](const ::testing::TestParamInfo<FileCase>& param) { return file_case_name(param.param); });

// With the first two ways of opening denied, the file is opened for reading only. The low memory
// entry can still be read and the result line is printed, so the error appears only at the write
// and the file keeps its contents.
TEST(FilePatch, ReadOnlyAccessStillReadsThenTheWriteFails) {
    FakeHost host;
    host.stdin_bytes = "l";
    host.file = counting_file(100);
    host.fail(Call::open_rw, Failure::access_denied);
    host.fail(Call::open_wo, Failure::access_denied);
    host.fail(Call::write, Failure::access_denied);
    EXPECT_EQ(run_program(host), 75);
    EXPECT_EQ(host.out.substr(0, kPrompt.size() + kLowLine.size()), kPrompt + kLowLine);
    EXPECT_NE(host.out.find(report_line("Path/File access error")), std::string::npos);
    EXPECT_EQ(*host.file, counting_file(100));
}

}  // namespace
}  // namespace versw_test
