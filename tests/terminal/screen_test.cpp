// versw's lines on a terminal: where they go, their colours, the bottom
// row, the cursor, and plain lines where the screen cannot be addressed.
#include "case_name.h"
#include "terminal_fixture.h"

namespace {

using ScreenTest = TerminalTest;

// Three prompt lines from row 10 take rows 10 to 12, the result goes on row 13, and its line break
// leaves the cursor on row 14, column 1. The screen has room for all of it, so nothing scrolls.
TEST_F(ScreenTest, PromptAboveAnUntouchedBottomRowThenEverythingPutBack) {
    PtyTerminal terminal(25, 80);
    FillRows(terminal, 9);
    terminal.PlaceCursor(25, 1);
    terminal.Show("$ shell prompt");
    // The prompt starts wherever the cursor stands at launch, so the cursor comes back here after
    // the bottom row has been filled.
    terminal.PlaceCursor(10, 1);
    ASSERT_TRUE(StartAtPrompt(terminal));
    // Still in place: neither a scroll nor an erase reached the row above the start.
    EXPECT_EQ(terminal.Row(9), "row 9");
    EXPECT_EQ(terminal.Row(10), kPromptLine1);
    EXPECT_EQ(terminal.Row(11), kPromptLine2);
    EXPECT_EQ(terminal.Row(12), kPromptLine3);
    EXPECT_TRUE(InNormalColours(terminal, 10, 1, static_cast<int>(kPromptLine1.size())));
    EXPECT_TRUE(InNormalColours(terminal, 12, 1, static_cast<int>(kPromptLine3.size())));
    EXPECT_FALSE(terminal.CursorVisible());
    EXPECT_EQ(terminal.Row(25), "$ shell prompt");
    // The bottom row must keep its colours as well as its text; a clear of the whole screen in the
    // normal colours would show here.
    EXPECT_TRUE(InDefaultColours(terminal, 25));

    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(terminal.Row(13), kLow);
    EXPECT_EQ(terminal.Row(25), "$ shell prompt");
    EXPECT_EQ(terminal.CursorRow(), 14);
    EXPECT_EQ(terminal.CursorColumn(), 1);
    ExpectLeftAsFound(terminal);
    EXPECT_TRUE(WholeScreenScrolls(terminal));
    // New output takes the terminal's own colours again.
    terminal.PlaceCursor(20, 1);
    terminal.Show("after");
    EXPECT_TRUE(terminal.Cell(20, 1).default_fg);
    EXPECT_TRUE(terminal.Cell(20, 1).default_bg);
}

TEST_F(ScreenTest, StartOnTheBottomRowScrollsFirstAndNeverTouchesIt) {
    PtyTerminal terminal(25, 80);
    FillRows(terminal, 24);
    // Starting at column 10 puts nine blanks before the text, so a bottom row that was shifted or
    // rewritten from column 1 would not compare equal.
    terminal.PlaceCursor(25, 10);
    terminal.Show("bottom");
    terminal.PlaceCursor(25, 1);
    ASSERT_TRUE(StartAtPrompt(terminal));
    // One pending scroll and three line breaks on row 24.
    EXPECT_EQ(terminal.Row(1), "row 5");
    // Four scrolls in all: row 5 moves to row 1, and row 24 to row 20, directly above the prompt.
    EXPECT_EQ(terminal.Row(20), "row 24");
    EXPECT_EQ(terminal.Row(21), kPromptLine1);
    EXPECT_EQ(terminal.Row(22), kPromptLine2);
    EXPECT_EQ(terminal.Row(23), kPromptLine3);
    EXPECT_EQ(terminal.Row(24), "");
    // The row that scrolled in is blank in the normal colours.
    EXPECT_TRUE(InNormalColours(terminal, 24, 1, 80));
    EXPECT_EQ(terminal.Row(25), "         bottom");
    EXPECT_TRUE(InDefaultColours(terminal, 25));

    terminal.TypeChar('x');
    ASSERT_TRUE(terminal.WaitExit());
    // The result is written on row 24, and its own line break scrolls once more: the result ends
    // on row 23, the last prompt line on row 22, and the cursor stays on row 24.
    EXPECT_EQ(terminal.Row(23), kNormal);
    EXPECT_EQ(terminal.Row(22), kPromptLine3);
    EXPECT_EQ(terminal.Row(25), "         bottom");
    EXPECT_EQ(terminal.CursorRow(), 24);
    ExpectLeftAsFound(terminal);
    EXPECT_TRUE(WholeScreenScrolls(terminal));
}

TEST_F(ScreenTest, AFullWidthLineIsNotFollowedByAnEmptyRow) {
    // The width is exactly that of the first line, so its last character lands in the last column.
    // A terminal holds the wrap back until another character comes, and the line break must then
    // move down one row, not two.
    PtyTerminal terminal(25, static_cast<int>(kPromptLine1.size()));
    terminal.PlaceCursor(5, 1);
    ASSERT_TRUE(StartAtPrompt(terminal));
    EXPECT_EQ(terminal.Row(5), kPromptLine1);
    EXPECT_EQ(terminal.Row(6), kPromptLine2);
    EXPECT_EQ(terminal.Row(7), kPromptLine3);
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.Row(8), kLow);
}

TEST_F(ScreenTest, ALineThatDoesNotFitTheRestOfTheRowStartsOnTheNext) {
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(5, 1);
    terminal.Show("$ versw");
    // From column 20 an 80-column row has 61 columns left. The first line must move whole to row 6
    // instead of being split, and what the shell wrote on row 5 must stay.
    terminal.PlaceCursor(5, 20);
    ASSERT_TRUE(StartAtPrompt(terminal));
    EXPECT_EQ(terminal.Row(5), "$ versw");
    EXPECT_EQ(terminal.Row(6), kPromptLine1);
    EXPECT_EQ(terminal.Row(7), kPromptLine2);
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
}

TEST_F(ScreenTest, ALongerLineAtColumnOneWrapsAfterTheLastColumn) {
    // At 40 columns each prompt line takes two rows, so the prompt fills rows 3 to 8 and the
    // result comes on row 9. Moving to a fresh row cannot help a line that is wider than the
    // screen.
    PtyTerminal terminal(25, 40);
    terminal.PlaceCursor(3, 1);
    terminal.Start(InScratch());

    // The second half of the last line is the last prompt text to arrive; once it shows, all six
    // rows can be compared.
    ASSERT_TRUE(terminal.WaitForText(kPromptLine3.substr(40)));
    // A cut after 40 characters may leave a blank at the end of the first half, hence Trimmed on
    // the expected text.
    EXPECT_EQ(terminal.Row(3), Trimmed(kPromptLine1.substr(0, 40)));
    EXPECT_EQ(terminal.Row(4), kPromptLine1.substr(40));
    EXPECT_EQ(terminal.Row(5), Trimmed(kPromptLine2.substr(0, 40)));
    EXPECT_EQ(terminal.Row(6), kPromptLine2.substr(40));
    EXPECT_EQ(terminal.Row(7), Trimmed(kPromptLine3.substr(0, 40)));
    EXPECT_EQ(terminal.Row(8), kPromptLine3.substr(40));
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.Row(9), kLow);
}

TEST_F(ScreenTest, ALineBreakOnTheLastRowOfTheRegionScrollsItAlone) {
    PtyTerminal terminal(10, 80);
    FillRows(terminal, 10);
    terminal.PlaceCursor(8, 1);
    ASSERT_TRUE(StartAtPrompt(terminal));
    // Line 1 on row 8, line 2 on row 9; the breaks after lines 2 and 3
    // each scroll rows 1 to 9.
    EXPECT_EQ(terminal.Row(1), "row 3");
    // Two scrolls moved row 7 to row 5. The prompt's first two lines had already replaced rows 8
    // and 9.
    EXPECT_EQ(terminal.Row(5), "row 7");
    EXPECT_EQ(terminal.Row(6), kPromptLine1);
    EXPECT_EQ(terminal.Row(7), kPromptLine2);
    EXPECT_EQ(terminal.Row(8), kPromptLine3);
    EXPECT_EQ(terminal.Row(9), "");
    EXPECT_EQ(terminal.Row(10), "row 10");
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    // The result is written on row 9, and its line break scrolls rows 1 to 9 a third time, which
    // brings it to row 8. Row 10 lies outside the region and does not move.
    EXPECT_EQ(terminal.Row(8), kLow);
    EXPECT_EQ(terminal.Row(10), "row 10");
}

struct PlainCase {
    const char* name;
    int rows;
    const char* term;
    // What the terminal does with the answer to a position question: gives it, drops it, or holds
    // it until the test releases it.
    Replies replies;
};

// The case's name stands for it in test names and messages.
void PrintTo(const PlainCase& c, std::ostream* os) {
    *os << c.name;
}

class PlainLineTest : public TerminalTest, public testing::WithParamInterface<PlainCase> {};

// No escape sequences: each line is its text and CR LF at the cursor, in
// the terminal's own colours, with the cursor never hidden.
TEST_P(PlainLineTest, WritesPlainLinesAndLeavesNothingToUndo) {
    const PlainCase& plain = GetParam();
    PtyTerminal terminal(plain.rows, 80);
    terminal.SetReplies(plain.replies);
    terminal.PlaceCursor(1, 1);
    Launch launch = InScratch();
    launch.term = plain.term;
    if (plain.rows == 1) {
        terminal.Start(launch);
        // Every line has scrolled away by now.
        terminal.Pump(300);
    } else {
        ASSERT_TRUE(StartAtPrompt(terminal, launch));
    }
    EXPECT_TRUE(terminal.CursorVisible());
    // The height decides what can be checked: the three prompt lines need rows 1 to 3, and the
    // result needs row 4 with a row below it for its line break. The one-row case skips both
    // checks.
    if (plain.rows > 3) {
        EXPECT_EQ(terminal.Row(1), kPromptLine1);
        EXPECT_EQ(terminal.Row(3), kPromptLine3);
        EXPECT_TRUE(InDefaultColours(terminal, 1));
    }
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    if (plain.rows > 4) {
        EXPECT_EQ(terminal.Row(4), kLow);
    }
    ExpectLeftAsFound(terminal);
}

// Each case takes away one thing that addressing the screen needs: the answer to the position
// question, a usable terminal type, or a second row. NeverAnswers and OneRow share the type xterm,
// so the type alone does not make them plain.
INSTANTIATE_TEST_SUITE_P(Terminals, PlainLineTest,
                         testing::Values(PlainCase{"NeverAnswers", 25, "xterm", Replies::drop},
                                         PlainCase{"Dumb", 25, "dumb", Replies::answer},
                                         PlainCase{"UnknownType", 25, "no-such-terminal",
                                                   Replies::answer},
                                         PlainCase{"NoType", 25, "", Replies::answer},
                                         PlainCase{"OneRow", 1, "xterm", Replies::answer}),
                         CaseName());

struct UnaskedCase {
    const char* name;
    const char* term;
    // Tells apart the two cases whose term is empty: false leaves TERM unset, true sets it to an
    // empty value.
    bool term_set_empty;
};

void PrintTo(const UnaskedCase& c, std::ostream* os) {
    *os << c.name;
}

class UnaskedTerminalTest : public TerminalTest, public testing::WithParamInterface<UnaskedCase> {};

// A dumb terminal, and one whose TERM is unset or set to nothing, is asked
// no question at all: plain lines from the first byte on.
TEST_P(UnaskedTerminalTest, IsNotAskedForItsPosition) {
    PtyTerminal terminal(25, 80);
    // Held, not dropped: a question would leave a reply behind for HoldsReply to show.
    terminal.SetReplies(Replies::hold);
    Launch launch = InScratch();
    launch.term = GetParam().term;
    launch.term_set_empty = GetParam().term_set_empty;
    ASSERT_TRUE(StartAtPrompt(terminal, launch));
    EXPECT_FALSE(terminal.HoldsReply());
    // No escape byte at all, which rules out colour and cursor sequences as well as the question.
    // Hex makes the bytes readable if one does appear.
    EXPECT_EQ(terminal.Written().find('\x1b'), std::string::npos) << Hex(terminal.Written());
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    ExpectLeftAsFound(terminal);
}

INSTANTIATE_TEST_SUITE_P(Types, UnaskedTerminalTest,
                         testing::Values(UnaskedCase{"Dumb", "dumb", false},
                                         UnaskedCase{"Unset", "", false},
                                         UnaskedCase{"SetToNothing", "", true}),
                         CaseName());

TEST_F(ScreenTest, AReplyThatComesTooLateIsNoKey) {
    PtyTerminal terminal(25, 80);
    terminal.SetReplies(Replies::hold);
    terminal.PlaceCursor(24, 1);
    // The prompt appears while the reply is still held, so versw has by now stopped waiting for it
    // and is waiting for a key.
    ASSERT_TRUE(StartAtPrompt(terminal));
    // Makes sure a question was asked; without a held reply the release below would test nothing.
    ASSERT_TRUE(terminal.HoldsReply());
    // Row 24, column 1: taken for a key, the reply would read as F3.
    terminal.ReleaseReplies();
    terminal.Pump(300);
    EXPECT_TRUE(terminal.Running());
    // The whole screen is searched, as a start on row 24 makes the lines scroll and no fixed row
    // is sure to hold the result.
    EXPECT_EQ(terminal.Screen().find(kNormal), std::string::npos);
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_NE(terminal.Screen().find(kLow), std::string::npos);
    ExpectLeftAsFound(terminal);
}

TEST_F(ScreenTest, OnlyStandardOutputAtTheTerminalStillAddressesTheScreen) {
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(25, 1);
    terminal.Show("bottom");
    terminal.PlaceCursor(3, 1);
    Launch launch = InScratch();
    // The answer comes from a file, so no key is typed and the run goes straight to its end; the
    // test waits for the exit, not for the prompt.
    launch.stdin_file = InputFile("l");
    terminal.Start(launch);

    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(terminal.Row(3), kPromptLine1);
    EXPECT_EQ(terminal.Row(6), kLow);
    // Normal colours here and an untouched bottom row show that the screen was addressed, since
    // plain lines would have kept the terminal's own colours.
    EXPECT_TRUE(InNormalColours(terminal, 6, 1, static_cast<int>(kLow.size())));
    EXPECT_EQ(terminal.Row(25), "bottom");
    ExpectLeftAsFound(terminal);
}

TEST_F(ScreenTest, AttributesTheShellLeftOnDoNotReachTheText) {
    PtyTerminal terminal(25, 80);
    // Bold, underline and reverse video, left on as a shell might leave them. Unless they are
    // reset first, setting colours alone would keep them in force for the text.
    terminal.Show("\x1b[1;4;7m");
    terminal.PlaceCursor(2, 1);
    ASSERT_TRUE(StartAtPrompt(terminal));
    EXPECT_TRUE(InNormalColours(terminal, 2, 1, static_cast<int>(kPromptLine1.size())));
    terminal.TypeChar('x');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_TRUE(InNormalColours(terminal, 5, 1, static_cast<int>(kNormal.size())));
}

// One text row cannot be a scrolling region: each line break blanks it.
TEST_F(ScreenTest, TwoRowScreenBlanksItsTextRowAtEachLineBreak) {
    PtyTerminal terminal(2, 80);
    terminal.PlaceCursor(2, 1);
    terminal.Show("bottom");
    terminal.PlaceCursor(1, 1);
    terminal.Start(InScratch());
    // Prompt text is blanked by the next line break, too soon to wait for, so the hidden cursor
    // serves as the sign that versw has set up the screen.
    ASSERT_TRUE(terminal.WaitUntil([&] { return !terminal.CursorVisible(); }, 5000));
    terminal.Pump(200);
    EXPECT_EQ(Trimmed(terminal.Row(1)), "");
    EXPECT_EQ(terminal.Row(2), "bottom");
    terminal.TypeChar('x');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    // The result's own line break blanks it too, so the exit code is what shows that the run
    // succeeded.
    EXPECT_EQ(Trimmed(terminal.Row(1)), "");
    EXPECT_EQ(terminal.Row(2), "bottom");
    ExpectLeftAsFound(terminal);
}

// GNU screen's terminfo entry has no back-colour erase: a row its scrolling
// brings in shows the terminal's default colours, so versw paints it light
// grey on black with blanks of its own. A terminal with it (xterm) gets no
// blanks. libvterm always erases in the colours in force, so what reaches
// the terminal is checked as well as the cells.
struct EraseCase {
    const char* name;
    const char* term;
    // Whether versw is expected to write the blanks itself.
    bool painted;
};

void PrintTo(const EraseCase& c, std::ostream* os) {
    *os << c.name;
}

class ScrolledRowTest : public TerminalTest, public testing::WithParamInterface<EraseCase> {};

TEST_P(ScrolledRowTest, ARowBroughtInByScrollingIsInTheNormalColours) {
    const EraseCase& c = GetParam();
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    FillRows(terminal, 24);
    // A start on the bottom row forces scrolling, so row 24 is one that scrolling brought in by
    // the time the prompt is complete.
    terminal.PlaceCursor(25, 1);
    Launch launch = InScratch();
    launch.term = c.term;
    ASSERT_TRUE(StartAtPrompt(terminal, launch));
    EXPECT_EQ(terminal.Row(23), kPromptLine3);
    EXPECT_TRUE(InNormalColours(terminal, 24, 1, 80));
    // A move to row 24, column 1, followed directly by a full row of 80 spaces.
    const std::string blank_row = "\x1b[24;1H" + std::string(80, ' ');
    // Checked both ways: the blanks must be there for screen and must be absent for xterm.
    EXPECT_EQ(terminal.Written().find(blank_row) != std::string::npos, c.painted);
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.Row(23), kLow);
    // The result was written over the blank row 24 and then scrolled up to row 23. From the first
    // column after its text to column 80, the rest of that row must still have the normal colours.
    EXPECT_TRUE(InNormalColours(terminal, 23, static_cast<int>(kLow.size()) + 1, 80));
    ExpectLeftAsFound(terminal);
    EXPECT_TRUE(WholeScreenScrolls(terminal));
}

INSTANTIATE_TEST_SUITE_P(Terminals, ScrolledRowTest,
                         testing::Values(EraseCase{"ScreenWithoutBce", "screen", true},
                                         EraseCase{"XtermWithBce", "xterm", false}),
                         CaseName());

}  // namespace
