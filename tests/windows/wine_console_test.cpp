// versw.exe at a Wine console: Wine started in a pseudo-terminal makes the
// terminal a Windows console, which libvterm shows and types into.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "case_name.h"
#include "scratch_dir.h"
#include "terminal_fixture.h"
#include "through_helper.h"
#include "wine_prefix.h"

namespace {

const std::string kFile = Pattern(100);

class WineConsole : public TerminalTest {
  protected:
    // Wine's console shows attribute 07h, its own default, in the
    // terminal's default colours, neither bold, underlined nor reversed.
    static testing::AssertionResult InConsoleColours(const PtyTerminal& terminal, int row,
                                                     int first, int last) {
        for (int column = first; column <= last; ++column) {
            const CellLook cell = terminal.Cell(row, column);
            if (!cell.default_fg || !cell.default_bg || cell.bold || cell.underline ||
                cell.reverse) {
                return testing::AssertionFailure() << "row " << row << " column " << column;
            }
        }
        return testing::AssertionSuccess();
    }
};

// Wine's console on a terminal takes the terminal's top-left corner for the
// top-left corner of its window, whatever the terminal showed: each test
// starts there, on a screen whose bottom row holds a shell prompt.
void LayOut(PtyTerminal& terminal) {
    terminal.PlaceCursor(terminal.rows(), 1);
    terminal.Show("$ shell prompt");
    terminal.PlaceCursor(1, 1);
}

TEST_F(WineConsole, PromptInPlaceAboveAnUntouchedBottomRowThenEverythingPutBack) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    LayOut(terminal);
    ASSERT_TRUE(StartAtPrompt(terminal, InScratch(), kWineTimeoutMs));
    EXPECT_EQ(terminal.Row(1), kPromptLine1);
    EXPECT_EQ(terminal.Row(2), kPromptLine2);
    EXPECT_EQ(terminal.Row(3), kPromptLine3);
    EXPECT_TRUE(InConsoleColours(terminal, 1, 1, static_cast<int>(kPromptLine1.size())));
    EXPECT_FALSE(terminal.CursorVisible());
    EXPECT_EQ(terminal.Row(25), "$ shell prompt");

    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit(kWineTimeoutMs));
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(terminal.Row(4), kLow);
    EXPECT_EQ(terminal.Row(25), "$ shell prompt");
    EXPECT_EQ(terminal.CursorRow(), 5);
    EXPECT_EQ(terminal.CursorColumn(), 1);
    ExpectLeftAsFound(terminal);
    EXPECT_TRUE(WholeScreenScrolls(terminal));
}

TEST_F(WineConsole, ScrollsTheRowsAboveTheBottomRowOnly) {
    PutMapHeader();
    PtyTerminal terminal(4, 80);
    LayOut(terminal);
    ASSERT_TRUE(StartAtPrompt(terminal, InScratch(), kWineTimeoutMs));
    EXPECT_EQ(terminal.Row(1), kPromptLine2);
    EXPECT_EQ(terminal.Row(2), kPromptLine3);
    EXPECT_EQ(terminal.Row(3), "");
    EXPECT_EQ(terminal.Row(4), "$ shell prompt");

    terminal.TypeChar('x');
    ASSERT_TRUE(terminal.WaitExit(kWineTimeoutMs));
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(terminal.Row(1), kPromptLine3);
    EXPECT_EQ(terminal.Row(2), kNormal);
    EXPECT_EQ(terminal.Row(3), "");
    EXPECT_EQ(terminal.Row(4), "$ shell prompt");
    EXPECT_EQ(terminal.CursorRow(), 3);
    ExpectLeftAsFound(terminal);
}

struct KeyCase {
    const char* name;
    std::function<void(PtyTerminal&)> type;
    bool low;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class WineConsoleKeys : public WineConsole, public testing::WithParamInterface<KeyCase> {};

TEST_P(WineConsoleKeys, ChooseTheVersion) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    LayOut(terminal);
    ASSERT_TRUE(StartAtPrompt(terminal, InScratch(), kWineTimeoutMs));

    GetParam().type(terminal);
    ASSERT_TRUE(terminal.WaitExit(kWineTimeoutMs));
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(terminal.Row(4), GetParam().low ? kLow : kNormal);
    const std::string after =
        WithEntry(kFile, GetParam().low ? kFile.substr(70, 4) : std::string("\x08\0\0\0", 4));
    EXPECT_EQ(Hex(MapHeader()), Hex(after));
    ExpectLeftAsFound(terminal);
}

// A key that poll key passes over, then "l": only the "l" decides.
void PassedOverThenL(PtyTerminal& terminal, const std::function<void(PtyTerminal&)>& first) {
    first(terminal);
    terminal.Pump(300);
    EXPECT_TRUE(terminal.Running()) << "the first key ended the run";
    terminal.TypeChar('l');
}

const KeyCase kKeys[] = {
    {"LowerL", [](PtyTerminal& t) { t.TypeChar('l'); }, true},
    {"UpperL", [](PtyTerminal& t) { t.TypeChar('L'); }, true},
    {"X", [](PtyTerminal& t) { t.TypeChar('x'); }, false},
    {"Up", [](PtyTerminal& t) { t.TypeKey(VTERM_KEY_UP); }, false},
    {"F1", [](PtyTerminal& t) { t.TypeFunctionKey(1); }, false},
    {"AltL", [](PtyTerminal& t) { t.TypeChar('l', VTERM_MOD_ALT); }, false},
    {"CtrlC", [](PtyTerminal& t) { t.TypeChar('c', VTERM_MOD_CTRL); }, false},
    // Wine's console on a terminal gives Esc without its character.
    {"Escape", [](PtyTerminal& t) { t.TypeKey(VTERM_KEY_ESCAPE); }, false},
    {"EuroPassedOverThenL",
     [](PtyTerminal& t) { PassedOverThenL(t, [](PtyTerminal& u) { u.TypeChar(0x20AC); }); }, true},
    {"CtrlUpPassedOverThenL",
     [](PtyTerminal& t) {
         PassedOverThenL(t, [](PtyTerminal& u) { u.TypeKey(VTERM_KEY_UP, VTERM_MOD_CTRL); });
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Keys, WineConsoleKeys, testing::ValuesIn(kKeys), CaseName());

TEST_F(WineConsole, KeyTypedBeforeTheStartIsTheFirstKey) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    LayOut(terminal);
    Launch launch = InScratch();
    launch.typed_ahead = "l";
    terminal.Start(launch);

    ASSERT_TRUE(terminal.WaitExit(kWineTimeoutMs));
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(terminal.Row(4), kLow);
    ExpectLeftAsFound(terminal);
}

TEST_F(WineConsole, InputFromAFileWithTheScreenAtTheConsole) {
    PutMapHeader();
    const std::string key_file = scratch_.work() + "/key";
    FILE* key = fopen(key_file.c_str(), "wb");
    ASSERT_NE(key, nullptr);
    fputs("l", key);
    fclose(key);
    PtyTerminal terminal(25, 80);
    LayOut(terminal);
    Launch launch = InScratch();
    launch.stdin_file = key_file;
    terminal.Start(launch);

    ASSERT_TRUE(terminal.WaitExit(kWineTimeoutMs));
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(terminal.Row(1), kPromptLine1);
    EXPECT_EQ(terminal.Row(4), kLow);
    EXPECT_EQ(terminal.Row(25), "$ shell prompt");
    ExpectLeftAsFound(terminal);
}

TEST_F(WineConsole, ReturnPromptAfterAnErrorWaitsForOneKey) {
    ASSERT_EQ(mkdir(scratch_.inWork("maphead.vrx").c_str(), 0755), 0);
    PtyTerminal terminal(25, 80);
    LayOut(terminal);
    ASSERT_TRUE(StartAtPrompt(terminal, InScratch(), kWineTimeoutMs));

    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitForText(kHitAnyKey, kWineTimeoutMs));
    EXPECT_EQ(terminal.Row(4), "");
    EXPECT_EQ(terminal.Row(5).rfind("Path/File access error in module VERSW    at address ", 0), 0u)
        << terminal.Row(5);
    EXPECT_EQ(terminal.Row(6), "");
    EXPECT_EQ(terminal.Row(7), kHitAnyKey);
    terminal.Pump(500);
    EXPECT_TRUE(terminal.Running()) << "the prompt waits for a key";

    terminal.TypeChar('q');
    ASSERT_TRUE(terminal.WaitExit(kWineTimeoutMs));
    EXPECT_EQ(terminal.ExitCode(), 75);
    EXPECT_EQ(terminal.CursorRow(), 8);
    ExpectLeftAsFound(terminal);
    EXPECT_TRUE(WholeScreenScrolls(terminal));
}

std::vector<std::string> LinesOf(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The console buffer as the helper read it back after versw.exe ended.
struct BufferReport {
    std::vector<std::string> rows;
    std::vector<std::string> attributes;  // each row's, as runs: "0A*80"
    std::string window;                   // "window TOP BOTTOM"
    std::string cursor;                   // "cursor ROW COLUMN"
    std::string shape;                    // "shape SIZE visible|hidden"
};

testing::AssertionResult ReadReport(const std::string& directory, BufferReport* report) {
    const std::vector<std::string> lines = LinesOf(directory + "/screen.txt");
    if (lines.size() < 5 || (lines.size() - 3) % 2 != 0) {
        return testing::AssertionFailure() << "screen.txt has " << lines.size() << " lines";
    }
    const size_t rows = (lines.size() - 3) / 2;
    report->rows.assign(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(rows));
    report->window = lines[rows];
    report->cursor = lines[rows + 1];
    report->shape = lines[rows + 2];
    report->attributes.assign(lines.begin() + static_cast<std::ptrdiff_t>(rows + 3), lines.end());
    return testing::AssertionSuccess();
}

std::string Older(int row) {
    return "older " + std::to_string(row);
}

// Rows [first, last] of the report hold the older lines from `number` on,
// each in light green over the whole row, as the helper wrote them.
testing::AssertionResult OlderLinesFrom(const BufferReport& report, int first, int last,
                                        int number) {
    for (int row = first; row <= last; ++row, ++number) {
        const size_t at = static_cast<size_t>(row);
        if (report.rows[at] != Older(number) || report.attributes[at] != "0A*80") {
            return testing::AssertionFailure()
                   << "row " << row << ": \"" << report.rows[at] << "\" in "
                   << report.attributes[at] << ", not " << Older(number);
        }
    }
    return testing::AssertionSuccess();
}

// versw.exe run in a 10-row console that the helper set up as `setup`
// names, with "l" typed ahead: the run chose the low memory version.
class WineConsoleThroughHelper : public WineConsole {
  protected:
    testing::AssertionResult RunThroughHelper(const char* setup, BufferReport* report) {
        PutMapHeader();
        PtyTerminal terminal(10, 80);
        LayOut(terminal);
        const ThroughHelper helper(VERSW_SCROLLEDBACK_EXE, setup);
        terminal.Start(InScratch());
        if (!terminal.WaitExit(kWineTimeoutMs)) return testing::AssertionFailure() << "no end";
        if (terminal.ExitCode() != 0) {
            return testing::AssertionFailure()
                   << "exit status " << terminal.ExitCode() << ", the screen:\n"
                   << terminal.Screen();
        }
        const std::string after = WithEntry(kFile, kFile.substr(70, 4));
        if (MapHeader() != after) {
            return testing::AssertionFailure() << "maphead.vrx is " << Hex(MapHeader());
        }
        return ReadReport(scratch_.work(), report);
    }
};

// From `row` on: the three prompt lines, the result line and the blank row
// under them, in the normal colours, then the untouched bottom row.
void ExpectRunThenBottomRow(const BufferReport& report, size_t row) {
    const std::string lines[] = {kPromptLine1, kPromptLine2, kPromptLine3, kLow, ""};
    for (const std::string& line : lines) {
        EXPECT_EQ(report.rows[row], line) << "row " << row;
        EXPECT_EQ(report.attributes[row], "07*80") << "row " << row;
        ++row;
    }
    EXPECT_EQ(report.rows[row], std::string(20, ' ') + "bottom row") << "row " << row;
    EXPECT_EQ(report.attributes[row], "1E*80") << "row " << row;
}

// The helper makes the buffer 30 rows, rows 0 to 19 older output, the
// cursor on row 20 and the window rows 0 to 9.
TEST_F(WineConsoleThroughHelper, AWindowScrolledBackIsBroughtToTheCursorAndTheRowsLookedAtStay) {
    BufferReport report;
    ASSERT_TRUE(RunThroughHelper(nullptr, &report));
    ASSERT_EQ(report.rows.size(), 30u);
    // The window went down to the cursor, which stood on its bottom row
    // (rows 11 to 20); from there each line break moved the window down a
    // row, and nothing above the cursor was touched.
    EXPECT_EQ(report.window, "window 16 25");
    for (int row = 0; row <= 19; ++row) {
        EXPECT_EQ(report.rows[static_cast<size_t>(row)], Older(row));
    }
    EXPECT_EQ(report.rows[20], kPromptLine1);
    EXPECT_EQ(report.rows[21], kPromptLine2);
    EXPECT_EQ(report.rows[22], kPromptLine3);
    EXPECT_EQ(report.rows[23], kLow);
    EXPECT_EQ(report.rows[24], "");
    EXPECT_EQ(report.cursor, "cursor 24 0");
}

// versw started on the window's bottom row, the cursor visible with size
// 60, every row above it an older line in light green, and "bottom row" on
// the cursor's row in yellow on blue. Five scrolls follow: the first
// output's and the line breaks of the four lines. Every earlier line stays
// in the buffer, in order and in its colours, above the run; only a buffer
// with no row to spare loses its oldest rows, as the console scrolls it for
// any program; the bottom row stays the bottom row.
struct HistoryCase {
    const char* name;
    const char* setup;
    // Rows [first_kept, last_kept] hold older lines from first_older on.
    int first_kept;
    int last_kept;
    int first_older;
    std::string window;
    std::string cursor;
};

void PrintTo(const HistoryCase& c, std::ostream* os) {
    *os << c.name;
}

const HistoryCase kHistoryCases[] = {
    // A used Command Prompt window: the buffer full (older 0 to 28, the
    // bottom row on row 29), the window at its end.
    {"FullBufferWithTheWindowAtItsEnd", "filled", 0, 23, 5, "window 20 29", "cursor 28 0"},
    // Older 0 to 18, the bottom row on row 19 with the window over rows 10
    // to 19: the window moves down over the blank rows below it.
    {"RowsBelowTheWindow", "room-below", 0, 18, 0, "window 15 24", "cursor 23 0"},
};

class WineConsoleHistory : public WineConsoleThroughHelper,
                           public testing::WithParamInterface<HistoryCase> {};

TEST_P(WineConsoleHistory, EveryEarlierLineStaysInTheBuffer) {
    const HistoryCase& history = GetParam();
    BufferReport report;
    ASSERT_TRUE(RunThroughHelper(history.setup, &report));
    ASSERT_EQ(report.rows.size(), 30u);
    EXPECT_TRUE(OlderLinesFrom(report, history.first_kept, history.last_kept, history.first_older));
    ExpectRunThenBottomRow(report, static_cast<size_t>(history.last_kept + 1));
    for (size_t row = static_cast<size_t>(history.last_kept) + 7; row < 30; ++row) {
        EXPECT_EQ(report.rows[row], "") << "row " << row;
    }
    EXPECT_EQ(report.window, history.window);
    EXPECT_EQ(report.cursor, history.cursor);
    EXPECT_EQ(report.shape, "shape 60 visible");
}

INSTANTIATE_TEST_SUITE_P(History, WineConsoleHistory, testing::ValuesIn(kHistoryCases), CaseName());

// A cursor hidden when versw starts is visible when it ends, with the
// console's own cursor size.
TEST_F(WineConsoleThroughHelper, ACursorHiddenAtTheStartIsVisibleAtTheEnd) {
    BufferReport report;
    ASSERT_TRUE(RunThroughHelper("hidden-cursor", &report));
    EXPECT_EQ(report.rows[3], kLow);
    EXPECT_EQ(report.shape, "shape 25 visible");
}

// Wine's console window puts the character of a key pressed with Alt on
// Alt's release when Alt is let go first: Alt+Enter so typed is discarded,
// and the "l" typed after it decides.
TEST_F(WineConsoleThroughHelper, AltEnterWithAltLetGoFirstIsDiscarded) {
    BufferReport report;
    ASSERT_TRUE(RunThroughHelper("alt-enter-typed", &report));
    EXPECT_EQ(report.rows[3], kLow);
}

// Presses Ctrl+Break through the helper and waits until it has.
testing::AssertionResult PressCtrlBreak(PtyTerminal& terminal, const std::string& directory) {
    const std::string trigger = directory + "/break";
    FILE* file = fopen(trigger.c_str(), "wb");
    if (file == nullptr) return testing::AssertionFailure() << "cannot create " << trigger;
    fclose(file);
    for (int waited = 0; waited < kWineTimeoutMs; waited += 50) {
        terminal.Pump(50);
        if (access(trigger.c_str(), F_OK) != 0) return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the helper did not press Ctrl+Break";
}

TEST_F(WineConsole, CtrlBreakIsPassedOverInTheKeyWaitAndAnswersTheReturnPrompt) {
    ASSERT_EQ(mkdir(scratch_.inWork("maphead.vrx").c_str(), 0755), 0);
    PtyTerminal terminal(25, 80);
    LayOut(terminal);
    const ThroughHelper helper(VERSW_CTRLBREAK_EXE);
    ASSERT_TRUE(StartAtPrompt(terminal, InScratch(), kWineTimeoutMs));

    ASSERT_TRUE(PressCtrlBreak(terminal, scratch_.work()));
    terminal.Pump(500);
    ASSERT_TRUE(terminal.Running()) << "Ctrl+Break ended the key wait";
    EXPECT_EQ(terminal.Row(4), "");

    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitForText(kHitAnyKey, kWineTimeoutMs));
    terminal.Pump(300);
    ASSERT_TRUE(terminal.Running()) << "the prompt waits for a key";
    ASSERT_TRUE(PressCtrlBreak(terminal, scratch_.work()));
    ASSERT_TRUE(terminal.WaitExit(kWineTimeoutMs)) << "Ctrl+Break did not answer the prompt";
    EXPECT_EQ(terminal.ExitCode(), 75);
    EXPECT_EQ(terminal.Row(7), kHitAnyKey);
    EXPECT_EQ(terminal.CursorRow(), 8);
    ExpectLeftAsFound(terminal);
}

}  // namespace
