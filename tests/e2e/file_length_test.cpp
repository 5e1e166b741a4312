// Short, missing and exactly sized map header files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>

#include "case_name.h"
#include "expected_output.h"
#include "run_versw.h"
#include "scratch_dir.h"

namespace {

// The entry expected when the file ends before byte 70, where a low memory run finds nothing to
// copy.
const std::string kZeros(4, '\0');
const std::string kEight("\x08\0\0\0", 4);

// The bytes in after are the whole file, so they check its final length as well as the entry.
struct LengthCase {
    const char* name;
    int length;  // -1: no file
    bool low;
    std::string after;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << c.name;
}

class FileLength : public testing::TestWithParam<LengthCase> {};

// The entry takes bytes 2 to 5, so a shorter file grows to six bytes and a longer one keeps its
// length.
TEST_P(FileLength, PatchesTheEntryAndGrowsOnlyToSixBytes) {
    const LengthCase& c = GetParam();
    ScratchDir dir;
    if (c.length >= 0) dir.put("maphead.vrx", Pattern(static_cast<size_t>(c.length)));
    // A name already there is kept as it is; a file that the run creates gets the upper-case name.
    const std::string name = c.length >= 0 ? "maphead.vrx" : "MAPHEAD.VRX";

    const RunResult run = RunVersw(dir, {c.low ? "l" : "n"});

    EXPECT_EQ(run.out, kPrompt + (c.low ? kLowLine : kNormalLine));
    EXPECT_EQ(run.ending, "exit 0");
    EXPECT_EQ(Hex(dir.get(name).value_or("(missing)")), Hex(c.after));
    EXPECT_EQ(dir.names(), std::vector<std::string>{name});
}

// Rows around byte 70 show a partial read. A file of 71 bytes has just the byte c6 there, so the
// entry becomes c6 00 00 00; at 74 bytes all four are present. In the one-byte rows, byte 1 lies
// in the gap before the entry and reads as zero.
const LengthCase kLengths[] = {
    {"MissingNormal", -1, false, std::string("\0\0\x08\0\0\0", 6)},
    {"MissingLow", -1, true, std::string(6, '\0')},
    {"OneByteNormal", 1, false, std::string("\x80\0\x08\0\0\0", 6)},
    {"OneByteLow", 1, true, std::string("\x80\0\0\0\0\0", 6)},
    {"FourBytesNormal", 4, false, std::string("\x80\x81\x08\0\0\0", 6)},
    {"FourBytesLow", 4, true, std::string("\x80\x81\0\0\0\0", 6)},
    {"SixBytesLow", 6, true, WithEntry(Pattern(6), kZeros)},
    {"SeventyBytesLow", 70, true, WithEntry(Pattern(70), kZeros)},
    {"SeventyBytesNormal", 70, false, WithEntry(Pattern(70), kEight)},
    {"SeventyOneBytesLow", 71, true, WithEntry(Pattern(71), std::string("\xc6\0\0\0", 4))},
    {"SeventyTwoBytesLow", 72, true, WithEntry(Pattern(72), std::string("\xc6\xc7\0\0", 4))},
    {"SeventyFourBytesLow", 74, true, WithEntry(Pattern(74), "\xc6\xc7\xc8\xc9")},
};

INSTANTIATE_TEST_SUITE_P(Lengths, FileLength, testing::ValuesIn(kLengths), CaseName());

// The parameter is the umask that the child sets before it starts versw.
class CreatedFile : public testing::TestWithParam<mode_t> {};

TEST_P(CreatedFile, IsARegularFileReadableAndWritableAsTheUmaskAllows) {
    ScratchDir dir;
    RunOptions options{"n"};
    options.umask = GetParam();

    const RunResult run = RunVersw(dir, options);

    EXPECT_EQ(run.ending, "exit 0");
    struct stat st;
    ASSERT_EQ(lstat(dir.inWork("MAPHEAD.VRX").c_str(), &st), 0) << "MAPHEAD.VRX not created";
    EXPECT_TRUE(S_ISREG(st.st_mode));
    // With umask 027 the mode must be 0640, as 0666 loses the bits 026. The mask 07777 also
    // catches a stray set-user-ID, set-group-ID or sticky bit.
    EXPECT_EQ(st.st_mode & 07777, 0666 & ~GetParam());
    EXPECT_EQ(st.st_size, 6);
}

INSTANTIATE_TEST_SUITE_P(Umasks, CreatedFile, testing::Values(mode_t{0}, mode_t{022}, mode_t{027}),
                         [](const testing::TestParamInfo<mode_t>& param) {
                             // GoogleTest needs names that are unique and made of letters, digits
                             // or underscores; 022 gives Umask0022.
                             char name[16];
                             snprintf(name, sizeof name, "Umask%04o",
                                      static_cast<unsigned>(param.param));
                             return std::string(name);
                         });

}  // namespace
