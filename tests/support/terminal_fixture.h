// What the terminal tests share: versw's texts, a scratch directory for
// each test, and the checks of a terminal left as it was found.
#pragma once

#include <fcntl.h>
#include <ftw.h>
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "pty_terminal.h"
#include "test_support.h"

constexpr int kLightGrey = 7;
constexpr int kBlack = 0;

class TerminalTest : public testing::Test {
  protected:
    // Under TMPDIR when it names a folder, else under /tmp.
    void SetUp() override {
        const char* tmpdir = getenv("TMPDIR");
        const std::string base = tmpdir != nullptr && tmpdir[0] != '\0' ? tmpdir : "/tmp";
        std::string pattern = base + "/versw-terminal-XXXXXX";
        ASSERT_NE(mkdtemp(pattern.data()), nullptr) << pattern;
        directory_ = pattern;
    }
    void TearDown() override {
        if (!input_file_.empty()) remove(input_file_.c_str());
        nftw(
            directory_.c_str(),
            [](const char* path, const struct stat*, int, struct FTW*) { return remove(path); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }

    // A file beside the scratch directory, out of versw's sight, that holds
    // `bytes`; removed after the test, however it ends.
    std::string InputFile(const std::string& bytes) {
        input_file_ = directory_ + ".in";
        FILE* file = fopen(input_file_.c_str(), "wb");
        Check(file != nullptr, "create " + input_file_);
        const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        Check(fclose(file) == 0 && written, "write " + input_file_);
        return input_file_;
    }

    Launch InScratch() const {
        Launch launch;
        launch.directory = directory_;
        return launch;
    }

    // A 100-byte maphead.vrx of the fixtures' byte pattern.
    void PutMapHeader() const {
        const std::string bytes = Pattern(100);
        const int fd = open((directory_ + "/maphead.vrx").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(fd);
    }
    // Starts versw with a directory in the map header file's place and
    // types `key`: the open fails, and at the terminal the error report is
    // followed by the return prompt. Succeeds once that prompt shows.
    testing::AssertionResult StartUntilReturnPrompt(PtyTerminal& terminal, char key = 'x') const {
        if (mkdir((directory_ + "/maphead.vrx").c_str(), 0755) != 0) {
            return testing::AssertionFailure() << "mkdir maphead.vrx";
        }
        terminal.Start(InScratch());
        if (!terminal.WaitForText(kPromptLine3)) return testing::AssertionFailure() << "no prompt";
        terminal.TypeChar(static_cast<uint32_t>(key));
        if (!terminal.WaitForText(kHitAnyKey)) {
            return testing::AssertionFailure() << "no return prompt";
        }
        return testing::AssertionSuccess();
    }
    std::string MapHeader() const {
        std::string bytes;
        const int fd = open((directory_ + "/maphead.vrx").c_str(), O_RDONLY);
        if (fd < 0) return "(missing)";
        char buffer[256];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0) {
            bytes.append(buffer, static_cast<size_t>(got));
        }
        close(fd);
        return bytes;
    }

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

    std::string directory_;
    std::string input_file_;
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
