// versw --help and --version at a terminal: the answer is the plain text
// alone, with no sequence of the screen (no query, no hidden cursor) and no
// change of the terminal's settings, and nothing is written to the folder.
#include <string>
#include <vector>

#include "terminal_fixture.h"

namespace {

using CommandLineTest = TerminalTest;

TEST_F(CommandLineTest, AnswersWithThePlainTextAndLeavesTheTerminalAlone) {
    const std::string version = kVersionPrefix + VERSW_EXPECTED_VERSION + kLineEnd;
    for (const std::string& flag : std::vector<std::string>{"--help", "--version"}) {
        SCOPED_TRACE(flag);
        PtyTerminal terminal(25, 80);
        Launch launch = InScratch();
        launch.arguments = {flag};
        terminal.Start(launch);
        ASSERT_TRUE(terminal.WaitExit());
        EXPECT_EQ(terminal.ExitSignal(), 0);
        EXPECT_EQ(terminal.ExitCode(), 0);
        // The terminal turns each line feed into CR LF (onlcr).
        std::string shown;
        for (char c : flag == "--help" ? kUsage : version) {
            shown += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        EXPECT_EQ(terminal.Written(), shown);
        EXPECT_TRUE(ModesEqual(terminal.Mode(), terminal.ModeAtStart()));
        EXPECT_TRUE(scratch_.names().empty());
    }
}

}  // namespace
