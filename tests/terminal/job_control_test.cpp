// Signals that do not end the run: stops from another process and from the
// terminal's job control, continues, and those that versw lets pass. A stop
// gives the terminal back as found; after the continue a key still chooses.
#include <signal.h>

#include <string>

#include "terminal_fixture.h"

namespace {

bool InKeyMode(const PtyTerminal& terminal) {
    return (terminal.Mode().c_lflag & (ECHO | ICANON | ISIG)) == 0;
}

// After a continue: the run's terminal again, and the key's line goes below the last line
// on the screen as it now is.
void ExpectAKeyStillChooses(PtyTerminal& terminal, const std::string& last_line = kPromptLine3) {
    ASSERT_TRUE(terminal.WaitUntil([&] { return !terminal.CursorVisible(); }, 5000));
    EXPECT_TRUE(InKeyMode(terminal));
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    const int last_row = RowOf(terminal, last_line);
    ASSERT_NE(last_row, 0) << terminal.Screen();
    EXPECT_EQ(terminal.Row(last_row + 1), kLow) << terminal.Screen();
    EXPECT_TRUE(ModesEqual(terminal.Mode(), terminal.ModeAtStart()));
    EXPECT_EQ(terminal.QueuedInput(), 0);
    EXPECT_TRUE(terminal.CursorVisible());
}

class StopTest : public TerminalTest, public testing::WithParamInterface<int> {};

TEST_P(StopTest, GivesTheTerminalBackAndTakesItUpAgainAfterTheContinue) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(25, 1);
    terminal.Show("bottom");
    terminal.PlaceCursor(3, 1);
    Launch launch = InScratch();
    launch.job = Job::foreground;
    ASSERT_TRUE(StartAtPrompt(terminal, launch));
    ASSERT_FALSE(terminal.CursorVisible());

    terminal.Kill(GetParam());
    ASSERT_EQ(terminal.WaitStopped(), GetParam());
    EXPECT_TRUE(ModesEqual(terminal.Mode(), terminal.ModeAtStart()));
    EXPECT_TRUE(terminal.CursorVisible());
    EXPECT_EQ(terminal.CursorRow(), 6);
    EXPECT_EQ(terminal.CursorColumn(), 1);
    EXPECT_EQ(terminal.Row(25), "bottom");
    // What the shell writes meanwhile scrolls the whole screen.
    EXPECT_TRUE(WholeScreenScrolls(terminal));

    terminal.Foreground();
    ExpectAKeyStillChooses(terminal, "probe");
    EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), Pattern(100).substr(70, 4)));
}

INSTANTIATE_TEST_SUITE_P(Stops, StopTest, testing::Values(SIGTSTP, SIGTTIN, SIGTTOU),
                         [](const testing::TestParamInfo<int>& param) {
                             return std::string(sigabbrev_np(param.param));
                         });

using JobControlTest = TerminalTest;

// Started as a background job, versw stops at its first change of the terminal, before
// it has changed anything, and runs on once it is the foreground job.
TEST_F(JobControlTest, ABackgroundStartWaitsForTheForeground) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(3, 1);
    Launch launch = InScratch();
    launch.job = Job::background;
    terminal.Start(launch);

    ASSERT_EQ(terminal.WaitStopped(), SIGTTOU);
    EXPECT_TRUE(ModesEqual(terminal.Mode(), terminal.ModeAtStart()));
    EXPECT_TRUE(terminal.CursorVisible());
    EXPECT_EQ(terminal.Row(3), "");

    terminal.Foreground();
    ASSERT_TRUE(terminal.WaitForText(kPromptLine3));
    EXPECT_EQ(terminal.Row(3), kPromptLine1);
    ExpectAKeyStillChooses(terminal);
    EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), Pattern(100).substr(70, 4)));
}

// SIGSTOP cannot be caught: the continue alone takes the terminal up again, whatever the
// shell did with it meanwhile.
TEST_F(JobControlTest, AContinueAfterSigstopTakesTheTerminalUpAgain) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    Launch launch = InScratch();
    launch.job = Job::foreground;
    ASSERT_TRUE(StartAtPrompt(terminal, launch));

    terminal.Kill(SIGSTOP);
    ASSERT_EQ(terminal.WaitStopped(), SIGSTOP);
    termios cooked = terminal.ModeAtStart();
    ASSERT_EQ(tcsetattr(terminal.SlaveFd(), TCSANOW, &cooked), 0);
    terminal.Show("\x1b[?25h");

    terminal.Foreground();
    ExpectAKeyStillChooses(terminal);
    EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), Pattern(100).substr(70, 4)));
}

class PassingSignalTest : public TerminalTest, public testing::WithParamInterface<int> {};

TEST_P(PassingSignalTest, LeavesTheKeyWaitAsItWas) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    ASSERT_TRUE(StartAtPrompt(terminal));
    terminal.Kill(GetParam());
    terminal.Pump(200);
    ASSERT_TRUE(terminal.Running());
    EXPECT_FALSE(terminal.CursorVisible());
    EXPECT_TRUE(InKeyMode(terminal));
    terminal.TypeChar('n');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(terminal.Row(4), kNormal);
    ExpectLeftAsFound(terminal);
    EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), std::string("\x08\0\0\0", 4)));
}

INSTANTIATE_TEST_SUITE_P(Signals, PassingSignalTest,
                         testing::Values(SIGPIPE, SIGXFSZ, SIGCONT, SIGWINCH, SIGCHLD, SIGURG),
                         [](const testing::TestParamInfo<int>& param) {
                             return std::string(sigabbrev_np(param.param));
                         });

}  // namespace
