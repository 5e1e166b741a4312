// Every byte versw writes to an xterm, at the start and at the end, and in
// how many writes: the questions in one, the result line in one, the end
// in one, so that a signal or a slow terminal never finds half of them.
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "call_trace.h"
#include "case_name.h"
#include "terminal_fixture.h"

namespace {

// Control bytes spelt out, so that a difference shows where it is.
std::string Visible(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (char c : bytes) {
        const unsigned byte = static_cast<unsigned char>(c);
        if (byte == 0x1b) {
            out += "\\e";
        } else if (byte < 0x20 || byte >= 0x7f) {
            out += "\\x";
            out += digits[byte >> 4];
            out += digits[byte & 15];
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<std::string> Visible(const std::vector<std::string>& writes) {
    std::vector<std::string> out;
    for (const std::string& bytes : writes) out.push_back(Visible(bytes));
    return out;
}

struct BytesCase {
    const char* name;
    int alt_modes_state;  // as the terminal reports 1036 and 1039; 0: it knows neither
    bool size_unknown;    // the terminal tells a size of 0 by 0: standard text mode's 80x25
    std::string start;    // after the questions, up to the prompt's last character
    std::vector<std::string> end_writes;  // after the key
};

void PrintTo(const BytesCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kQuestions = "\x1b[?1036$p\x1b[?1039$p\x1b[6n";
const std::string kColours = "\x1b(B\x1b[m\x1b[37m\x1b[40m";
const std::string kPromptAtRow3 =
    "\x1b[3;1H" + kPromptLine1 + "\x1b[4;1H" + kPromptLine2 + "\x1b[5;1H" + kPromptLine3;
const std::string kLowAtRow6 = "\x1b[6;1H" + kLow;

const BytesCase kBytesCases[] = {
    {"AltModesUnknown",
     0,
     false,
     "\x1b[?25l\x1b[1;24r" + kColours + kPromptAtRow3,
     {kLowAtRow6, "\x1b[1;25r\x1b(B\x1b[m\x1b[?25h\x1b[7;1H"}},
    {"AltModesReset",
     2,
     false,
     "\x1b[?25l\x1b[1;24r" + kColours + "\x1b[?1036h\x1b[?1039h" + kPromptAtRow3,
     {kLowAtRow6, "\x1b[1;25r\x1b(B\x1b[m\x1b[?1036l\x1b[?1039l\x1b[?25h\x1b[7;1H"}},
    {"SizeUnknown",
     0,
     true,
     "\x1b[?25l\x1b[1;24r" + kColours + kPromptAtRow3,
     {kLowAtRow6, "\x1b[1;25r\x1b(B\x1b[m\x1b[?25h\x1b[7;1H"}},
};

// Follows versw from its exec to its first write to the terminal, which it
// returns, and lets it go on untraced.
std::string FirstWrite(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, __WALL) != pid || !WIFSTOPPED(status) ||
        ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD) != 0) {
        return "(not traced)";
    }
    std::string first = "(no write)";
    FollowCalls(pid, [&](const __ptrace_syscall_info& call) {
        if (call.op != PTRACE_SYSCALL_INFO_ENTRY || call.entry.nr != SYS_write ||
            call.entry.args[0] != STDOUT_FILENO) {
            return true;
        }
        first = BytesToWrite(pid, call);
        return false;
    });
    ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
    return first;
}

// Every write to the terminal from here to versw's exit, which it is let go
// into untraced; `then` runs once versw is held.
template <class Then>
std::vector<std::string> WritesToTheEnd(pid_t pid, Then then) {
    std::vector<std::string> writes;
    if (!SeizeAndStop(pid)) return {"(not traced)"};
    then();
    FollowCalls(pid, [&](const __ptrace_syscall_info& call) {
        if (call.op != PTRACE_SYSCALL_INFO_ENTRY) return true;
        if (call.entry.nr == SYS_exit_group) return false;
        if (call.entry.nr == SYS_write && call.entry.args[0] == STDOUT_FILENO) {
            writes.push_back(BytesToWrite(pid, call));
        }
        return true;
    });
    ptrace(PTRACE_DETACH, pid, nullptr, nullptr);
    return writes;
}

class WrittenBytesTest : public TerminalTest, public testing::WithParamInterface<BytesCase> {};

TEST_P(WrittenBytesTest, StartAndEndAreExactlyTheseWrites) {
    const BytesCase& c = GetParam();
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(3, 1);
    if (c.size_unknown) {
        const winsize none{};
        ASSERT_EQ(ioctl(terminal.SlaveFd(), TIOCSWINSZ, &none), 0);
    }
    if (c.alt_modes_state != 0) {
        terminal.ReportMode(1036, c.alt_modes_state);
        terminal.ReportMode(1039, c.alt_modes_state);
    }
    Launch launch = InScratch();
    launch.traced = true;
    terminal.Start(launch);
    EXPECT_EQ(Visible(FirstWrite(terminal.Pid())), Visible(kQuestions));
    ASSERT_TRUE(terminal.WaitForText(kPromptLine3));
    EXPECT_EQ(Visible(terminal.Written()), Visible(kQuestions + c.start));
    const size_t before_the_key = terminal.Written().size();
    const std::vector<std::string> writes =
        WritesToTheEnd(terminal.Pid(), [&] { terminal.TypeChar('l'); });
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(Visible(writes), Visible(c.end_writes));
    std::string end;
    for (const std::string& bytes : c.end_writes) end += bytes;
    EXPECT_EQ(Visible(terminal.Written().substr(before_the_key)), Visible(end));
    ExpectLeftAsFound(terminal);
    EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), Pattern(100).substr(70, 4)));
}

INSTANTIATE_TEST_SUITE_P(Xterm, WrittenBytesTest, testing::ValuesIn(kBytesCases), CaseName());

// The questions go out as soon as the keyboard is in key mode, and the
// terminal answers them while versw reads its terminfo entry: on a slow
// line the answer's way there and back is not added to the start.
TEST_F(WrittenBytesTest, TheQuestionsGoOutBeforeTheTerminfoEntryIsRead) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    Launch launch = InScratch();
    launch.traced = true;
    terminal.Start(launch);
    int status = 0;
    ASSERT_EQ(waitpid(terminal.Pid(), &status, __WALL), terminal.Pid());
    ASSERT_TRUE(WIFSTOPPED(status));
    ASSERT_EQ(ptrace(PTRACE_SETOPTIONS, terminal.Pid(), nullptr, PTRACE_O_TRACESYSGOOD), 0);
    std::vector<std::string> opened_first;
    std::string first_write = "(no write)";
    FollowCalls(terminal.Pid(), [&](const __ptrace_syscall_info& call) {
        if (call.op != PTRACE_SYSCALL_INFO_ENTRY) return true;
        if (call.entry.nr == SYS_openat) {
            const std::string path = PathAt(terminal.Pid(), call, 1);
            if (path.find("terminfo") != std::string::npos) opened_first.push_back(path);
        } else if (call.entry.nr == SYS_write && call.entry.args[0] == STDOUT_FILENO) {
            first_write = BytesToWrite(terminal.Pid(), call);
            return false;
        }
        return true;
    });
    ptrace(PTRACE_DETACH, terminal.Pid(), nullptr, nullptr);
    EXPECT_EQ(Visible(first_write), Visible(kQuestions));
    EXPECT_TRUE(opened_first.empty()) << opened_first.front();
    ASSERT_TRUE(terminal.WaitForText(kPromptLine3));
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    ExpectLeftAsFound(terminal);
}

}  // namespace
