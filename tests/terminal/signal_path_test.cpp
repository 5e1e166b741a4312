// Signals that come at awkward moments: an end while a position question
// waits for its answer, an end right after key mode went on at start, a
// stop that the kernel discards, a signal inside the return prompt's pause.
// Each leaves the terminal exactly as it was found.
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "call_trace.h"
#include "case_name.h"
#include "process_status.h"
#include "terminal_fixture.h"

namespace {

using SignalPathTest = TerminalTest;

// The process has ended (a zombie, or gone) once /proc says so; looked at
// every 0.2 ms, finer than the terminal's pumping.
bool HasEnded(pid_t pid) {
    FILE* stat = fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (stat == nullptr) return true;
    char line[512] = {};
    const size_t got = fread(line, 1, sizeof line - 1, stat);
    fclose(stat);
    const char* close = strrchr(line, ')');
    return got == 0 || close == nullptr || close[2] == 'Z' || close[2] == 'X';
}

// Two resizes during the key wait, the second while the terminal has not
// answered the position question it brought: SIGTERM from another process
// ends versw at once, without asking again and without writing the run's
// set-up again, and everything is put back.
TEST_F(SignalPathTest, SigtermDuringAnUnansweredQuestionEndsAtOnce) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(3, 1);
    ASSERT_TRUE(StartAtPrompt(terminal));
    terminal.Resize(30, 80);
    terminal.Pump(200);
    terminal.SetReplies(Replies::hold);
    terminal.Resize(35, 80);
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.HoldsReply(); }, 5000));
    const size_t written_before = terminal.Written().size();

    const double sent = NowMs();
    terminal.Kill(SIGTERM);
    while (!HasEnded(terminal.Pid()) && NowMs() - sent < 5000) usleep(200);
    const double ended_after_ms = NowMs() - sent;
    printf("SIGTERM during an unanswered question: ended %.1f ms after the signal\n",
           ended_after_ms);
    EXPECT_LT(ended_after_ms, 200.0);
    terminal.WaitExit();
    EXPECT_EQ(terminal.ExitSignal(), SIGTERM);

    const std::string after = terminal.Written().substr(written_before);
    EXPECT_EQ(after.find("\x1b[6n"), std::string::npos) << "asked again";
    EXPECT_EQ(after.find("\x1b[37m"), std::string::npos) << "colours written again";
    EXPECT_EQ(after.find("\x1b[1;34r"), std::string::npos) << "text region written again";
    ExpectLeftAsFound(terminal);
    EXPECT_EQ(terminal.CursorRow(), 6);
    EXPECT_EQ(terminal.CursorColumn(), 1);
    EXPECT_TRUE(WholeScreenScrolls(terminal));
    terminal.PlaceCursor(10, 1);
    terminal.Show("after");
    EXPECT_TRUE(terminal.Cell(10, 1).default_fg);
    EXPECT_EQ(MapHeader(), Pattern(100));
}

// versw alone in its session is an orphaned process group: the kernel
// discards a SIGTSTP's stop there, and versw takes the terminal up again at
// once, so that a key still chooses.
TEST_F(SignalPathTest, ADiscardedStopTakesTheTerminalUpAgain) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(3, 1);
    ASSERT_TRUE(StartAtPrompt(terminal));
    const termios in_the_run = terminal.Mode();
    terminal.Kill(SIGTSTP);
    terminal.Pump(300);
    ASSERT_TRUE(terminal.Running());
    EXPECT_TRUE(ModesEqual(terminal.Mode(), in_the_run));
    EXPECT_FALSE(terminal.CursorVisible());
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(terminal.Row(RowOf(terminal, kPromptLine3) + 1), kLow) << terminal.Screen();
    ExpectLeftAsFound(terminal);
    EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), Pattern(100).substr(70, 4)));
}

// A call versw makes, as ptrace sees it at its start.
using CallTest = bool (*)(pid_t pid, const __ptrace_syscall_info& call);

// Sets standard input's mode.
bool SetsTheMode(pid_t, const __ptrace_syscall_info& call) {
    return call.entry.nr == SYS_ioctl && call.entry.args[0] == STDIN_FILENO &&
           call.entry.args[1] == TCSETS;
}

// Writes to the terminal what puts the scrolling region of a 25-row screen
// back.
bool PutsTheRegionBack(pid_t pid, const __ptrace_syscall_info& call) {
    if (call.entry.nr != SYS_write || call.entry.args[0] != STDOUT_FILENO) return false;
    return BytesToWrite(pid, call).find("\x1b[1;25r") != std::string::npos;
}

// Runs versw, traced and stopped, to the end of its next call that
// `matches`, sends it `signal_number` there and lets it go: the signal is
// sent right after that call, before anything else runs. False when versw
// ended first.
bool SignalRightAfter(pid_t pid, CallTest matches, int signal_number) {
    bool in_matching_call = false;
    const bool stopped = FollowCalls(pid, [&](const __ptrace_syscall_info& info) {
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY) in_matching_call = matches(pid, info);
        return !(info.op == PTRACE_SYSCALL_INFO_EXIT && in_matching_call);
    });
    if (!stopped) return false;
    kill(pid, signal_number);
    return ptrace(PTRACE_DETACH, pid, nullptr, nullptr) == 0;
}

// SIGTERM from another process right after key mode went on at start, before
// the position question and the handlers: it ends versw as SIGTERM does, with
// the terminal's mode put back.
TEST_F(SignalPathTest, SigtermRightAfterKeyModeAtStartPutsTheModeBack) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    terminal.SetReplies(Replies::hold);
    Launch launch = InScratch();
    launch.traced = true;
    terminal.Start(launch);
    ASSERT_TRUE(TraceFromExec(terminal.Pid()));
    ASSERT_TRUE(SignalRightAfter(terminal.Pid(), SetsTheMode, SIGTERM));
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitSignal(), SIGTERM);
    ExpectLeftAsFound(terminal);
    EXPECT_EQ(terminal.Screen().find(kPromptLine1), std::string::npos);
    EXPECT_EQ(MapHeader(), Pattern(100));
}

struct EndStep {
    const char* name;
    CallTest step;
};

class ContinueInTheEndTest : public TerminalTest, public testing::WithParamInterface<EndStep> {};

// Another process sends SIGCONT, without a stop, right after the end has
// put the screen's set-up or the mode found back and before it has
// forgotten them: the continue must not take the terminal up again.
TEST_P(ContinueInTheEndTest, LeavesTheTerminalAsFound) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(3, 1);
    ASSERT_TRUE(StartAtPrompt(terminal));
    // Held before the key is typed, versw cannot reach its end unseen,
    // however the machine schedules the two.
    ASSERT_TRUE(SeizeAndStop(terminal.Pid()));
    terminal.TypeChar('l');
    ASSERT_TRUE(SignalRightAfter(terminal.Pid(), GetParam().step, SIGCONT));
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    ExpectLeftAsFound(terminal);
    EXPECT_TRUE(WholeScreenScrolls(terminal)) << "the scrolling region stayed";
    EXPECT_TRUE(InDefaultColours(terminal, terminal.rows() - 1));
    EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), Pattern(100).substr(70, 4)));
}

INSTANTIATE_TEST_SUITE_P(Steps, ContinueInTheEndTest,
                         testing::Values(EndStep{"ScreenPutBack", PutsTheRegionBack},
                                         EndStep{"ModePutBack", SetsTheMode}),
                         CaseName());

// The return prompt pauses 100 ms and then discards what was typed: a
// signal inside the pause does not shorten it, so a key typed just after
// the signal is still discarded.
TEST_F(SignalPathTest, ASignalInsideTheReturnPromptsPauseDoesNotShortenIt) {
    ASSERT_EQ(mkdir(scratch_.inWork("maphead.vrx").c_str(), 0755), 0);
    PtyTerminal terminal(25, 80);
    ASSERT_TRUE(StartAtPrompt(terminal));
    terminal.TypeChar('x');
    ASSERT_TRUE(terminal.WaitUntil(
        [&] { return terminal.Screen().find(kHitAnyKey) != std::string::npos; }, 5000));
    // The pause began as the prompt was written; the key comes well inside
    // it, but after the signals.
    terminal.Kill(SIGWINCH);
    usleep(20 * 1000);
    terminal.Kill(SIGWINCH);
    usleep(20 * 1000);
    terminal.TypeChar('y');
    terminal.Pump(400);
    EXPECT_TRUE(terminal.Running()) << "a key typed inside the pause answered the prompt";
    terminal.TypeFunctionKey(5);
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitSignal(), 0);
    ExpectLeftAsFound(terminal);
}

}  // namespace
