// What an end by a signal puts back on the terminal: the same as a key's
// end, through the terminal's own entry, for entries whose cup and csr use
// %2d, %? and hexadecimal as for the common ones; and the answer to a
// question still on its way is taken, not left for the shell.
#include <ctype.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "case_name.h"
#include "process_status.h"
#include "terminal_fixture.h"

// unibilium declares C functions without saying so to C++.
extern "C" {
#include <unibilium.h>
}

namespace {

// versw runs its handler of an ending signal (which blocks SIGTERM while
// it runs), or has ended.
bool InEndingHandlerOrEnded(pid_t pid) {
    FILE* status = fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (status == nullptr) return true;
    char line[256];
    bool blocked = false;
    bool zombie = false;
    while (fgets(line, sizeof line, status) != nullptr) {
        if (strncmp(line, "State:", 6) == 0) zombie = strchr(line, 'Z') != nullptr;
        if (strncmp(line, "SigBlk:", 7) == 0) {
            blocked = (strtoull(line + 7, nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
        }
    }
    fclose(status);
    return blocked || zombie;
}

// What waits in the terminal's input for the next program, a line not yet
// ended among it (which FIONREAD does not count in canonical mode); read
// out, the mode as it was.
std::string LeftForTheShell(const PtyTerminal& terminal) {
    const int fd = terminal.SlaveFd();
    termios mode{};
    if (tcgetattr(fd, &mode) != 0) return "(no mode)";
    termios raw = mode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &raw);
    std::string left;
    char bytes[256];
    for (ssize_t got; (got = read(fd, bytes, sizeof bytes)) > 0;)
        left.append(bytes, static_cast<size_t>(got));
    tcsetattr(fd, TCSANOW, &mode);
    return left;
}

// The entry's own string with its parameters, as unibilium expands it,
// its padding dropped (versw writes none).
std::string EntryString(const char* term, unibi_string which, int first = 0, int second = 0) {
    unibi_term* entry = unibi_from_term(term);
    if (entry == nullptr) return "";
    const char* format = unibi_get_str(entry, which);
    std::string expanded;
    if (format != nullptr) {
        unibi_var_t parameters[9] = {};
        parameters[0] = unibi_var_from_num(first);
        parameters[1] = unibi_var_from_num(second);
        char out[256];
        const size_t length = unibi_run(format, parameters, out, sizeof out);
        expanded.assign(out, length < sizeof out ? length : sizeof out);
    }
    unibi_destroy(entry);
    for (size_t at; (at = expanded.find("$<")) != std::string::npos;) {
        const size_t end = expanded.find('>', at);
        if (end == std::string::npos) break;
        expanded.erase(at, end + 1 - at);
    }
    return expanded;
}

constexpr int kRows = 24;

class PutBackTest : public TerminalTest, public testing::WithParamInterface<const char*> {
  protected:
    // Runs versw under the entry to its key wait and ends it with a key
    // ("l") or with SIGTERM from another process; what it wrote from then
    // on.
    std::string EndWith(bool by_signal) {
        PutMapHeader();
        PtyTerminal terminal(kRows, 80);
        terminal.PlaceCursor(3, 1);
        Launch launch = InScratch();
        launch.term = GetParam();
        terminal.Start(launch);
        // Under an entry the terminal does not speak the screen may look
        // garbled: the prompt is looked for among the bytes.
        EXPECT_TRUE(terminal.WaitUntil(
            [&] { return terminal.Written().find(kPromptLine3) != std::string::npos; }, 5000));
        terminal.Pump(50);
        const size_t before = terminal.Written().size();
        if (by_signal) {
            terminal.Kill(SIGTERM);
        } else {
            terminal.TypeChar('l');
        }
        EXPECT_TRUE(terminal.WaitExit());
        EXPECT_EQ(terminal.ExitSignal(), by_signal ? SIGTERM : 0);
        EXPECT_TRUE(ModesEqual(terminal.Mode(), terminal.ModeAtStart()));
        return terminal.Written().substr(before);
    }

    // The put-back at the end of what was written: from the region over the
    // whole screen on, without the cursor's placement that ends it.
    testing::AssertionResult PutBack(const std::string& written, std::string* put_back) const {
        const std::string whole = EntryString(GetParam(), unibi_change_scroll_region, 0, kRows - 1);
        const size_t at = written.rfind(whole);
        if (whole.empty() || at == std::string::npos) {
            return testing::AssertionFailure() << "no whole-screen csr in " << Hex(written);
        }
        std::string tail = written.substr(at);
        for (int row = kRows; row >= 1; --row) {
            const std::string cup = EntryString(GetParam(), unibi_cursor_address, row - 1, 0);
            if (tail.size() >= cup.size() &&
                tail.compare(tail.size() - cup.size(), cup.size(), cup) == 0) {
                *put_back = tail.substr(0, tail.size() - cup.size());
                return testing::AssertionSuccess();
            }
        }
        return testing::AssertionFailure() << "no cup at the end of " << Hex(tail);
    }
};

// SIGTERM during the key wait writes what a key's end writes: the entry's
// own csr over the whole screen, its sgr0, the cursor shown as at a key's
// end, then the cursor placed below the text.
TEST_P(PutBackTest, SigtermDuringTheKeyWaitPutsBackAsAKeysEnd) {
    std::string by_key;
    std::string by_signal;
    ASSERT_TRUE(PutBack(EndWith(false), &by_key));
    ASSERT_TRUE(PutBack(EndWith(true), &by_signal));
    EXPECT_EQ(Hex(by_signal), Hex(by_key));
    const std::string whole = EntryString(GetParam(), unibi_change_scroll_region, 0, kRows - 1);
    const std::string sgr0 = EntryString(GetParam(), unibi_exit_attribute_mode);
    EXPECT_EQ(Hex(by_key.substr(0, whole.size() + sgr0.size())), Hex(whole + sgr0));
}

INSTANTIATE_TEST_SUITE_P(Entries, PutBackTest,
                         testing::Values("dt100", "cit101e", "ampex219", "d412-unix-sr",
                                         "xterm-256color", "screen", "linux", "vt100"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             for (char& c : name) {
                                 if (!isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

using CursorShownTest = TerminalTest;

// The Linux console's civis sets a cursor shape too, which has no known
// inverse: the end shows the cursor with the entry's own cnorm, the shape
// put back among it, not with the inverse of civis's first switch alone.
TEST_F(CursorShownTest, WhereHidingSetsAShapeTheEndWritesTheEntrysNormalCursor) {
    PutMapHeader();
    PtyTerminal terminal(kRows, 80);
    terminal.PlaceCursor(3, 1);
    Launch launch = InScratch();
    launch.term = "linux";
    terminal.Start(launch);
    ASSERT_TRUE(terminal.WaitUntil(
        [&] { return terminal.Written().find(kPromptLine3) != std::string::npos; }, 5000));
    const size_t before = terminal.Written().size();
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    const std::string cnorm = EntryString("linux", unibi_cursor_normal);
    ASSERT_EQ(Hex(cnorm), Hex("\x1b[?25h\x1b[?0c"));
    const std::string end = terminal.Written().substr(before);
    EXPECT_NE(end.find(cnorm), std::string::npos) << Hex(end);
    ExpectLeftAsFound(terminal);
}

struct DueAnswerCase {
    const char* name;
    bool after_resize;  // the question a resize brings; else the start's
};

void PrintTo(const DueAnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class DueAnswerTest : public TerminalTest, public testing::WithParamInterface<DueAnswerCase> {};

// SIGTERM from another process while the terminal's answer to the position
// question is on its way: the answer arrives while the end runs, and the
// end takes it, so that none of it waits in the terminal's input for the
// shell (where it would show as ";63R").
TEST_P(DueAnswerTest, AnEndBySignalTakesTheAnswer) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(3, 1);
    if (GetParam().after_resize) {
        ASSERT_TRUE(StartAtPrompt(terminal));
        terminal.SetReplies(Replies::hold);
        terminal.Resize(30, 80);
    } else {
        terminal.SetReplies(Replies::hold);
        terminal.Start(InScratch());
    }
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.HoldsReply(); }, 5000));
    terminal.Kill(SIGTERM);
    for (int i = 0; i < 25000 && !InEndingHandlerOrEnded(terminal.Pid()); ++i) usleep(200);
    terminal.ReleaseReplies();
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitSignal(), SIGTERM);
    EXPECT_EQ(Hex(LeftForTheShell(terminal)), "");
    ExpectLeftAsFound(terminal);
    EXPECT_TRUE(WholeScreenScrolls(terminal));
    EXPECT_EQ(MapHeader(), Pattern(100));
}

INSTANTIATE_TEST_SUITE_P(Questions, DueAnswerTest,
                         testing::Values(DueAnswerCase{"AfterAResize", true},
                                         DueAnswerCase{"AtStart", false}),
                         CaseName());

using NoAnswerDueTest = TerminalTest;

// A dumb terminal is asked no question, so no answer is ever due: an end by
// SIGTERM reads nothing from the terminal, and a key pressed as it ends
// (here an arrow, which an end that awaits an answer would drop) is left
// whole for the shell.
TEST_F(NoAnswerDueTest, AnEndBySignalLeavesWhatIsTypedForTheShell) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    Launch launch = InScratch();
    launch.term = "dumb";
    ASSERT_TRUE(StartAtPrompt(terminal, launch));
    terminal.Kill(SIGTERM);
    for (int i = 0; i < 25000 && !InEndingHandlerOrEnded(terminal.Pid()); ++i) usleep(200);
    terminal.TypeKey(VTERM_KEY_UP);
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitSignal(), SIGTERM);
    EXPECT_TRUE(ModesEqual(terminal.Mode(), terminal.ModeAtStart()));
    EXPECT_EQ(Hex(LeftForTheShell(terminal)), Hex("\x1b[A"));
    EXPECT_EQ(MapHeader(), Pattern(100));
}

using SignalBeforeTheFirstLineTest = TerminalTest;

// A resize while the start's answer is on its way: before its first line
// versw asks again, and SIGTERM comes while that answer is due. Nothing of
// the terminal was changed yet but key mode, so the end writes nothing:
// the cursor stays where the shell left it, shown as it was.
TEST_F(SignalBeforeTheFirstLineTest, WritesNothingAndLeavesTheCursorWhereItWas) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(3, 5);
    terminal.SetReplies(Replies::hold);
    terminal.Start(InScratch());
    // The resize counts once versw follows SIGWINCH.
    ASSERT_TRUE(terminal.WaitUntil(
        [&] {
            return terminal.HoldsReply() &&
                   HasSignal(ReadProcessStatus(terminal.Pid()).caught, SIGWINCH);
        },
        5000));
    terminal.Resize(30, 80);
    terminal.ReleaseReplies();
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.HoldsReply(); }, 5000));
    const size_t before = terminal.Written().size();
    terminal.Kill(SIGTERM);
    for (int i = 0; i < 25000 && !InEndingHandlerOrEnded(terminal.Pid()); ++i) usleep(200);
    terminal.ReleaseReplies();
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitSignal(), SIGTERM);
    EXPECT_EQ(Hex(terminal.Written().substr(before)), "");
    EXPECT_EQ(terminal.Screen().find(kPromptLine1), std::string::npos);
    EXPECT_EQ(terminal.CursorRow(), 3);
    EXPECT_EQ(terminal.CursorColumn(), 5);
    EXPECT_EQ(Hex(LeftForTheShell(terminal)), "");
    ExpectLeftAsFound(terminal);
    EXPECT_EQ(MapHeader(), Pattern(100));
}

}  // namespace
