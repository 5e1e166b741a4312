// Key forms of particular terminals and sequences cut by pauses, typed at a
// pseudo-terminal as those terminals send them: each key ends the wait or is
// discarded whole, a reply or report never ends it, and nothing of any of
// them is left for the shell.
#include <sys/stat.h>

#include <chrono>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "terminal_fixture.h"

namespace {

// Bytes the terminal sends, then a pause before the next piece.
struct Piece {
    std::string bytes;
    int pause_ms;
};

struct FormCase {
    const char* name;
    const char* term;
    std::vector<Piece> pieces;
    // The result line, or empty: the wait goes on until an "l" ends it.
    std::string result;
};

void PrintTo(const FormCase& c, std::ostream* os) {
    *os << c.name;
}

// Lets the terminal run for `ms` by the clock, whatever it is sent.
void PauseFor(PtyTerminal& terminal, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) terminal.Pump(10);
}

void TypePieces(PtyTerminal& terminal, const std::vector<Piece>& pieces) {
    for (const Piece& piece : pieces) {
        terminal.TypeBytes(piece.bytes);
        PauseFor(terminal, piece.pause_ms);
    }
}

// Longer than the escape wait, shorter than the wait for a cut sequence.
constexpr int kPause = 250;
// Longer than the wait for a cut sequence.
constexpr int kLongPause = 1300;

const FormCase kFormCases[] = {
    // Konsole: modified F1 to F4 as SS3 with a modifier digit.
    {"KonsoleCtrlF1", "xterm-256color", {{"\x1bO5P", 0}}, kNormal},
    {"KonsoleShiftF1", "xterm-256color", {{"\x1bO2P", 0}}, kNormal},
    {"KonsoleAltF1", "xterm-256color", {{"\x1bO3P", 0}}, kNormal},
    {"KonsoleShiftF3", "xterm-256color", {{"\x1bO2R", 0}}, kNormal},
    {"KonsoleCtrlF4", "xterm-256color", {{"\x1bO5S", 0}}, kNormal},
    // st with its keypad in its normal mode.
    {"StInsert", "st-256color", {{"\x1b[4h", 0}}, kNormal},
    {"StDelete", "st-256color", {{"\x1b[P", 0}}, kNormal},
    // mlterm with Esc before Alt.
    {"MltermAltF1", "mlterm", {{"\x1b\x1b[1;3P", 0}}, kNormal},
    // Reports cut by a pause: held to their end, then discarded whole.
    {"MouseReportInTwoPieces", "xterm", {{"\x1b[<0;10;", kPause}, {"5M", kPause}}, ""},
    // An old-style report comes whole: ESC [ M alone is st's Ctrl+Delete
    // (no PC key), and what follows it after a pause is keys.
    {"OldMouseOpeningThenAPause", "screen", {{"\x1b[M", kPause}, {" ", kPause}}, kNormal},
    {"UrxvtMouseReportInTwoPieces", "rxvt-unicode", {{"\x1b[0;76;", kPause}, {"5M", kPause}}, ""},
    {"ModeReportInTwoPieces", "xterm", {{"\x1b[?1036;", kPause}, {"2$y", kPause}}, ""},
    {"StringReplyInTwoPieces", "xterm", {{"\x1b]11;rgb:", kPause}, {"0/0/0\x07l", kPause}}, kLow},
    // A sequence that never ends is dropped after the wait for a cut sequence.
    {"SequenceNeverEnded", "xterm", {{"\x1b[1;", kLongPause}}, ""},
    // Only Esc alone is Esc, however long the pause after it.
    {"LoneEscape", "xterm", {{"\x1b", kPause}}, kNormal},
    // UTF-8: a character whole, one cut short by the next byte or by the wait.
    {"InvertedQuestionMark", "xterm", {{"\xc2\xbf", 0}}, kNormal},
    {"TwoByteCharacterCutByAByte", "xterm", {{"\xc3l", 0}}, kLow},
    {"TwoByteCharacterCutByTheWait", "xterm", {{"\xc3", kPause}}, ""},
    // A final byte that names no key, after ESC O and ESC [: dropped, and
    // the key after it chooses.
    {"Ss3UnknownFinalThenL", "xterm", {{"\x1bOzl", 0}}, kLow},
    {"CsiUnknownFinalThenL", "xterm", {{"\x1b[1;5zl", 0}}, kLow},
    // Ctrl+¬ has no PC code in either form; the keypad's 5 under screen and
    // rxvt's Shift+F4 and Shift+Find have theirs; so has the degree sign.
    {"CtrlNotSignAsCsiU", "xterm", {{"\x1b[172;5u", kPause}}, ""},
    {"CtrlNotSignAsOtherKeys", "xterm", {{"\x1b[27;5;172~", kPause}}, ""},
    {"Keypad5UnderScreen", "screen", {{"\x1bOu", 0}}, kNormal},
    {"RxvtShiftF4", "rxvt-unicode", {{"\x1b[14$", 0}}, kNormal},
    {"RxvtShiftFind", "rxvt-unicode", {{"\x1b[1$", 0}}, kNormal},
    {"DegreeSign", "xterm", {{"\xc2\xb0", 0}}, kNormal},
    // Bytes that could be a key or a report: st's own forms of Shift+Home,
    // Shift+End and Ctrl+End are those keys; ESC [ M is an old-style mouse
    // report only when its three bytes come with it, and st's Ctrl+Delete
    // (no PC key) otherwise, with what follows it keys; an ESC [ ... R that
    // no key sends (a position report no question asked for) is a report.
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

class KeyFormTest : public TerminalTest, public testing::WithParamInterface<FormCase> {};

TEST_P(KeyFormTest, TakesTheFormWholeAndLeavesNothingBehind) {
    const FormCase& form = GetParam();
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(2, 1);
    Launch launch = InScratch();
    launch.term = form.term;
    ASSERT_TRUE(StartAtPrompt(terminal, launch));
    TypePieces(terminal, form.pieces);
    if (form.result.empty()) {
        ASSERT_TRUE(terminal.Running());
        EXPECT_EQ(RowOf(terminal, kNormal), 0);
        EXPECT_EQ(RowOf(terminal, kLow), 0);
        terminal.TypeChar('l');
    }
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    const std::string& chosen = form.result.empty() ? kLow : form.result;
    EXPECT_NE(RowOf(terminal, chosen), 0) << terminal.Screen();
    EXPECT_EQ(RowOf(terminal, chosen == kLow ? kNormal : kLow), 0) << terminal.Screen();
    ExpectLeftAsFound(terminal);
}

INSTANTIATE_TEST_SUITE_P(Forms, KeyFormTest, testing::ValuesIn(kFormCases), CaseName());

using KeyPauseTest = TerminalTest;

// The terminal answers the position question late and in two pieces: the
// answer is no key, and none of it reaches the shell.
TEST_F(KeyPauseTest, ALatePositionReplyInTwoPiecesIsNoKey) {
    PtyTerminal terminal(25, 80);
    terminal.SetReplies(Replies::drop);
    terminal.PlaceCursor(2, 1);
    ASSERT_TRUE(StartAtPrompt(terminal));
    TypePieces(terminal, {{"\x1b[1;", kPause}, {"1R", kPause}});
    ASSERT_TRUE(terminal.Running());
    EXPECT_EQ(RowOf(terminal, kNormal), 0);
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_NE(RowOf(terminal, kLow), 0);
    ExpectLeftAsFound(terminal);
}

// Under a TERM whose terminfo key_mouse is the old-style prefix, the three
// bytes after it are a click, whatever they hold: a click at column 76 whose
// bytes read "ll" never chooses the low memory version.
TEST_F(KeyPauseTest, AnOldStyleClickUnderItsTerminfoPrefixIsNeverKeys) {
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(2, 1);
    Launch launch = InScratch();
    launch.term = "screen";
    ASSERT_TRUE(StartAtPrompt(terminal, launch));
    TypePieces(terminal, {{"\x1b[M ll", kPause}, {"\x1b[M#ll", kPause}});
    ASSERT_TRUE(terminal.Running());
    EXPECT_EQ(RowOf(terminal, kLow), 0);
    terminal.TypeKey(VTERM_KEY_ENTER);
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_NE(RowOf(terminal, kNormal), 0);
    ExpectLeftAsFound(terminal);
}

// The return prompt after an error report: a mouse report cut by a pause
// does not answer it, a 4-byte character (no place in the PC character
// set, but a key) does, whole.
TEST_F(KeyPauseTest, AFourByteCharacterAnswersTheReturnPrompt) {
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(2, 1);
    ASSERT_TRUE(StartUntilReturnPrompt(terminal, 'l'));
    PauseFor(terminal, kPause);
    TypePieces(terminal, {{"\x1b[<0;10;", kPause}, {"5M", kPause}});
    ASSERT_TRUE(terminal.Running());
    terminal.TypeBytes("\xf0\x9f\x98\x80");
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitSignal(), 0);
    ExpectLeftAsFound(terminal);
}

}  // namespace
