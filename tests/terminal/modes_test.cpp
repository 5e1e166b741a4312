// The terminal's modes around a run: what versw hides it shows again with
// the exact inverse, and what it never touched (the cursor's blinking)
// stays as the user had it, in the normal end and under a signal.
#include <signal.h>

#include "terminal_fixture.h"

namespace {

struct BlinkCase {
    const char* name;
    const char* term;
    bool blinking;
    int signal_number;  // 0: the normal end after a key
};

const BlinkCase kBlinkCases[] = {
    {"XtermBlinking", "xterm", true, 0},
    {"XtermSteady", "xterm", false, 0},
    {"RxvtBlinking", "rxvt-unicode-256color", true, 0},
    {"ScreenBlinking", "screen", true, 0},
    {"XtermBlinkingUnderSigterm", "xterm", true, SIGTERM},
    {"XtermSteadyUnderSigint", "xterm", false, SIGINT},
};

class CursorBlinkTest : public TerminalTest, public testing::WithParamInterface<BlinkCase> {};

TEST_P(CursorBlinkTest, BlinkingIsAsBeforeTheRun) {
    const BlinkCase& c = GetParam();
    PtyTerminal terminal(25, 80);
    terminal.Show(c.blinking ? "\x1b[?12h" : "\x1b[?12l");
    ASSERT_EQ(terminal.CursorBlinking(), c.blinking);
    Launch launch = InScratch();
    launch.term = c.term;
    terminal.Start(launch);
    ASSERT_TRUE(terminal.WaitForText(kLine3));
    ASSERT_FALSE(terminal.CursorVisible());
    if (c.signal_number == 0) {
        terminal.TypeChar('x');
    } else {
        terminal.Kill(c.signal_number);
    }
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitSignal(), c.signal_number);
    EXPECT_TRUE(terminal.CursorVisible());
    EXPECT_EQ(terminal.CursorBlinking(), c.blinking);
}

INSTANTIATE_TEST_SUITE_P(Terminals, CursorBlinkTest, testing::ValuesIn(kBlinkCases),
                         [](const testing::TestParamInfo<BlinkCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
