// The command line: only one argument that asks for the usage or the version
// is answered, with status 0 and the folder left as it was; every other
// command line runs versw as if it had none.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "program_texts.h"
#include "run_versw.h"
#include "scratch_dir.h"
#include "test_support.h"

namespace {

enum class Answer { kUsage, kVersion, kRun };

struct CommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    Answer answer;
};

void PrintTo(const CommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Expected(Answer answer) {
    switch (answer) {
        case Answer::kUsage:
            return kUsage;
        case Answer::kVersion:
            return kVersionPrefix + VERSW_EXPECTED_VERSION + kLineEnd;
        case Answer::kRun:
            break;
    }
    return kPrompt + kLowLine;
}

class CommandLine : public testing::TestWithParam<CommandLineCase> {};

// With no map header file in the folder: a run creates it, an answer does not.
TEST_P(CommandLine, AnswersOnlyASingleFlagAndElseRuns) {
    const CommandLineCase& c = GetParam();
    ScratchDir dir;
    RunOptions options{"l"};
    options.arguments = c.arguments;

    const RunResult run = RunVersw(dir, options);

    EXPECT_EQ(run.out, Expected(c.answer));
    EXPECT_EQ(run.ending, "exit 0");
    if (c.answer == Answer::kRun) {
        EXPECT_EQ(dir.names(), std::vector<std::string>{"MAPHEAD.VRX"});
    } else {
        EXPECT_TRUE(dir.names().empty());
    }
}

const CommandLineCase kCases[] = {
    {"Help", {"--help"}, Answer::kUsage},
    {"H", {"-h"}, Answer::kUsage},
    {"SlashQuestion", {"/?"}, Answer::kUsage},
    {"Version", {"--version"}, Answer::kVersion},
    {"HelpWithBlanks", {" --help\t"}, Answer::kUsage},
    {"TwoFlags", {"--help", "--version"}, Answer::kRun},
    {"FlagAndMore", {"/?", "x"}, Answer::kRun},
    {"FlagAfterAnother", {"x", "-h"}, Answer::kRun},
    {"FlagAndMoreInOne", {"--help x"}, Answer::kRun},
    // Two arguments are two words, even where their bytes would spell a flag.
    {"FlagSplitInTwo", {"--", "help"}, Answer::kRun},
    {"HSplitInTwo", {"-", "h"}, Answer::kRun},
    {"UpperCase", {"--HELP"}, Answer::kRun},
    {"OtherCaseOfH", {"-H"}, Answer::kRun},
    {"OneDash", {"-help"}, Answer::kRun},
    {"Longer", {"--versions"}, Answer::kRun},
    {"Prefix", {"--vers"}, Answer::kRun},
    {"Empty", {""}, Answer::kRun},
    {"Other", {"low"}, Answer::kRun},
};
INSTANTIATE_TEST_SUITE_P(Arguments, CommandLine, testing::ValuesIn(kCases), CaseName());

// An answer leaves an existing map header file alone, and every line of it
// fits a window of 80 columns.
TEST(CommandLineAnswer, LeavesTheFileAloneAndFitsTheWindow) {
    ScratchDir dir;
    dir.put("maphead.vrx", Pattern(100));
    RunOptions options{"l"};
    options.arguments = {"--help"};

    const RunResult run = RunVersw(dir, options);

    EXPECT_EQ(run.ending, "exit 0");
    EXPECT_EQ(Hex(*dir.get("maphead.vrx")), Hex(Pattern(100)));
    size_t start = 0;
    while (start < run.out.size()) {
        size_t end = run.out.find(kLineEnd, start);
        ASSERT_NE(end, std::string::npos) << "a line without its line end";
        EXPECT_LE(end - start, 79u) << run.out.substr(start, end - start);
        start = end + kLineEnd.size();
    }
}

}  // namespace
