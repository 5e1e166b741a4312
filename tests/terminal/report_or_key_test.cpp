// Bytes that could be a key or a report, typed at a pseudo-terminal as the
// terminal sends them: st's own forms of Shift+Home, Shift+End and Ctrl+End
// are those keys; ESC [ M is an old-style mouse report only when its three
// bytes come with it, and st's Ctrl+Delete (no PC key) otherwise, with what
// follows it keys; an ESC [ ... R that no key sends (a position report no
// question asked for) is a report. A report never ends the wait.
#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "terminal_fixture.h"

namespace {

struct Piece {
    std::string bytes;
    int pause_ms;  // after the bytes, by the clock
};

struct ReportOrKeyCase {
    const char* name;
    const char* term;
    std::vector<Piece> pieces;
    // The result line, or empty: the bytes were reports and the wait goes
    // on until an "l" ends it.
    std::string result;
};

void PrintTo(const ReportOrKeyCase& c, std::ostream* os) {
    *os << c.name;
}

// Longer than the escape wait: a person's next key, not a report's byte.
constexpr int kPause = 250;

const ReportOrKeyCase kCases[] = {
    {"StShiftHome", "st-256color", {{"\x1b[2J", 0}}, kNormal},
    {"StShiftEnd", "st-256color", {{"\x1b[K", 0}}, kNormal},
    {"StCtrlEnd", "st-256color", {{"\x1b[J", 0}}, kNormal},
    // Ctrl+Delete is discarded; "a" is a key and chooses.
    {"StCtrlDeleteThenKeys",
     "st-256color",
     {{"\x1b[M", kPause}, {"a", kPause}, {"b", kPause}, {"c", kPause}, {"l", kPause}},
     kNormal},
    {"StAltCtrlDeleteThenL", "st-256color", {{"\x1b\x1b[M", kPause}, {"l", kPause}}, kLow},
    // A click whose bytes read "ll", in one burst: a report.
    {"StClickInOneBurst", "st-256color", {{"\x1b[M ll", kPause}}, ""},
    {"ScreenClickInOneBurst", "screen", {{"\x1b[M#ll", kPause}}, ""},
    // Position reports that no question asked for, as F3 with modifiers
    // would read them.
    {"RowReport", "xterm", {{"\x1b[24;1R", kPause}}, ""},
    {"RowAndColumnReport", "xterm-256color", {{"\x1b[5;63R", kPause}}, ""},
    {"TopLeftReport", "st-256color", {{"\x1b[1;1R", kPause}}, ""},
    {"BeyondEveryModifier", "rxvt-unicode", {{"\x1b[1;17R", kPause}}, ""},
    {"OneNumberOnly", "kitty", {{"\x1b[2R", kPause}}, ""},
    // What keys send stays a key.
    {"ShiftF3", "xterm", {{"\x1b[1;2R", 0}}, kNormal},
    {"CtrlF3", "xterm", {{"\x1b[1;5R", 0}}, kNormal},
};

class ReportOrKeyTest : public TerminalTest, public testing::WithParamInterface<ReportOrKeyCase> {};

TEST_P(ReportOrKeyTest, KeysEndTheWaitAndReportsDoNot) {
    const ReportOrKeyCase& c = GetParam();
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(2, 1);
    Launch launch = InScratch();
    launch.term = c.term;
    ASSERT_TRUE(StartAtPrompt(terminal, launch));
    for (const Piece& piece : c.pieces) {
        terminal.TypeBytes(piece.bytes);
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(piece.pause_ms);
        while (terminal.Running() && std::chrono::steady_clock::now() < until) terminal.Pump(10);
    }
    if (c.result.empty()) {
        ASSERT_TRUE(terminal.Running());
        EXPECT_EQ(RowOf(terminal, kNormal), 0);
        EXPECT_EQ(RowOf(terminal, kLow), 0);
        terminal.TypeChar('l');
    }
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    const std::string& chosen = c.result.empty() ? kLow : c.result;
    EXPECT_NE(RowOf(terminal, chosen), 0) << terminal.Screen();
    EXPECT_EQ(RowOf(terminal, chosen == kLow ? kNormal : kLow), 0) << terminal.Screen();
    ExpectLeftAsFound(terminal);
}

INSTANTIATE_TEST_SUITE_P(Forms, ReportOrKeyTest, testing::ValuesIn(kCases), CaseName());

}  // namespace
