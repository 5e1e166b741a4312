// One system call of versw made to fail, through ptrace, where no real
// set-up makes it fail on this machine: an EINTR inside the case-insensitive
// directory scan is retried as every other call's is, and a TIOCGWINSZ that
// fails at the end leaves the scrolling region over the screen's height as
// the run last knew it; and a write of the entry cut short goes on.
#include <fcntl.h>
#include <signal.h>
#include <stddef.h>
#include <sys/ioctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "call_trace.h"
#include "case_name.h"
#include "terminal_fixture.h"

namespace {

// A call versw makes, as ptrace sees it at its start.
using CallTest = bool (*)(pid_t pid, const __ptrace_syscall_info& call);

bool OpensTheDirectory(pid_t pid, const __ptrace_syscall_info& call) {
    return call.entry.nr == SYS_openat && (call.entry.args[2] & O_DIRECTORY) != 0 &&
           BytesAt(pid, call.entry.args[1], 2) == std::string(".\0", 2);
}

bool StatsTheDirectory(pid_t, const __ptrace_syscall_info& call) {
#ifdef SYS_newfstatat
    if (call.entry.nr == SYS_newfstatat && (call.entry.args[3] & AT_EMPTY_PATH) != 0) return true;
#endif
    return call.entry.nr == SYS_fstat;
}

bool ReadsTheDirectory(pid_t, const __ptrace_syscall_info& call) {
    return call.entry.nr == SYS_getdents64;
}

bool AsksTheSize(pid_t, const __ptrace_syscall_info& call) {
    return call.entry.nr == SYS_ioctl && call.entry.args[1] == TIOCGWINSZ;
}

#ifdef __x86_64__
constexpr bool kCanFailCalls = true;

// The call is not made: the kernel skips a call numbered -1, and its result
// is set on the way out.
bool SkipCall(pid_t pid) {
    return ptrace(PTRACE_POKEUSER, pid, offsetof(user_regs_struct, orig_rax), -1L) == 0;
}
bool SetResult(pid_t pid, long result) {
    return ptrace(PTRACE_POKEUSER, pid, offsetof(user_regs_struct, rax), result) == 0;
}
// At a call's entry: its third argument (a write's count).
bool SetThirdArgument(pid_t pid, long value) {
    return ptrace(PTRACE_POKEUSER, pid, offsetof(user_regs_struct, rdx), value) == 0;
}
#else
constexpr bool kCanFailCalls = false;
bool SkipCall(pid_t) {
    return false;
}
bool SetResult(pid_t, long) {
    return false;
}
bool SetThirdArgument(pid_t, long) {
    return false;
}
#endif

// Runs versw, traced and stopped, until the call that `matches` for the
// `skip`+1st time: that call fails with `error`, and versw goes on
// untraced. False when versw ended first.
bool FailCall(pid_t pid, CallTest matches, int skip, int error) {
    bool failing = false;
    bool skipped = true;
    const bool stopped = FollowCalls(pid, [&](const __ptrace_syscall_info& info) {
        if (info.op == PTRACE_SYSCALL_INFO_ENTRY && matches(pid, info) && skip-- == 0) {
            failing = true;
            skipped = SkipCall(pid);
            return skipped;
        }
        return !(info.op == PTRACE_SYSCALL_INFO_EXIT && failing);
    });
    return stopped && failing && skipped && SetResult(pid, -error) &&
           ptrace(PTRACE_DETACH, pid, nullptr, nullptr) == 0;
}

// Starts versw traced, with "l" typed ahead, and holds it at its exec.
// Nothing pumps the terminal while versw is traced: an answer would come
// only after the end, so the terminal gives none.
bool StartTracedWithL(PtyTerminal& terminal, Launch launch) {
    terminal.SetReplies(Replies::drop);
    launch.traced = true;
    launch.typed_ahead = "l";
    terminal.Start(launch);
    return TraceFromExec(terminal.Pid());
}

struct ScanCall {
    const char* name;
    CallTest matches;
    int skip;  // calls of the kind that go through first
};

void PrintTo(const ScanCall& call, std::ostream* os) {
    *os << call.name;
}

class InterruptedScanTest : public TerminalTest, public testing::WithParamInterface<ScanCall> {};

// The map header file's name differs in case, so that the lookup lists the
// directory; one call of the listing is interrupted by a signal. The run
// patches the file as an uninterrupted one does.
TEST_P(InterruptedScanTest, IsRetriedAndPatchesTheFile) {
    if (!kCanFailCalls) GTEST_SKIP() << "failing a call is written for x86-64 only";
    scratch_.put("MapHead.Vrx", Pattern(100));
    PtyTerminal terminal(25, 80);
    ASSERT_TRUE(StartTracedWithL(terminal, InScratch()));
    ASSERT_TRUE(FailCall(terminal.Pid(), GetParam().matches, GetParam().skip, EINTR));
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0) << terminal.Screen();
    EXPECT_NE(RowOf(terminal, kLow), 0) << terminal.Screen();
    EXPECT_EQ(scratch_.get("MapHead.Vrx").value_or("(missing)"),
              WithEntry(Pattern(100), Pattern(100).substr(70, 4)));
    ExpectLeftAsFound(terminal);
}

INSTANTIATE_TEST_SUITE_P(Calls, InterruptedScanTest,
                         testing::Values(ScanCall{"Openat", OpensTheDirectory, 0},
                                         ScanCall{"Fstat", StatsTheDirectory, 0},
                                         ScanCall{"FirstGetdents64", ReadsTheDirectory, 0},
                                         ScanCall{"LastGetdents64", ReadsTheDirectory, 1}),
                         CaseName());

using FailedCallTest = TerminalTest;

// The write of the entry goes only part of the way, as a write may on a
// slow or remote file system: its first call takes one byte of the four.
// The rest is written by the next call, and the run ends as an undisturbed
// one does, not with a full disk.
TEST_F(FailedCallTest, AShortWriteOfTheEntryIsCarriedOn) {
    if (!kCanFailCalls) GTEST_SKIP() << "changing a call is written for x86-64 only";
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    ASSERT_TRUE(StartTracedWithL(terminal, InScratch()));
    bool shortened = false;
    const bool stopped = FollowCalls(terminal.Pid(), [&](const __ptrace_syscall_info& info) {
        if (info.op != PTRACE_SYSCALL_INFO_ENTRY || info.entry.nr != SYS_pwrite64) return true;
        shortened = info.entry.args[2] == 4 && SetThirdArgument(terminal.Pid(), 1);
        return false;
    });
    ASSERT_TRUE(stopped && shortened);
    ASSERT_EQ(ptrace(PTRACE_DETACH, terminal.Pid(), nullptr, nullptr), 0);
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0) << terminal.Screen();
    EXPECT_NE(RowOf(terminal, kLow), 0) << terminal.Screen();
    EXPECT_EQ(Hex(MapHeader()), Hex(WithEntry(Pattern(100), Pattern(100).substr(70, 4))));
    ExpectLeftAsFound(terminal);
}

// A 24-row screen, its height read at start: the end's TIOCGWINSZ fails,
// and the region put back is rows 1 to 24 all the same, not the 25 rows of
// a size never known.
TEST_F(FailedCallTest, AFailedSizeAtTheEndPutsTheRegionBackForTheHeightKnown) {
    if (!kCanFailCalls) GTEST_SKIP() << "failing a call is written for x86-64 only";
    PutMapHeader();
    PtyTerminal terminal(24, 80);
    terminal.PlaceCursor(3, 1);
    ASSERT_TRUE(StartAtPrompt(terminal));
    const size_t written_before = terminal.Written().size();
    ASSERT_TRUE(SeizeAndStop(terminal.Pid()));
    terminal.TypeChar('l');
    ASSERT_TRUE(FailCall(terminal.Pid(), AsksTheSize, 0, EIO));
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    const std::string end = terminal.Written().substr(written_before);
    EXPECT_NE(end.find("\x1b[1;24r"), std::string::npos) << Hex(end);
    EXPECT_EQ(end.find("\x1b[1;25r"), std::string::npos) << Hex(end);
    EXPECT_TRUE(WholeScreenScrolls(terminal));
    ExpectLeftAsFound(terminal);
    EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), Pattern(100).substr(70, 4)));
}

}  // namespace
