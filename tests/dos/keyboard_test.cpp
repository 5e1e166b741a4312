// VERSW in DOSBox at the keyboard: keys put into the BIOS type-ahead before
// it starts, standard output redirected so that its lines can be compared.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "dosbox_session.h"

namespace {

struct TypedCase {
    const char* name;
    const char* words;  // BIOS key words for DOSTEST K
    bool low_memory;
};

void PrintTo(const TypedCase& c, std::ostream* out) {
    *out << c.name;
}

class TypedAhead : public DosboxTestWithCases<TypedCase> {};

TEST_P(TypedAhead, ChoosesByTheFirstKeyThatGivesAKeyString) {
    const TypedCase& c = GetParam();
    DosboxSession dos;
    dos.put("MAPHEAD.VRX", Pattern(100));
    std::vector<std::string> lines = {std::string("DOSTEST K ") + c.words, "VERSW > OUT"};
    for (const std::string& line : DosboxSession::record_errorlevel(0)) lines.push_back(line);
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << "VERSW did not end: " << log;

    EXPECT_EQ(dos.get("OUT"), kPrompt + (c.low_memory ? kLowLine : kNormalLine));
    const std::string entry =
        c.low_memory ? Pattern(100).substr(70, 4) : std::string("\x08\0\0\0", 4);
    EXPECT_EQ(Hex(dos.get("MAPHEAD.VRX").value_or("")), Hex(WithEntry(Pattern(100), entry)));
    EXPECT_TRUE(dos.errorlevel_was(0));
}

const TypedCase kCases[] = {
    {"LowerL", "266C", true},
    {"UpperL", "264C", true},
    {"AltL", "2600", false},
    {"F1", "3B00", false},
    // Only the enhanced functions of the BIOS give F11 and F12; the plain
    // ones drop them, and the "l" after would choose.
    {"F11", "8500 266C", false},
    {"GreyUp", "48E0", false},
    {"Enter", "1C0D", false},
    {"CtrlCDoesNotStop", "2E03", false},
    {"CtrlBreakIsPassedOver", "0000 266C", true},
    {"UnlistedKeyIsDiscarded", "0E00 266C", true},
    {"UnlistedGreyKeyIsDiscarded", "8DE0 264C", true},
    {"SecondKeyChangesNothing", "2267 266C", false},
};

INSTANTIATE_TEST_SUITE_P(Dos, TypedAhead, testing::ValuesIn(kCases), CaseName());

}  // namespace
