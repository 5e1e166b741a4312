// VERSW on FreeDOS with both standard streams redirected: output and map
// header file byte for byte, and ERRORLEVEL; every case in one boot, the
// last with a Ctrl+Break in the key wait.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dosbox_session.h"
#include "freedos_machine.h"
#include "freedos_suite.h"

namespace {

// Runs VERSW with its key read from a file and its output sent to another, then compares output,
// ERRORLEVEL and map header file with values worked out here. RunCases prepares a directory for
// each case, boots one batch for them and counts the markers that come in order; the tests read
// the images after qemu has ended. A last case, outside cases(), leaves input at the console and
// has its keys supplied by DOSTEST.
struct RedirectedCase {
    std::string dir;
    std::string input;                  // bytes of KEY
    std::optional<size_t> file_length;  // the file as Pattern(length), or missing
    const char* file_name;              // as stored on the disk
};

void PrintTo(const RedirectedCase& c, std::ostream* out) {
    *out << c.dir;
}

// Only the first byte of KEY decides, in either case of the letter; an empty KEY is not low
// memory.
bool low_memory(const RedirectedCase& c) {
    return !c.input.empty() && (c.input[0] == 'l' || c.input[0] == 'L');
}

// The low memory entry is bytes 70 to 73 of the file as it was, with zeros for those past its end.
// A length of 72 gives two bytes of the pattern and two zeros; a length of 1, or no file, gives
// four zeros.
std::string expected_file(const RedirectedCase& c) {
    const std::string before = c.file_length ? Pattern(*c.file_length) : std::string();
    if (!low_memory(c)) return WithEntry(before, std::string("\x08\0\0\0", 4));
    std::string entry(4, '\0');
    for (size_t i = 0; i < 4; ++i) {
        if (70 + i < before.size()) entry[i] = before[70 + i];
    }
    return WithEntry(before, entry);
}

// Four inputs by four lengths give R1 to R16, the length changing fastest: R1 to R4 are "l", R13
// to R16 the empty input. The lengths stand for no file, one that ends before byte 70, one that
// ends within bytes 70 to 73, and one that holds them all. RCASE makes 17.
std::vector<RedirectedCase> all_cases() {
    std::vector<RedirectedCase> cases;
    const std::string inputs[] = {"l", "L", "x", ""};
    const std::optional<size_t> lengths[] = {std::nullopt, 1, 72, 100};
    int number = 0;
    for (const std::string& input : inputs) {
        for (const std::optional<size_t>& length : lengths) {
            cases.push_back({"R" + std::to_string(++number), input, length, "MAPHEAD.VRX"});
        }
    }
    cases.push_back({"RCASE", "l", 100, "MapHead.Vrx"});
    return cases;
}

const std::vector<RedirectedCase>& cases() {
    static const std::vector<RedirectedCase> all = all_cases();
    return all;
}

// Kept out of cases(), so that the parameterized test does not cover it; it has a test of its own
// below.
constexpr const char* kBreakDir = "BREAKL";

// Serves parameterized and plain tests alike. GoogleTest counts these as two suites, so the
// set-up, and RunCases with it, runs once for each.
class FreeDosRedirected
    : public FreeDosSuite<FreeDosRedirected, testing::TestWithParam<RedirectedCase>> {
  public:
    static void RunCases() {
        std::vector<std::string> lines;
        std::vector<std::string> marks;
        for (const RedirectedCase& c : cases()) {
            machine_->make_directory("B", c.dir);
            machine_->put("B", c.dir + "/KEY", c.input);
            if (c.file_length) {
                machine_->put("B", c.dir + "/" + c.file_name, Pattern(*c.file_length));
            }
            for (const std::string& line :
                 CaseLines(c.dir, "A:\\VERSW.COM < KEY > A:\\R\\" + c.dir + ".OUT")) {
                lines.push_back(line);
            }
            marks.push_back(c.dir);
        }
        // Last, as DOSTEST A stays resident: a Ctrl+Break and "l" put into
        // the type-ahead together (as the BIOS takes them) while VERSW
        // waits at the console with its output redirected.
        machine_->make_directory("B", kBreakDir);
        machine_->put("B", std::string(kBreakDir) + "/MAPHEAD.VRX", Pattern(100));
        lines.push_back("A:\\DOSTEST.COM A FF 0 0 9 266C 9");
        for (const std::string& line :
             CaseLines(kBreakDir, std::string("A:\\VERSW.COM > A:\\R\\") + kBreakDir + ".OUT")) {
            lines.push_back(line);
        }
        marks.push_back(kBreakDir);
        machine_->boot(lines);
        reached_ = machine_->wait_marks(marks, kCaseSeconds);
        if (reached_ < marks.size()) screen_ = machine_->screen_text();
        machine_->quit();
    }
    // Markers seen in batch order: 17 means that the cases of cases() ended but the break case did
    // not, 18 that the whole batch did.
    static size_t reached_;
    static std::string screen_;
};

size_t FreeDosRedirected::reached_ = 0;
std::string FreeDosRedirected::screen_;

TEST_P(FreeDosRedirected, WritesTheLinesAndPatchesTheFile) {
    const RedirectedCase& c = GetParam();
    // At least, not exactly: these tests still hold when just the break case after them failed to
    // end.
    ASSERT_GE(reached_, cases().size()) << "a case did not end in time:\n" << screen_;
    const std::string dir = c.dir;
    EXPECT_EQ(machine_->errorlevel(dir + ".EL"), 0);
    const std::optional<std::string> file = machine_->get("B", dir + "/" + c.file_name);
    // With no key to read, VERSW writes the prompt and no choice, and ends with ERRORLEVEL 0. The
    // file must be as it was, and must not appear where there was none.
    if (c.input.empty()) {
        EXPECT_EQ(machine_->result(dir + ".OUT"), kPrompt);
        EXPECT_EQ(file.has_value(), c.file_length.has_value());
        if (file) {
            EXPECT_EQ(Hex(*file), Hex(Pattern(*c.file_length)));
        }
        return;
    }
    EXPECT_EQ(machine_->result(dir + ".OUT"), kPrompt + (low_memory(c) ? kLowLine : kNormalLine));
    // Holds for the cases that began without a file too: once a choice is made, VERSW has to
    // create it.
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(Hex(*file), Hex(expected_file(c)));
}

// The key after the break chooses: taking DOS's ^C of the break takes no
// key typed after it.
TEST_F(FreeDosRedirected, CtrlBreakTogetherWithAKeyLeavesTheKey) {
    ASSERT_EQ(reached_, cases().size() + 1) << "a case did not end in time:\n" << screen_;
    const std::string dir = kBreakDir;
    EXPECT_EQ(machine_->errorlevel(dir + ".EL"), 0);
    EXPECT_EQ(machine_->result(dir + ".OUT"), kPrompt + kLowLine);
    EXPECT_EQ(Hex(machine_->get("B", dir + "/MAPHEAD.VRX").value_or("")),
              Hex(WithEntry(Pattern(100), Pattern(100).substr(70, 4))));
}

TEST_F(FreeDosRedirected, LeavesTheDiskClean) {
    // A case cut short could leave the floppy half written, so the check counts only after the
    // whole batch has ended.
    ASSERT_EQ(reached_, cases().size() + 1) << "a case did not end in time:\n" << screen_;
    std::string log;
    EXPECT_TRUE(machine_->fsck_clean("B", &log)) << log;
}

INSTANTIATE_TEST_SUITE_P(FreeDos, FreeDosRedirected, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<RedirectedCase>& param_info) {
                             return param_info.param.dir;
                         });

}  // namespace
