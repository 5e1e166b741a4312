// The first byte of standard input chooses the version; the file is patched accordingly.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "case_name.h"
#include "expected_output.h"
#include "run_versw.h"
#include "scratch_dir.h"

namespace {

// The input is a std::string so that it can hold zero bytes, which some keys need.
struct KeyCase {
    const char* name;
    std::string input;
    bool low;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class KeyChoice : public testing::TestWithParam<KeyCase> {};

// Bytes 70 to 73 lie outside the entry, so the run leaves the source of the low memory entry
// unchanged and the expected bytes can be taken from the original.
TEST_P(KeyChoice, PrintsTheVersionAndPatchesTheEntry) {
    const KeyCase& key = GetParam();
    ScratchDir dir;
    const std::string original = Pattern(100);
    dir.put("maphead.vrx", original);

    const RunResult run = RunVersw(dir, {key.input});

    EXPECT_EQ(run.out, kPrompt + (key.low ? kLowLine : kNormalLine));
    EXPECT_EQ(run.ending, "exit 0");
    const std::string entry = key.low ? original.substr(70, 4) : std::string("\x08\0\0\0", 4);
    EXPECT_EQ(Hex(dir.get("maphead.vrx").value_or("(missing)")), Hex(WithEntry(original, entry)));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"maphead.vrx"});
}

// Several keys sit close to L in some way. K is 4b, just before 4c; form feed is 0c, the Ctrl form
// of L; cc is L with the high bit set, so a comparison of seven bits would take it for L. Byte ff
// would look like an end of file if it were held as a signed char and compared with -1.
const KeyCase kKeys[] = {
    {"LowerL", "l", true},
    {"UpperL", "L", true},
    {"LowerLThenCrLf", "l\r\n", true},
    {"UpperLThenMore", "Lxyz", true},
    {"CarriageReturn", "\r", false},
    {"LineFeed", "\n", false},
    {"Escape", "\x1b", false},
    {"Blank", " ", false},
    {"CtrlC", "\x03", false},
    {"Digit", "7", false},
    {"OtherLetter", "x", false},
    {"LetterBeforeL", "K", false},
    {"FormFeed", "\x0c", false},
    {"NulByte", std::string(1, '\0'), false},
    {"NulThenL", std::string("\0L", 2), false},
    {"OtherKeyThenL", "xl", false},
    {"HighBitL", "\xcc", false},
    {"Byte254", "\xfe", false},
    {"Byte255", "\xff", false},
};

INSTANTIATE_TEST_SUITE_P(Keys, KeyChoice, testing::ValuesIn(kKeys), CaseName());

// Walks all 256 values in one test, so each check names the byte it failed on and the loop goes on
// to the next.
TEST(EveryByte, ChoosesTheLowMemoryVersionOnlyForLOrL) {
    for (int value = 0; value < 256; ++value) {
        const std::string key(1, static_cast<char>(value));
        const bool low = key == "L" || key == "l";
        // Each byte gets a fresh folder and file. In a shared one, the entry left by the run
        // before could hide that this run wrote nothing.
        ScratchDir dir;
        dir.put("maphead.vrx", Pattern(100));

        const RunResult run = RunVersw(dir, {key});

        const std::string entry = low ? Pattern(100).substr(70, 4) : std::string("\x08\0\0\0", 4);
        EXPECT_EQ(run.out, kPrompt + (low ? kLowLine : kNormalLine)) << "byte " << value;
        EXPECT_EQ(run.ending, "exit 0") << "byte " << value;
        EXPECT_EQ(Hex(*dir.get("maphead.vrx")), Hex(WithEntry(Pattern(100), entry)))
            << "byte " << value;
    }
}

}  // namespace
