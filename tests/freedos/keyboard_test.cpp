// VERSW on FreeDOS at the keyboard: keys typed through qemu while VERSW
// waits, with the standard streams at the console; every case in one boot.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dosbox_session.h"
#include "freedos_machine.h"
#include "freedos_suite.h"

namespace {

// Runs VERSW at the console for each key sequence in cases() and checks the choice it made, on the
// screen and in the patched file. RunCases fills the data floppy and builds the batch, drives the
// cases in that same order, then ends qemu. The test types nothing itself: it reads the saved
// Outcome and the floppy image, both found by the case's directory name.
struct KeyCase {
    std::string dir;
    std::vector<std::string> keys;  // qemu key names
    bool low_memory;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.dir;
}

// Where a case has two keys, the first must not count as a choice: "l" follows it and low memory
// is expected, so a first key that chose normal fails the test. A single key with false has to
// choose normal by itself.
const std::vector<KeyCase>& cases() {
    static const std::vector<KeyCase> all = {
        {"LOWER_L", {"l"}, true},
        {"UPPER_L", {"shift-l"}, true},
        {"ALT_L", {"alt-l"}, false},
        {"F1", {"f1"}, false},
        {"GREY_UP", {"up"}, false},
        {"CTRL_C", {"ctrl-c"}, false},
        {"BREAK_L", {"ctrl-pause", "l"}, true},
        {"CTRL_UP", {"ctrl-up", "l"}, true},
        {"ALT_BS", {"alt-backspace", "l"}, true},
        {"PAD_5", {"kp_5", "l"}, true},
    };
    return all;
}

struct Outcome {
    bool ended = false;
    std::string screen;
};

class FreeDosKeyboard : public FreeDosSuite<FreeDosKeyboard, testing::TestWithParam<KeyCase>> {
  public:
    static void RunCases() {
        std::vector<std::string> lines;
        for (const KeyCase& c : cases()) {
            machine_->make_directory("B", c.dir);
            machine_->put("B", c.dir + "/MAPHEAD.VRX", Pattern(100));
            for (const std::string& line : ScreenCaseLines(c.dir, {"CLS"}, "A:\\VERSW.COM")) {
                lines.push_back(line);
            }
        }
        machine_->boot(lines);
        for (const KeyCase& c : cases()) {
            Outcome& outcome = outcomes_[c.dir];
            outcome.ended = DriveScreenCase(*machine_, {c.dir, c.keys, {}, {}}, &outcome.screen);
            // Later cases wait behind this one in the batch, so driving stops here. They get no
            // entry, and operator[] in the test then makes one with ended false.
            if (!outcome.ended) break;
        }
        machine_->quit();
    }
    static std::map<std::string, Outcome> outcomes_;
};

std::map<std::string, Outcome> FreeDosKeyboard::outcomes_;

// The batch goes on to the line after VERSW, with no ^C and no question of
// DOS's own, whatever key was pressed.
TEST_P(FreeDosKeyboard, ChoosesByTheKeyAndTheBatchGoesOn) {
    const KeyCase& c = GetParam();
    const Outcome& outcome = outcomes_[c.dir];
    ASSERT_TRUE(outcome.ended) << outcome.screen;
    EXPECT_EQ(outcome.screen.find("^C"), std::string::npos) << outcome.screen;
    EXPECT_EQ(outcome.screen.find("Terminate"), std::string::npos) << outcome.screen;
    const std::string line = c.low_memory ? kLowLine : kNormalLine;
    EXPECT_NE(outcome.screen.find("|" + line.substr(0, line.size() - 2) + "\n"), std::string::npos)
        << outcome.screen;
    EXPECT_EQ(machine_->errorlevel(c.dir + ".EL"), 0);
    // Low memory takes the file's own bytes 70 to 73 as the entry. The length 4 keeps the zero
    // bytes; without it the string would end after the 08.
    const std::string entry =
        c.low_memory ? Pattern(100).substr(70, 4) : std::string("\x08\0\0\0", 4);
    EXPECT_EQ(Hex(machine_->get("B", c.dir + "/MAPHEAD.VRX").value_or("")),
              Hex(WithEntry(Pattern(100), entry)));
}

INSTANTIATE_TEST_SUITE_P(FreeDos, FreeDosKeyboard, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<KeyCase>& param_info) {
                             return param_info.param.dir;
                         });

}  // namespace
