// versw.exe at a Wine console that a helper works as a player or another
// program would (tests/windows/helper/console_driver.cpp): key events a
// terminal cannot type, a window that changes under the key wait, and the
// screen buffer read back.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "case_name.h"
#include "terminal_fixture.h"
#include "through_helper.h"
#include "wine_prefix.h"

namespace {

// Key events as the driver types them: pressed or released, virtual key,
// scan code, character and control key state, in hexadecimal.
constexpr const char* kPressQ = "key 1 51 10 71 0";
constexpr const char* kPressL = "key 1 4c 26 6c 0";

class DrivenConsole : public TerminalTest {
  protected:
    void PutFile() const { WriteAt("maphead.vrx", Pattern(100)); }
    void WriteAt(const std::string& name, const std::string& bytes) const {
        const std::string path = scratch_.inWork(name);
        FILE* file = fopen((path + ".tmp").c_str(), "wb");
        Check(file != nullptr, "create " + path);
        const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        Check(fclose(file) == 0 && written, "write " + path);
        Check(rename((path + ".tmp").c_str(), path.c_str()) == 0, "rename " + path);
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(scratch_.inWork(name), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return bytes.str();
    }

    // Wine's console takes the terminal's top-left corner for its window's.
    void Start(PtyTerminal& terminal, const std::string& setup = "") const {
        if (!setup.empty()) WriteAt("setup", setup);
        terminal.PlaceCursor(1, 1);
        terminal.Start(InScratch());
    }
    // A directory in the file's place: the "l" typed at the prompt leads
    // to the error report and the return prompt.
    testing::AssertionResult StartAndFail(PtyTerminal& terminal) const {
        if (mkdir(scratch_.inWork("maphead.vrx").c_str(), 0755) != 0) {
            return testing::AssertionFailure() << "mkdir maphead.vrx";
        }
        Start(terminal);
        if (!terminal.WaitForText(kPromptLine3, kWineTimeoutMs)) {
            return testing::AssertionFailure() << "no prompt";
        }
        terminal.TypeChar('l');
        return testing::AssertionSuccess();
    }

    // The driver carries out `lines`; `answer` gets what they answered.
    testing::AssertionResult Drive(PtyTerminal& terminal, const std::string& lines,
                                   std::string* answer = nullptr) const {
        WriteAt("do", lines);
        const std::string command = scratch_.inWork("do");
        terminal.WaitUntil([&] { return access(command.c_str(), F_OK) != 0; }, kWineTimeoutMs);
        if (access(command.c_str(), F_OK) == 0) {
            return testing::AssertionFailure()
                   << "not carried out" << (terminal.Running() ? "" : " (versw ended)") << ": "
                   << lines;
        }
        std::string said = Read("answer");
        if (!said.empty() && said.back() == '\n') said.pop_back();
        if (answer != nullptr) *answer = said;
        return testing::AssertionSuccess();
    }

    // versw.exe runs in the driver's console.
    const ThroughHelper helper_{VERSW_CONSOLEDRIVER_EXE};

    // Every row of the screen buffer as the driver read it back at the end,
    // then its window, cursor and input lines.
    std::vector<std::string> Report() const {
        std::vector<std::string> lines;
        std::ifstream in(scratch_.inWork("screen.txt"));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The report's line that starts with `name`, without it.
    static std::string Field(const std::vector<std::string>& report, const std::string& name) {
        for (const std::string& line : report) {
            if (line.rfind(name + " ", 0) == 0) return line.substr(name.size() + 1);
        }
        return "(none)";
    }
};

// ---- The return prompt: only a key press answers it.

struct PromptCase {
    const char* name;
    const char* events;  // typed once the prompt waits for its key
    bool answers;
};

void PrintTo(const PromptCase& c, std::ostream* os) {
    *os << c.name;
}

const PromptCase kPromptCases[] = {
    // Key events that are no key press: the prompt waits on.
    {"ReleaseOfX", "key 0 58 2d 78 0", false},
    {"ShiftAlone", "key 1 10 2a 0 10\nkey 0 10 2a 0 0", false},
    {"RightShiftAlone", "key 1 10 36 0 10", false},
    {"CtrlAlone", "key 1 11 1d 0 8", false},
    {"AltAlone", "key 1 12 38 0 2\nkey 0 12 38 0 0", false},
    {"CapsLockAlone", "key 1 14 3a 0 80", false},
    {"Focus", "focus", false},
    // Key presses of every kind answer it, a discarded key's included.
    {"PressOfX", "key 1 58 2d 78 0", true},
    {"CtrlC", "key 1 43 2e 3 8", true},
    {"EscapeWithoutCharacter", "key 1 1b 1 0 0", true},
    {"CtrlUp", "key 1 26 48 0 8", true},
    // Alt let go after a code typed on the keypad (6, 5) while it was held:
    // its character.
    {"AltReleasedWithACode",
     "key 1 12 38 0 2\nkey 1 66 4d 0 22\nkey 0 66 4d 0 22\nkey 1 65 4c 0 22\nkey 0 65 4c 0 22\n"
     "key 0 12 38 41 0",
     true},
};

class DrivenReturnPrompt : public DrivenConsole, public testing::WithParamInterface<PromptCase> {};

// A directory in the file's place: the open fails, and the report and the
// prompt follow; a first event shows that the prompt's discarding is over.
TEST_P(DrivenReturnPrompt, WaitsForAKeyPress) {
    const PromptCase& c = GetParam();
    PtyTerminal terminal(25, 80);
    ASSERT_TRUE(StartAndFail(terminal));
    ASSERT_TRUE(terminal.WaitForText(kHitAnyKey, kWineTimeoutMs));
    std::string answer;
    ASSERT_TRUE(Drive(terminal, "focus\ndrain", &answer));
    ASSERT_EQ(answer, "drained");

    if (c.answers) {
        ASSERT_TRUE(Drive(terminal, c.events));
    } else {
        ASSERT_TRUE(Drive(terminal, std::string(c.events) + "\ndrain\n" + kPressQ, &answer));
        EXPECT_EQ(answer, "drained");
    }
    ASSERT_TRUE(terminal.WaitExit(kWineTimeoutMs));
    EXPECT_EQ(terminal.ExitCode(), 75);
    const std::vector<std::string> report = Report();
    EXPECT_EQ(Field(report, "input"), "0") << "the prompt was answered before the last key";
    ASSERT_GE(report.size(), 8u);
    EXPECT_EQ(report[6], kHitAnyKey);
    EXPECT_EQ(Field(report, "cursor"), "7 0");
}

INSTANTIATE_TEST_SUITE_P(Events, DrivenReturnPrompt, testing::ValuesIn(kPromptCases), CaseName());

// Keys typed before the prompt shows are discarded: "x" typed with the "l"
// that leads to the error does not answer it.
TEST_F(DrivenConsole, KeysTypedBeforeTheReturnPromptDoNotAnswerIt) {
    ASSERT_EQ(mkdir(scratch_.inWork("maphead.vrx").c_str(), 0755), 0);
    PtyTerminal terminal(25, 80);
    Start(terminal);
    std::string answer;
    ASSERT_TRUE(Drive(terminal, "await " + kPromptLine3, &answer));
    ASSERT_EQ(answer, "row 2");
    ASSERT_TRUE(Drive(terminal,
                      std::string(kPressL) + "\nkey 1 58 2d 78 0\nawait " + kHitAnyKey +
                          "\nfocus\ndrain\n" + kPressQ,
                      &answer));
    EXPECT_EQ(answer, "row 6 drained");
    ASSERT_TRUE(terminal.WaitExit(kWineTimeoutMs));
    EXPECT_EQ(terminal.ExitCode(), 75);
    EXPECT_EQ(Field(Report(), "input"), "0") << "the x typed ahead answered the prompt";
}

// The pause between the prompt and its key wait: a good part of its 100 ms
// pass from the sight of the prompt to the end of the discarding, where a
// missing pause gives the few milliseconds of one look. Seen late on a
// loaded machine the pause can only seem shorter, so the bound is a fifth
// of it.
TEST_F(DrivenConsole, ThePromptPausesBeforeItDiscardsTheKeysTypedAhead) {
    PtyTerminal terminal(25, 80);
    ASSERT_TRUE(StartAndFail(terminal));
    std::string answer;
    ASSERT_TRUE(Drive(terminal, "pause " + kHitAnyKey, &answer));
    printf("%s ms from the sight of the prompt to the key wait\n", answer.c_str());
    ASSERT_EQ(answer.rfind("pause ", 0), 0u) << answer;
    EXPECT_GE(std::stoi(answer.substr(6)), 20);
    ASSERT_TRUE(Drive(terminal, kPressQ));
    ASSERT_TRUE(terminal.WaitExit(kWineTimeoutMs));
    EXPECT_EQ(terminal.ExitCode(), 75);
}

// ---- The window changes while versw waits for its key.

struct WindowCase {
    const char* name;
    const char* setup;              // the console before versw starts
    const char* change;             // while versw waits for its key
    std::vector<std::string> rows;  // the buffer's rows from the first, afterwards
    const char* cursor;             // the cursor afterwards
};

void PrintTo(const WindowCase& c, std::ostream* os) {
    *os << c.name;
}

const WindowCase kWindowCases[] = {
    // The window loses its bottom rows: the cursor, now on the window's
    // bottom row, waits for a scroll. The buffer has rows below the window,
    // so each scroll moves the window down a row and takes "bottom" along
    // on the window's bottom row; the older rows stay in the buffer.
    {"HeightShrinks",
     "row 0 older 0\nrow 1 older 1\nrow 2 older 2\nrow 3 older 3\nrow 4 older 4\nrow 5 older 5\n"
     "row 9 bottom\ncursor 6 0",
     "window 0 0 4f 9",
     {"older 0", "older 1", "older 2", "older 3", "older 4", "older 5", kPromptLine1, kPromptLine2,
      kPromptLine3, kLow, "", "bottom"},
     "10 0"},
    // The window grows from ten rows to 25: the text goes on below the
    // prompt, nothing scrolls.
    {"HeightGrows",
     "window 0 0 4f 9\ncursor 5 0",
     "window 0 0 4f 18",
     {"", "", "", "", "", kPromptLine1, kPromptLine2, kPromptLine3, kLow, ""},
     "9 0"},
    // A window 20 columns wide: the result line wraps at its edge.
    {"WidthShrinks",
     "",
     "window 0 0 13 18",
     {kPromptLine1, kPromptLine2, kPromptLine3, "Running low memory v", "ersion...", ""},
     "5 0"},
    // The window moves down by three rows of a taller buffer: the text stays
    // in its buffer rows.
    {"WindowMovesDown",
     "buffer 50 32",
     "window 0 3 4f 1b",
     {kPromptLine1, kPromptLine2, kPromptLine3, kLow, "", "", ""},
     "4 0"},
};

class DrivenWindow : public DrivenConsole, public testing::WithParamInterface<WindowCase> {};

TEST_P(DrivenWindow, TheTextRegionIsThatOfTheWindowAsItNowIs) {
    const WindowCase& c = GetParam();
    PutFile();
    PtyTerminal terminal(25, 80);
    Start(terminal, c.setup);
    std::string answer;
    ASSERT_TRUE(Drive(terminal, "await " + kPromptLine3, &answer));
    ASSERT_NE(answer, "ended");
    ASSERT_TRUE(Drive(terminal, std::string(c.change) + "\n" + kPressL));
    ASSERT_TRUE(terminal.WaitExit(kWineTimeoutMs));
    EXPECT_EQ(terminal.ExitCode(), 0);
    const std::vector<std::string> report = Report();
    ASSERT_GE(report.size(), c.rows.size());
    for (size_t row = 0; row < c.rows.size(); ++row) {
        EXPECT_EQ(report[row], c.rows[row]) << "buffer row " << row;
    }
    EXPECT_EQ(Field(report, "cursor"), c.cursor);
    std::string after = Pattern(100);
    after.replace(2, 4, Pattern(100).substr(70, 4));
    EXPECT_EQ(Hex(Read("maphead.vrx")), Hex(after));
}

INSTANTIATE_TEST_SUITE_P(Changes, DrivenWindow, testing::ValuesIn(kWindowCases), CaseName());

}  // namespace
