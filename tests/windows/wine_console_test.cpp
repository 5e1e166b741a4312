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

#include "scratch_dir.h"
#include "terminal_fixture.h"

namespace {

const std::string kFile = Pattern(100);
constexpr int kWineTimeoutMs = 10000;

class WineConsole : public TerminalTest {
  protected:
    void PutFile() const { WriteFile(kFile); }
    void WriteFile(const std::string& bytes) const {
        FILE* file = fopen((directory_ + "/maphead.vrx").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        fwrite(bytes.data(), 1, bytes.size(), file);
        fclose(file);
    }
    std::string FileBytes() const {
        std::string bytes;
        FILE* file = fopen((directory_ + "/maphead.vrx").c_str(), "rb");
        if (file == nullptr) return "(missing)";
        char buffer[256];
        size_t got;
        while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, got);
        fclose(file);
        return bytes;
    }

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
    PutFile();
    PtyTerminal terminal(25, 80);
    LayOut(terminal);
    terminal.Start(InScratch());

    ASSERT_TRUE(terminal.WaitForText(kPromptLine3, kWineTimeoutMs));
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
    PutFile();
    PtyTerminal terminal(4, 80);
    LayOut(terminal);
    terminal.Start(InScratch());

    ASSERT_TRUE(terminal.WaitForText(kPromptLine3, kWineTimeoutMs));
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
    PutFile();
    PtyTerminal terminal(25, 80);
    LayOut(terminal);
    terminal.Start(InScratch());
    ASSERT_TRUE(terminal.WaitForText(kPromptLine3, kWineTimeoutMs));

    GetParam().type(terminal);
    ASSERT_TRUE(terminal.WaitExit(kWineTimeoutMs));
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(terminal.Row(4), GetParam().low ? kLow : kNormal);
    std::string after = kFile;
    after.replace(2, 4, GetParam().low ? kFile.substr(70, 4) : std::string("\x08\0\0\0", 4));
    EXPECT_EQ(Hex(FileBytes()), Hex(after));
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

INSTANTIATE_TEST_SUITE_P(Keys, WineConsoleKeys, testing::ValuesIn(kKeys),
                         [](const testing::TestParamInfo<KeyCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

TEST_F(WineConsole, KeyTypedBeforeTheStartIsTheFirstKey) {
    PutFile();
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
    PutFile();
    const std::string key_file = directory_ + "/key";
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
    ASSERT_EQ(mkdir((directory_ + "/maphead.vrx").c_str(), 0755), 0);
    PtyTerminal terminal(25, 80);
    LayOut(terminal);
    terminal.Start(InScratch());
    ASSERT_TRUE(terminal.WaitForText(kPromptLine3, kWineTimeoutMs));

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

// versw.exe run by a test helper in the helper's console: the helper is
// what Wine starts, and it starts versw.exe.
class ThroughHelper {
  public:
    explicit ThroughHelper(const char* exe) { setenv(kLauncherVariable, exe, 1); }
    ~ThroughHelper() { unsetenv(kLauncherVariable); }
    ThroughHelper(const ThroughHelper&) = delete;
    ThroughHelper& operator=(const ThroughHelper&) = delete;

  private:
    static constexpr const char* kLauncherVariable = "VERSW_WINE_LAUNCHER";
};

std::vector<std::string> LinesOf(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(WineConsole, AWindowScrolledBackIsBroughtToTheCursorAndTheRowsLookedAtStay) {
    PutFile();
    // The helper makes the buffer 30 rows, rows 0 to 19 older output, the
    // cursor on row 20 and the window rows 0 to 9, and types "l" ahead.
    PtyTerminal terminal(10, 80);
    LayOut(terminal);
    const ThroughHelper helper(VERSW_SCROLLEDBACK_EXE);
    terminal.Start(InScratch());

    ASSERT_TRUE(terminal.WaitExit(kWineTimeoutMs));
    EXPECT_EQ(terminal.ExitCode(), 0);
    const std::vector<std::string> rows = LinesOf(directory_ + "/screen.txt");
    ASSERT_EQ(rows.size(), 32u) << "30 rows, the window and the cursor";
    // The window went down to the cursor, which stands on its bottom row:
    // nothing above it is touched.
    EXPECT_EQ(rows[30], "window 11 20");
    for (int row = 0; row <= 10; ++row) {
        EXPECT_EQ(rows[static_cast<size_t>(row)], "older " + std::to_string(row));
    }
    // On that screen, a start on the bottom row, as anywhere else.
    EXPECT_EQ(rows[11], "older 16");
    EXPECT_EQ(rows[14], "older 19");
    EXPECT_EQ(rows[15], kPromptLine1);
    EXPECT_EQ(rows[16], kPromptLine2);
    EXPECT_EQ(rows[17], kPromptLine3);
    EXPECT_EQ(rows[18], kLow);
    EXPECT_EQ(rows[19], "");
    EXPECT_EQ(rows[31], "cursor 19 0");
    std::string after = kFile;
    after.replace(2, 4, kFile.substr(70, 4));
    EXPECT_EQ(Hex(FileBytes()), Hex(after));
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
    ASSERT_EQ(mkdir((directory_ + "/maphead.vrx").c_str(), 0755), 0);
    PtyTerminal terminal(25, 80);
    LayOut(terminal);
    const ThroughHelper helper(VERSW_CTRLBREAK_EXE);
    terminal.Start(InScratch());
    ASSERT_TRUE(terminal.WaitForText(kPromptLine3, kWineTimeoutMs));

    ASSERT_TRUE(PressCtrlBreak(terminal, directory_));
    terminal.Pump(500);
    ASSERT_TRUE(terminal.Running()) << "Ctrl+Break ended the key wait";
    EXPECT_EQ(terminal.Row(4), "");

    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitForText(kHitAnyKey, kWineTimeoutMs));
    terminal.Pump(300);
    ASSERT_TRUE(terminal.Running()) << "the prompt waits for a key";
    ASSERT_TRUE(PressCtrlBreak(terminal, directory_));
    ASSERT_TRUE(terminal.WaitExit(kWineTimeoutMs)) << "Ctrl+Break did not answer the prompt";
    EXPECT_EQ(terminal.ExitCode(), 75);
    EXPECT_EQ(terminal.Row(7), kHitAnyKey);
    EXPECT_EQ(terminal.CursorRow(), 8);
    ExpectLeftAsFound(terminal);
}

}  // namespace
