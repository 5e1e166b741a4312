// A terminal that tells no size (0 by 0) is taken as standard text mode,
// 80 columns by 25 rows, in everything versw writes to it: the row that a
// start on the bottom row scrolls in is painted across all 80 columns
// under a TERM without back-colour erase, and the bottom row stays alone.
#include <sys/ioctl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "terminal_fixture.h"

namespace {

using UnknownSizeTest = TerminalTest;

// The length of each run of blanks that follows `start` in `written`.
std::vector<int> BlankRunsAfter(const std::string& written, const std::string& start) {
    std::vector<int> runs;
    for (size_t at = written.find(start); at != std::string::npos;
         at = written.find(start, at + 1)) {
        const size_t from = at + start.size();
        const size_t end = std::min(written.find_first_not_of(' ', from), written.size());
        if (end > from) runs.push_back(static_cast<int>(end - from));
    }
    return runs;
}

TEST_F(UnknownSizeTest, APaintedRowTakesEightyColumns) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    FillRows(terminal, 24);
    terminal.PlaceCursor(25, 1);
    terminal.Show("bottom");
    terminal.PlaceCursor(25, 1);
    const winsize none{};
    ASSERT_EQ(ioctl(terminal.SlaveFd(), TIOCSWINSZ, &none), 0);
    Launch launch = InScratch();
    launch.term = "screen";
    ASSERT_TRUE(StartAtPrompt(terminal, launch));
    EXPECT_EQ(terminal.Row(23), kPromptLine3);
    // Each scroll of the text region paints the row it brings in.
    const std::vector<int> painted = BlankRunsAfter(terminal.Written(), "\x1b[24;1H");
    EXPECT_FALSE(painted.empty());
    EXPECT_EQ(painted, std::vector<int>(painted.size(), 80));
    EXPECT_TRUE(InNormalColours(terminal, 24, 1, 80));
    EXPECT_EQ(terminal.Row(25), "bottom");
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(terminal.Row(23), kLow);
    EXPECT_EQ(terminal.Row(25), "bottom");
    ExpectLeftAsFound(terminal);
    EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), Pattern(100).substr(70, 4)));
}

}  // namespace
