// The ends of a run at a terminal: the return prompt after an error, and a
// signal from another process; each leaves the terminal as it was found.
#include <signal.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "terminal_fixture.h"

namespace {

using EndingTest = TerminalTest;

TEST_F(EndingTest, TheReturnPromptDiscardsKeysTypedBeforeItAndTakesTheNext) {
    ASSERT_EQ(mkdir(scratch_.inWork("maphead.vrx").c_str(), 0755), 0);
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(2, 1);
    ASSERT_TRUE(StartAtPrompt(terminal));
    terminal.TypeBytes("labc");
    terminal.TypeKey(VTERM_KEY_UP);
    ASSERT_TRUE(terminal.WaitForText(kHitAnyKey));
    EXPECT_NE(terminal.Row(6).find(" in module VERSW"), std::string::npos);
    EXPECT_EQ(terminal.Row(8), kHitAnyKey);
    terminal.Pump(400);
    EXPECT_TRUE(terminal.Running());
    EXPECT_FALSE(terminal.CursorVisible());
    terminal.TypeFunctionKey(5);
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitSignal(), 0);
    EXPECT_EQ(terminal.CursorRow(), 9);
    EXPECT_EQ(terminal.CursorColumn(), 1);
    ExpectLeftAsFound(terminal);
    EXPECT_TRUE(WholeScreenScrolls(terminal));
}

TEST_F(EndingTest, CtrlCAnswersTheReturnPrompt) {
    PtyTerminal terminal(25, 80);
    ASSERT_TRUE(StartUntilReturnPrompt(terminal));
    terminal.Pump(200);
    terminal.TypeChar('c', VTERM_MOD_CTRL);
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitSignal(), 0);
    ExpectLeftAsFound(terminal);
}

// A click with mouse reporting on: neither its press nor its release
// answers the prompt, and nothing of them is left for the shell.
TEST_F(EndingTest, MouseAndFocusReportsDoNotAnswerTheReturnPrompt) {
    PtyTerminal terminal(25, 80);
    ASSERT_TRUE(StartUntilReturnPrompt(terminal));
    terminal.Pump(200);
    terminal.TypeBytes("\x1b[<0;34;12M");
    terminal.Pump(30);
    terminal.TypeBytes("\x1b[<0;34;12m\x1b[M !!\x1b[M#!!\x1b[O");
    terminal.Pump(200);
    EXPECT_TRUE(terminal.Running());
    terminal.TypeKey(VTERM_KEY_UP, VTERM_MOD_CTRL);
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitSignal(), 0);
    ExpectLeftAsFound(terminal);
}

class SignalTest : public TerminalTest, public testing::WithParamInterface<int> {};

TEST_P(SignalTest, PutsTheTerminalBackThenEndsAsTheSignalAsks) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(25, 1);
    terminal.Show("bottom");
    terminal.PlaceCursor(3, 1);
    ASSERT_TRUE(StartAtPrompt(terminal));
    ASSERT_FALSE(terminal.CursorVisible());
    terminal.Kill(GetParam());
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitSignal(), GetParam());
    ExpectLeftAsFound(terminal);
    EXPECT_EQ(terminal.CursorRow(), 6);
    EXPECT_EQ(terminal.Row(25), "bottom");
    EXPECT_TRUE(WholeScreenScrolls(terminal));
    terminal.PlaceCursor(10, 1);
    terminal.Show("after");
    EXPECT_TRUE(terminal.Cell(10, 1).default_fg);
    EXPECT_EQ(MapHeader(), Pattern(100));
}

// Every signal whose default action ends the process, SIGKILL aside; SIGPIPE and SIGXFSZ
// never end the run.
std::vector<int> EndingSignals() {
    std::vector<int> signals = {SIGTERM,   SIGHUP,  SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,  SIGALRM,
                                SIGVTALRM, SIGPROF, SIGXCPU, SIGPOLL, SIGPWR,  SIGSYS,   SIGTRAP,
                                SIGABRT,   SIGBUS,  SIGFPE,  SIGILL,  SIGSEGV, SIGSTKFLT};
    for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
        signals.push_back(signal_number);
    }
    return signals;
}

std::string SignalName(int signal_number) {
    if (signal_number >= SIGRTMIN) return "RTMIN_" + std::to_string(signal_number - SIGRTMIN);
    return sigabbrev_np(signal_number);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest, testing::ValuesIn(EndingSignals()),
                         [](const testing::TestParamInfo<int>& param) {
                             return SignalName(param.param);
                         });

// With standard input redirected, the position query puts the controlling
// terminal in key mode; a signal while it waits for the answer still finds
// it put back.
TEST_F(EndingTest, SignalDuringThePositionQueryPutsTheTerminalBack) {
    PtyTerminal terminal(25, 80);
    terminal.SetReplies(Replies::hold);
    Launch launch = InScratch();
    launch.stdin_file = InputFile("l");
    terminal.Start(launch);
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.HoldsReply(); }, 5000));
    terminal.Kill(SIGTERM);
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitSignal(), SIGTERM);
    EXPECT_TRUE(ModesEqual(terminal.Mode(), terminal.ModeAtStart()));
}

}  // namespace
