// A window resized while versw waits for its key: the lines that follow stand
// below the prompt on the screen as it now is, the bottom row is the new
// bottom row, and the scrolling region at the end covers the whole screen.
#include <string>

#include "case_name.h"
#include "terminal_fixture.h"

namespace {

struct ResizeCase {
    const char* name;
    int rows_before;
    int start_row;
    int rows_after;
    int columns_after;
};

void PrintTo(const ResizeCase& c, std::ostream* os) {
    *os << c.name;
}

class ResizeTest : public TerminalTest, public testing::WithParamInterface<ResizeCase> {};

TEST_P(ResizeTest, TheResultLineFollowsThePromptOnTheScreenAsItNowIs) {
    const ResizeCase& c = GetParam();
    PutMapHeader();
    PtyTerminal terminal(c.rows_before, 80);
    FillRows(terminal, c.start_row - 1);
    terminal.PlaceCursor(c.start_row, 1);
    ASSERT_TRUE(StartAtPrompt(terminal));

    terminal.Resize(c.rows_after, c.columns_after);
    terminal.Pump(300);
    // Whatever the new bottom row holds stays there.
    terminal.PlaceCursor(c.rows_after, 1);
    terminal.Show("\x1b[2Kbottom");
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);

    const int prompt_row = RowOf(terminal, kPromptLine1);
    ASSERT_NE(prompt_row, 0) << terminal.Screen();
    EXPECT_EQ(terminal.Row(prompt_row + 1), kPromptLine2) << terminal.Screen();
    EXPECT_EQ(terminal.Row(prompt_row + 2), kPromptLine3) << terminal.Screen();
    EXPECT_EQ(terminal.Row(prompt_row + 3), kLow) << terminal.Screen();
    EXPECT_LT(prompt_row + 3, c.rows_after);
    EXPECT_EQ(terminal.Row(c.rows_after), "bottom");
    EXPECT_EQ(terminal.CursorRow(), prompt_row + 4);
    EXPECT_EQ(terminal.CursorColumn(), 1);
    ExpectLeftAsFound(terminal);
    EXPECT_TRUE(WholeScreenScrolls(terminal));
    EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), Pattern(100).substr(70, 4)));
}

const ResizeCase kResizes[] = {
    {"Grown", 25, 3, 40, 80},
    {"GrownAfterABottomRowStart", 25, 25, 40, 80},
    {"ShrunkBelowThePrompt", 40, 36, 25, 80},
    {"ShrunkOntoThePrompt", 40, 20, 21, 80},
    {"Widened", 25, 10, 25, 100},
};

INSTANTIATE_TEST_SUITE_P(Windows, ResizeTest, testing::ValuesIn(kResizes), CaseName());

}  // namespace
