// The key wait as the system sees it: it sleeps until something happens,
// installs nothing it does not need, and asks the terminal only what it
// must, through whichever side of the run is the terminal.
#include <fcntl.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "case_name.h"
#include "process_status.h"
#include "terminal_fixture.h"

namespace {

using KeyWaitTest = TerminalTest;

// versw's CPU time and wake-ups while the terminal runs for `ms` after it
// was sent `typed`, from /proc.
struct WaitCost {
    bool measured;
    long cpu_ms;
    long wake_ups;
};

WaitCost CostOfWaiting(PtyTerminal& terminal, const std::string& typed, int ms) {
    const ProcessStatus before = ReadProcessStatus(terminal.Pid());
    if (!typed.empty()) terminal.TypeBytes(typed);
    terminal.Pump(ms);
    const ProcessStatus after = ReadProcessStatus(terminal.Pid());
    return WaitCost{before.cpu_ms >= 0 && after.cpu_ms >= 0, after.cpu_ms - before.cpu_ms,
                    after.voluntary_switches - before.voluntary_switches};
}

// Nobody types for a second: versw uses next to no CPU and nothing wakes
// it (a timer would show as a voluntary switch at each wake-up).
TEST_F(KeyWaitTest, NothingWakesTheWaitWhileNobodyTypes) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    ASSERT_TRUE(StartAtPrompt(terminal));
    terminal.Pump(100);
    const WaitCost cost = CostOfWaiting(terminal, "", 1000);
    ASSERT_TRUE(cost.measured);
    printf("a 1 s key wait: %ld ms CPU, %ld wake-ups\n", cost.cpu_ms, cost.wake_ups);
    EXPECT_LT(cost.cpu_ms, 100);
    EXPECT_EQ(cost.wake_ups, 0);
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), Pattern(100).substr(70, 4)));
}

// The return prompt's wait does not follow the screen: a resize during it
// wakes it once and it sleeps again, without turning into a busy loop.
TEST_F(KeyWaitTest, AResizeDuringTheReturnPromptsWaitLeavesItAsleep) {
    PtyTerminal terminal(25, 80);
    ASSERT_TRUE(StartUntilReturnPrompt(terminal));
    terminal.Pump(300);
    const ProcessStatus before = ReadProcessStatus(terminal.Pid());
    terminal.Resize(30, 80);
    terminal.Pump(1000);
    const ProcessStatus after = ReadProcessStatus(terminal.Pid());
    const long cpu_ms = after.cpu_ms - before.cpu_ms;
    printf("1 s of the return prompt after a resize: %ld ms CPU\n", cpu_ms);
    EXPECT_LT(cpu_ms, 100);
    EXPECT_LE(after.voluntary_switches - before.voluntary_switches, 2);
    terminal.TypeFunctionKey(5);
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitSignal(), 0);
    ExpectLeftAsFound(terminal);
}

// With standard input redirected the question goes through /dev/tty; what
// is typed there before the answer is kept for whatever runs next, up to
// the bound of what versw holds, and never overruns it.
TEST_F(KeyWaitTest, MoreTypedBeforeTheAnswerThanIsKeptOverrunsNothing) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    terminal.SetReplies(Replies::hold);
    Launch launch = InScratch();
    launch.stdin_file = InputFile("l");
    terminal.Start(launch);
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.HoldsReply(); }, 5000));
    std::string typed;
    for (int i = 0; i < 300; ++i) typed += static_cast<char>('a' + i % 26);
    terminal.TypeBytes(typed);
    terminal.Pump(50);
    terminal.SetReplies(Replies::answer);
    terminal.ReleaseReplies();
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    const int prompt_row = RowOf(terminal, kPromptLine1);
    ASSERT_NE(prompt_row, 0) << terminal.Screen();
    EXPECT_TRUE(InNormalColours(terminal, prompt_row, 1, 10)) << "the answer was lost";
    EXPECT_EQ(terminal.Row(prompt_row + 3), kLow);
    EXPECT_TRUE(ModesEqual(terminal.Mode(), terminal.ModeAtStart()));
    // Whatever went back to the terminal is the start of what was typed
    // (nothing where the kernel refuses to queue bytes).
    const int queued = terminal.QueuedInput();
    EXPECT_LE(queued, 256);
    std::string back(static_cast<size_t>(queued), '\0');
    if (queued > 0) {
        ASSERT_EQ(read(terminal.SlaveFd(), back.data(), back.size()), queued);
    }
    EXPECT_EQ(back, typed.substr(0, back.size()));
}

// Standard input from a pipe that has not yet sent its key, standard
// output at the terminal: after a resize, and another program's line
// below the prompt, the next line learns where the cursor now stands
// (through the controlling terminal) and goes below that line.
TEST_F(KeyWaitTest, ThePositionIsLearnedAfterAResizeWithInputRedirected) {
    PutMapHeader();
    const std::string fifo = scratch_.root() + "/keys";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Read and write at once: neither this open nor versw's waits for the
    // other side.
    const int keys = open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(keys, 0);
    PtyTerminal terminal(40, 80);
    terminal.PlaceCursor(10, 1);
    Launch launch = InScratch();
    launch.stdin_file = fifo;
    ASSERT_TRUE(StartAtPrompt(terminal, launch));
    terminal.Resize(30, 80);
    terminal.Pump(100);
    terminal.PlaceCursor(20, 1);
    terminal.Show("other\r\n");
    ASSERT_EQ(write(keys, "l", 1), 1);
    ASSERT_TRUE(terminal.WaitExit());
    close(keys);
    unlink(fifo.c_str());
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(RowOf(terminal, kPromptLine1), 10) << terminal.Screen();
    EXPECT_EQ(terminal.Row(12), kPromptLine3) << terminal.Screen();
    EXPECT_GT(RowOf(terminal, kLow), 20) << terminal.Screen();
    EXPECT_LT(RowOf(terminal, kLow), 30) << terminal.Screen();
    EXPECT_EQ(terminal.Row(20), "other") << terminal.Screen();
    EXPECT_TRUE(ModesEqual(terminal.Mode(), terminal.ModeAtStart()));
    EXPECT_TRUE(WholeScreenScrolls(terminal));
    EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), Pattern(100).substr(70, 4)));
}

// Standard input from a file and a terminal that never answers the
// position question: its mode, which the question changed, is put back as
// it was found once the wait for the answer is over, and the run goes on
// in plain lines.
TEST_F(KeyWaitTest, ASilentTerminalWithInputRedirectedKeepsItsMode) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    terminal.SetReplies(Replies::drop);
    terminal.PlaceCursor(2, 1);
    Launch launch = InScratch();
    launch.stdin_file = InputFile("l");
    terminal.Start(launch);
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_NE(RowOf(terminal, kLow), 0) << terminal.Screen();
    EXPECT_TRUE(ModesEqual(terminal.Mode(), terminal.ModeAtStart()));
    EXPECT_EQ(terminal.QueuedInput(), 0);
    EXPECT_TRUE(terminal.CursorVisible());
    EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), Pattern(100).substr(70, 4)));
}

// An earlier program left the terminal asking reads for 10 bytes at least
// (stty min 10), and the terminal never answers the position question: the
// key typed ahead is read on its own all the same, so the wait for the
// answer ends in time and the key chooses.
TEST_F(KeyWaitTest, ASilentTerminalLeftWithALargeMinimumStillTakesTheKey) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    termios found{};
    ASSERT_EQ(tcgetattr(terminal.SlaveFd(), &found), 0);
    found.c_cc[VMIN] = 10;
    ASSERT_EQ(tcsetattr(terminal.SlaveFd(), TCSANOW, &found), 0);
    terminal.SetReplies(Replies::drop);
    Launch launch = InScratch();
    launch.typed_ahead = "l";
    terminal.Start(launch);
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_NE(RowOf(terminal, kLow), 0) << terminal.Screen();
    ExpectLeftAsFound(terminal);
    EXPECT_EQ(terminal.Mode().c_cc[VMIN], 10);
    EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), Pattern(100).substr(70, 4)));
}

// Standard input from a file, standard output a terminal that is not the
// session's (there is no controlling terminal to ask): plain lines, the
// terminal's mode untouched, the key from the file.
TEST_F(KeyWaitTest, NoControllingTerminalWithInputRedirected) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(2, 1);
    Launch launch = InScratch();
    launch.stdin_file = InputFile("l");
    launch.controlling_terminal = false;
    terminal.Start(launch);
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(terminal.ExitSignal(), 0);
    EXPECT_NE(RowOf(terminal, kPromptLine1), 0) << terminal.Screen();
    EXPECT_NE(RowOf(terminal, kLow), 0) << terminal.Screen();
    EXPECT_TRUE(ModesEqual(terminal.Mode(), terminal.ModeAtStart()));
    EXPECT_EQ(terminal.QueuedInput(), 0);
    EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), Pattern(100).substr(70, 4)));
}

// Esc alone is Esc once the short wait for a following byte is over: the
// bound is far above that wait and far below the second that a sequence
// may wait for its next byte, so it holds on a loaded machine too.
TEST_F(KeyWaitTest, ALoneEscIsTakenWellWithinTheSequenceWait) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(2, 1);
    ASSERT_TRUE(StartAtPrompt(terminal));
    const double typed = NowMs();
    terminal.TypeKey(VTERM_KEY_ESCAPE);
    ASSERT_TRUE(terminal.WaitUntil([&] { return RowOf(terminal, kNormal) != 0; }, 5000));
    const double taken_after_ms = NowMs() - typed;
    printf("a lone Esc: the result line %.1f ms after it was typed\n", taken_after_ms);
    EXPECT_LT(taken_after_ms, 700.0);
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), std::string("\x08\0\0\0", 4)));
}

// While a sequence cut short waits up to a second for its next byte, versw
// sleeps: no busy loop, next to no CPU, a wake-up or two at most.
TEST_F(KeyWaitTest, TheWaitForTheRestOfASequenceSleeps) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    ASSERT_TRUE(StartAtPrompt(terminal));
    terminal.Pump(100);
    const WaitCost cost = CostOfWaiting(terminal, "\x1b[1;", 800);
    ASSERT_TRUE(cost.measured);
    printf("0.8 s of a held sequence: %ld ms CPU, %ld wake-ups\n", cost.cpu_ms, cost.wake_ups);
    EXPECT_LT(cost.cpu_ms, 200);
    EXPECT_LE(cost.wake_ups, 4);
    ASSERT_TRUE(terminal.Running());
    terminal.Pump(600);
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), Pattern(100).substr(70, 4)));
}

// A signal that was ignored at start stays ignored: versw puts no handler
// of its own over it, SIGWINCH and the stop signal included.
TEST_F(KeyWaitTest, SignalsIgnoredAtStartStayIgnored) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    Launch launch = InScratch();
    launch.ignored_signals = {SIGTERM, SIGINT, SIGWINCH, SIGTSTP};
    ASSERT_TRUE(StartAtPrompt(terminal, launch));
    const ProcessStatus status = ReadProcessStatus(terminal.Pid());
    for (int signal_number : launch.ignored_signals) {
        EXPECT_TRUE(HasSignal(status.ignored, signal_number)) << signal_number;
        EXPECT_FALSE(HasSignal(status.caught, signal_number)) << signal_number;
    }
    EXPECT_TRUE(HasSignal(status.caught, SIGHUP));
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    ExpectLeftAsFound(terminal);
    EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), Pattern(100).substr(70, 4)));
}

// Which of the standard streams is a terminal decides whether versw
// installs its handlers: only a run that changes a terminal has any.
struct StreamsCase {
    const char* name;
    bool input_at_terminal;
    bool output_at_terminal;
    const char* term;
    bool handlers;
};

void PrintTo(const StreamsCase& c, std::ostream* os) {
    *os << c.name;
}

class SignalHandlerTest : public TerminalTest, public testing::WithParamInterface<StreamsCase> {};

// versw waits for a key on a pipe that stays open; its handlers are read
// from /proc once it has written its prompt.
TEST_P(SignalHandlerTest, HandlersOnlyWhereATerminalIsChanged) {
    const StreamsCase& c = GetParam();
    PutMapHeader();
    int master = -1;
    int slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    int keys[2];
    ASSERT_EQ(pipe2(keys, O_CLOEXEC), 0);
    const std::string output = scratch_.root() + "/output";
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        ioctl(slave, TIOCSCTTY, 0);
        dup2(c.input_at_terminal ? slave : keys[0], STDIN_FILENO);
        const int out =
            c.output_at_terminal ? slave : open(output.c_str(), O_WRONLY | O_CREAT, 0600);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        if (chdir(scratch_.work().c_str()) != 0) _exit(126);
        setenv("TERM", c.term, 1);
        for (int signal_number = 1; signal_number < NSIG; ++signal_number) {
            signal(signal_number, SIG_DFL);
        }
        execl(VERSW_BINARY, VERSW_BINARY, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(keys[0]);
    // The prompt is written before the key wait starts.
    std::string seen;
    for (int waited = 0; waited < 5000 && seen.find(kPromptLine3) == std::string::npos;
         waited += 10) {
        usleep(10000);
        char bytes[4096];
        if (c.output_at_terminal) {
            fcntl(master, F_SETFL, O_NONBLOCK);
            const ssize_t got = read(master, bytes, sizeof bytes);
            if (got > 0) seen.append(bytes, static_cast<size_t>(got));
        } else {
            FILE* file = fopen(output.c_str(), "rb");
            if (file == nullptr) continue;
            seen.assign(bytes, fread(bytes, 1, sizeof bytes, file));
            fclose(file);
        }
    }
    const ProcessStatus status = ReadProcessStatus(pid);
    ASSERT_NE(write(c.input_at_terminal ? master : keys[1], "l", 1), -1);
    int exit_status = 0;
    waitpid(pid, &exit_status, 0);
    close(keys[1]);
    close(master);
    close(slave);
    remove(output.c_str());
    ASSERT_NE(seen.find(kPromptLine3), std::string::npos) << seen;
    EXPECT_TRUE(WIFEXITED(exit_status) && WEXITSTATUS(exit_status) == 0);
    EXPECT_TRUE(HasSignal(status.ignored, SIGPIPE));
    EXPECT_TRUE(HasSignal(status.ignored, SIGXFSZ));
    // A sanitizer build has handlers of its own for the faults (SIGSEGV and
    // the like); versw's are those for the signals a user or a terminal sends.
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1, SIGALRM, SIGTSTP, SIGTTIN,
                              SIGTTOU, SIGCONT, SIGRTMIN}) {
        EXPECT_EQ(HasSignal(status.caught, signal_number), c.handlers) << signal_number;
    }
    // Signals held back while the terminal is first changed come in once the
    // handlers are there: in the key wait nothing is blocked.
    EXPECT_EQ(status.blocked, 0ULL);
}

const StreamsCase kStreams[] = {
    {"NeitherAtATerminal", false, false, "xterm", false},
    {"OutputAtADumbTerminal", false, true, "dumb", false},
    {"InputAtTheTerminal", true, false, "xterm", true},
    {"BothAtADumbTerminal", true, true, "dumb", true},
};

INSTANTIATE_TEST_SUITE_P(Streams, SignalHandlerTest, testing::ValuesIn(kStreams), CaseName());

}  // namespace
