// What the terminal tests share: versw's texts, a scratch directory for
// each test, and the checks of a terminal left as it was found.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "pty_terminal.h"
#include "scratch_dir.h"
#include "test_support.h"

constexpr int kLightGrey = 7;
constexpr int kBlack = 0;

class TerminalTest : public testing::Test {
  protected:
    // A file beside the working directory, out of versw's sight, that holds
    // `bytes`; removed with the scratch directory.
    std::string InputFile(const std::string& bytes) const {
        const std::string path = scratch_.root() + "/input";
        FILE* file = fopen(path.c_str(), "wb");
        Check(file != nullptr, "create " + path);
        const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        Check(fclose(file) == 0 && written, "write " + path);
        return path;
    }

    Launch InScratch() const {
        Launch launch;
        launch.directory = scratch_.work();
        return launch;
    }

    // A 100-byte maphead.vrx of the fixtures' byte pattern.
    void PutMapHeader() const { scratch_.put("maphead.vrx", Pattern(100)); }

    // Starts versw at the terminal as `launch` says; succeeds once the
    // prompt stands, its last line on the screen.
    static testing::AssertionResult StartAtPrompt(PtyTerminal& terminal, const Launch& launch,
                                                  int timeout_ms = 5000) {
        terminal.Start(launch);
        if (terminal.WaitForText(kPromptLine3, timeout_ms)) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "no prompt; the screen:\n" << terminal.Screen();
    }
    // The same in the scratch directory.
    testing::AssertionResult StartAtPrompt(PtyTerminal& terminal) const {
        return StartAtPrompt(terminal, InScratch());
    }

    // Starts versw with a directory in the map header file's place and
    // types `key`: the open fails, and at the terminal the error report is
    // followed by the return prompt. Succeeds once that prompt shows.
    testing::AssertionResult StartUntilReturnPrompt(PtyTerminal& terminal, char key = 'x') const {
        if (mkdir(scratch_.inWork("maphead.vrx").c_str(), 0755) != 0) {
            return testing::AssertionFailure() << "mkdir maphead.vrx";
        }
        const testing::AssertionResult at_prompt = StartAtPrompt(terminal);
        if (!at_prompt) return at_prompt;
        terminal.TypeChar(static_cast<uint32_t>(key));
        if (!terminal.WaitForText(kHitAnyKey)) {
            return testing::AssertionFailure() << "no return prompt";
        }
        return testing::AssertionSuccess();
    }
    std::string MapHeader() const { return scratch_.get("maphead.vrx").value_or("(missing)"); }

    // Rows 1 to `rows` hold "row N", as an earlier program left them.
    static void FillRows(PtyTerminal& terminal, int rows) {
        for (int row = 1; row <= rows; ++row) {
            terminal.PlaceCursor(row, 1);
            terminal.Show("row " + std::to_string(row));
        }
    }

    static testing::AssertionResult InNormalColours(const PtyTerminal& terminal, int row, int first,
                                                    int last) {
        for (int column = first; column <= last; ++column) {
            const CellLook cell = terminal.Cell(row, column);
            if (cell.fg != kLightGrey || cell.bg != kBlack) {
                return testing::AssertionFailure() << "row " << row << " column " << column
                                                   << " has fg " << cell.fg << " bg " << cell.bg;
            }
            if (cell.bold || cell.underline || cell.reverse) {
                return testing::AssertionFailure() << "row " << row << " column " << column
                                                   << " is bold, underlined or reversed";
            }
        }
        return testing::AssertionSuccess();
    }

    static testing::AssertionResult InDefaultColours(const PtyTerminal& terminal, int row) {
        for (int column = 1; column <= terminal.columns(); ++column) {
            const CellLook cell = terminal.Cell(row, column);
            if (!cell.default_fg || !cell.default_bg) {
                return testing::AssertionFailure()
                       << "row " << row << " column " << column << " is coloured";
            }
        }
        return testing::AssertionSuccess();
    }

    // The settings as found, nothing of a key left behind, the cursor shown.
    static void ExpectLeftAsFound(const PtyTerminal& terminal) {
        EXPECT_TRUE(ModesEqual(terminal.Mode(), terminal.ModeAtStart()));
        EXPECT_EQ(terminal.QueuedInput(), 0);
        EXPECT_TRUE(terminal.CursorVisible());
    }

    // A line feed on the bottom row scrolls the whole screen again only
    // when the scrolling region was put back.
    static bool WholeScreenScrolls(PtyTerminal& terminal) {
        terminal.PlaceCursor(terminal.rows(), 1);
        terminal.Show("\x1b[2Kprobe\n");
        return terminal.Row(terminal.rows() - 1) == "probe";
    }

    ScratchDir scratch_{"versw-terminal"};
};

// The row that holds the text, 0 when none does.
inline int RowOf(const PtyTerminal& terminal, const std::string& text) {
    for (int row = 1; row <= terminal.rows(); ++row) {
        if (terminal.Row(row) == text) return row;
    }
    return 0;
}

// The text as a row shows it: trailing blanks dropped.
inline std::string Trimmed(const std::string& text) {
    const size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}
