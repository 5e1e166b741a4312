// versw.exe's command line under Wine: /?, -h, --help and --version are
// answered with status 0 and the folder left as it was; any other command
// line runs versw.exe as before.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "run_versw.h"
#include "scratch_dir.h"
#include "through_helper.h"
#include "wine_prefix.h"

namespace {

struct WineCommandLineCase {
    const char* name;
    std::vector<std::string> arguments;
    std::string out;
};

void PrintTo(const WineCommandLineCase& c, std::ostream* os) {
    *os << c.name;
}

class WineCommandLine : public testing::TestWithParam<WineCommandLineCase> {};

TEST_P(WineCommandLine, AnswersOnlyASingleFlag) {
    const WineCommandLineCase& c = GetParam();
    ScratchDir dir;
    RunOptions options{"l"};
    options.arguments = c.arguments;

    const RunResult run = RunVersw(dir, options);

    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.ending, "exit 0");
    const bool ran = c.out == kPrompt + kLowLine;
    EXPECT_EQ(dir.names(),
              ran ? std::vector<std::string>{"MAPHEAD.VRX"} : std::vector<std::string>{});
}

const WineCommandLineCase kCases[] = {
    {"SlashQuestion", {"/?"}, kUsage},
    {"Help", {"--help"}, kUsage},
    {"H", {"-h"}, kUsage},
    {"Version", {"--version"}, kVersionPrefix + VERSW_EXPECTED_VERSION + kLineEnd},
    {"FlagAndMore", {"/?", "x"}, kPrompt + kLowLine},
    {"FlagInQuotesWithABlank", {"/? "}, kPrompt + kLowLine},
    {"Other", {"/L"}, kPrompt + kLowLine},
};
INSTANTIATE_TEST_SUITE_P(Arguments, WineCommandLine, testing::ValuesIn(kCases), CaseName());

// Started by another Windows program with its name unquoted, as cmd starts
// a name typed bare ("versw /?"): the name still ends at the first blank.
TEST(WineCommandLineUnquoted, AnswersTheFlagAfterABareName) {
    ScratchDir dir;
    const ThroughHelper helper(VERSW_PIPEINPUT_EXE);
    RunOptions options{"l"};
    options.arguments = {"/?"};
    const RunResult run = RunVersw(dir, options);
    EXPECT_EQ(run.out, kUsage);
    EXPECT_EQ(run.ending, "exit 0");
    EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

}  // namespace
