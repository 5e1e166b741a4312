// Ctrl+Break in DOSBox, taken as the BIOS takes it (DOSTEST A: the break
// flag, INT 1Bh, the word 0 in the type-ahead) while a resident DOSTEST Z
// holds its ^C in front of the console input as MS-DOS does. In the key
// wait and at the return prompt VERSW takes that ^C itself (direct console
// input) and clears the BIOS break flag, so that neither DOS nor the shell
// meets the break afterwards: no ^C, no question whether to end the batch,
// no character of the next line lost.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dosbox_session.h"
#include "screen_dump.h"

namespace {

struct BreakCase {
    const char* name;
    const char* watch;  // DOSTEST A's values
    bool at_return_prompt;
    int keys_left;  // in the type-ahead afterwards
};

void PrintTo(const BreakCase& c, std::ostream* out) {
    *out << c.name;
}

class CtrlBreak : public DosboxTestWithCases<BreakCase> {};

TEST_P(CtrlBreak, LeavesNoCtrlCForDos) {
    const BreakCase& c = GetParam();
    DosboxSession dos;
    std::vector<std::string> lines = {"DOSTEST Z"};
    if (c.at_return_prompt) {
        dos.make_directory("MAPHEAD.VRX");
        lines.push_back("cls");
        lines.push_back("DOSTEST K 266C");
    } else {
        dos.put("MAPHEAD.VRX", Pattern(100));
    }
    lines.push_back(std::string("DOSTEST A ") + c.watch);
    lines.push_back("VERSW");
    const int errorlevel = c.at_return_prompt ? 75 : 0;
    for (const std::string& line : DosboxSession::record_errorlevel(errorlevel)) {
        lines.push_back(line);
    }
    lines.push_back("DOSTEST Y");
    lines.push_back("DOSTEST D");
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << "VERSW did not end: " << log;
    EXPECT_EQ(dos.get("HOLD.DAT"), "held=0 taken=1 dos=0 bios=0\r\n");
    Dump dump;
    ASSERT_TRUE(parse_dump(dos.get("SCREEN.DAT").value_or(""), &dump));
    EXPECT_EQ(dump.keys_waiting, c.keys_left);
    EXPECT_TRUE(dos.errorlevel_was(errorlevel));
    if (!c.at_return_prompt) {
        EXPECT_EQ(Hex(dos.get("MAPHEAD.VRX").value_or("")),
                  Hex(WithEntry(Pattern(100), Pattern(100).substr(70, 4))));
    }
}

// Ticks from the key wait's first peek, or from the return prompt on row 7.
const BreakCase kCases[] = {
    {"KeyWaitThenAKey", "FF 0 0 9 266C E", false, 0},
    {"KeyWaitAndAKeyAtOnce", "FF 0 0 9 266C 9", false, 0},
    {"KeyWaitThenKeysForTheShell", "FF 0 0 9 266C E 2D78 E", false, 1},
    {"AnswersTheReturnPrompt", "6 0 0 5", true, 0},
};

INSTANTIATE_TEST_SUITE_P(Dos, CtrlBreak, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<BreakCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
