// VERSW in DOSBox on the screen: a filled screen before the run, then the
// text video memory and the cursor as DOSTEST D found them after it,
// against a model of the screen rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "dosbox_session.h"
#include "screen_dump.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr unsigned char kFillAttribute = 0x1E;
constexpr unsigned char kNormalAttribute = 0x07;

// The screen that DOSTEST F leaves, and what the console rules make of it.
struct ScreenModel {
    int rows;
    int columns;
    std::vector<Cell> cells;
    int row;     // 0-based
    int column;  // 0-based; `columns` after the last column was written

    ScreenModel(int start_row, int start_column, int screen_rows = kRows,
                int screen_columns = kColumns)
        : rows(screen_rows), columns(screen_columns), row(start_row), column(start_column) {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                cells.push_back(Cell{static_cast<unsigned char>('A' + r % 26), kFillAttribute});
            }
        }
        if (row == rows - 1) {
            row = rows - 2;
            scroll();
        }
    }
    Cell& at(int r, int c) { return cells[static_cast<size_t>(r * columns + c)]; }
    void scroll() {
        for (int r = 0; r + 1 < rows - 1; ++r) {
            for (int c = 0; c < columns; ++c) at(r, c) = at(r + 1, c);
        }
        for (int c = 0; c < columns; ++c) at(rows - 2, c) = Cell{' ', kNormalAttribute};
    }
    void line_break() {
        column = 0;
        if (row == rows - 2) {
            scroll();
        } else {
            ++row;
        }
    }
    void character(char ch) {
        if (column == columns) line_break();
        at(row, column++) = Cell{static_cast<unsigned char>(ch), kNormalAttribute};
    }
    void print_line(const std::string& text) {
        if (static_cast<int>(text.size()) > columns - column && column > 0) line_break();
        for (char ch : text) character(ch);
        line_break();
    }
    // CR and LF as cursor moves, the rest as characters.
    void write_bytes(const std::string& bytes) {
        for (char ch : bytes) {
            if (ch == '\r') {
                column = 0;
            } else if (ch == '\n') {
                const int keep = column;
                line_break();
                column = keep;
            } else {
                character(ch);
            }
        }
    }
};

std::string row_text(const std::vector<Cell>& cells, int row, int columns = kColumns) {
    if (cells.size() < static_cast<size_t>((row + 1) * columns)) return "(missing)";
    std::string text;
    for (int c = 0; c < columns; ++c) {
        const Cell& cell = cells[static_cast<size_t>(row * columns + c)];
        text += static_cast<char>(cell.character);
        text += cell.attribute == kNormalAttribute ? ' ' : '*';
    }
    return text;
}

struct ScreenCase {
    const char* name;
    int start_row;
    int start_column;
    int start_shape;         // set before the run
    int expected_shape;      // after it
    int rows = kRows;        // 50: the 8x8 font in mode 3
    int columns = kColumns;  // 40: mode 1
    // A CGA, whose BIOS keeps no row count: the byte where the EGA keeps it
    // is left saying 50 rows, as any program may have left it.
    bool cga = false;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class ScreenRun : public DosboxTestWithCases<ScreenCase> {};

char hex_digit(int value) {
    return "0123456789ABCDEF"[value & 15];
}
std::string hex2(int value) {
    return {hex_digit(value >> 4), hex_digit(value)};
}

TEST_P(ScreenRun, ShowsTheLinesAboveAnUntouchedBottomRow) {
    const ScreenCase& c = GetParam();
    DosboxSession dos;
    dos.put("MAPHEAD.VRX", Pattern(100));
    std::vector<std::string> lines;
    if (c.cga) {
        dos.set_machine("cga");
        lines.push_back("DOSTEST G 84 31");
    }
    if (c.rows == 50) lines.push_back("DOSTEST R 3 1");
    if (c.columns == 40) lines.push_back("DOSTEST R 1 0");
    const std::vector<std::string> setup = {
        "DOSTEST F",
        "DOSTEST C " + hex2(c.start_row) + " " + hex2(c.start_column),
        "DOSTEST S " + hex2(c.start_shape >> 8) + hex2(c.start_shape),
        "DOSTEST K 266C",
        "VERSW",
    };
    lines.insert(lines.end(), setup.begin(), setup.end());
    for (const std::string& line : DosboxSession::record_errorlevel(0)) lines.push_back(line);
    lines.push_back("DOSTEST D");
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << "VERSW did not end: " << log;

    ScreenModel model(c.start_row, c.start_column, c.rows, c.columns);
    for (const std::string& text : kPromptLines) model.print_line(text);
    model.print_line(kLow);

    Dump dump;
    ASSERT_TRUE(parse_dump(dos.get("SCREEN.DAT").value_or(""), &dump));
    ASSERT_EQ(dump.columns, c.columns);
    ASSERT_EQ(dump.rows, c.rows);
    ASSERT_EQ(dump.cells.size(), model.cells.size());
    for (int r = 0; r < c.rows; ++r) {
        EXPECT_EQ(row_text(dump.cells, r, c.columns), row_text(model.cells, r, c.columns))
            << "row " << r + 1;
    }
    EXPECT_EQ(dump.cursor_row, model.row);
    EXPECT_EQ(dump.cursor_column, model.column);
    EXPECT_EQ(dump.shape_start << 8 | dump.shape_end, c.expected_shape);
    EXPECT_EQ(dump.keys_waiting, 0);
    EXPECT_EQ(Hex(dos.get("MAPHEAD.VRX").value_or("")),
              Hex(WithEntry(Pattern(100), Pattern(100).substr(70, 4))));
    EXPECT_TRUE(dos.errorlevel_was(0));
}

const ScreenCase kCases[] = {
    {"TopLeft", 0, 0, 0x0507, 0x0507},
    {"MidRowStartsOnANewRow", 5, 10, 0x0607, 0x0607},
    {"LineThatFitsStaysOnTheRow", 5, 9, 0x0607, 0x0607},
    {"BottomRowScrollsFirst", 24, 0, 0x0607, 0x0607},
    {"NearTheBottomScrolls", 22, 0, 0x0007, 0x0007},
    {"HiddenCursorComesBackVisible", 0, 0, 0x2000, 0x0607},
    {"FiftyRowsBottomRowScrollsFirst", 49, 0, 0x0607, 0x0607, 50},
    {"FiftyRowsMidScreen", 30, 40, 0x0607, 0x0607, 50},
    {"FortyColumnsWrapsLongLines", 2, 0, 0x0607, 0x0607, 25, 40},
    {"FortyColumnsMidRow", 10, 20, 0x0607, 0x0607, 25, 40},
    {"CgaBottomRowScrollsFirst", 24, 0, 0x0607, 0x0607, 25, 80, true},
};

INSTANTIATE_TEST_SUITE_P(Dos, ScreenRun, testing::ValuesIn(kCases), CaseName());

class ScreenEdge : public DosboxTest {
  protected:
    // Runs the lines, records ERRORLEVEL, runs the lines after, then DOSTEST D.
    Dump run_and_dump(DosboxSession& dos, std::vector<std::string> lines, int errorlevel,
                      const std::vector<std::string>& after = {}) {
        for (const std::string& line : DosboxSession::record_errorlevel(errorlevel)) {
            lines.push_back(line);
        }
        lines.insert(lines.end(), after.begin(), after.end());
        lines.push_back("DOSTEST D");
        std::string log;
        EXPECT_TRUE(dos.run(lines, &log)) << "VERSW did not end: " << log;
        Dump dump{};
        EXPECT_TRUE(parse_dump(dos.get("SCREEN.DAT").value_or(""), &dump));
        EXPECT_TRUE(dos.errorlevel_was(errorlevel));
        return dump;
    }
};

TEST_F(ScreenEdge, RedirectedOutputLeavesTheScreenAndCursorAlone) {
    DosboxSession dos;
    dos.put("KEY", "l");
    const Dump dump = run_and_dump(
        dos, {"DOSTEST F", "DOSTEST C 07 21", "DOSTEST S 0507", "VERSW < KEY > OUT"}, 0);
    const ScreenModel untouched(7, 0x21);
    ASSERT_EQ(dump.cells.size(), untouched.cells.size());
    for (int r = 0; r < kRows; ++r) {
        EXPECT_EQ(row_text(dump.cells, r), row_text(untouched.cells, r)) << "row " << r + 1;
    }
    EXPECT_EQ(dump.cursor_row, 7);
    EXPECT_EQ(dump.cursor_column, 0x21);
    EXPECT_EQ(dump.shape_start << 8 | dump.shape_end, 0x0507);
    EXPECT_EQ(dos.get("OUT"), kPrompt + kLowLine);
}

// With display page 2 active, VERSW writes, scrolls and moves the cursor
// on that page, from that page's cursor; page 0, with a cursor of its own,
// keeps its text and its cursor.
TEST_F(ScreenEdge, WritesOnTheActivePage) {
    DosboxSession dos;
    dos.put("MAPHEAD.VRX", Pattern(100));
    const Dump page0 =
        run_and_dump(dos,
                     {"DOSTEST F", "DOSTEST C 14 05", "DOSTEST P 2", "DOSTEST F", "DOSTEST C 05 0A",
                      "DOSTEST S 0607", "DOSTEST K 266C", "VERSW"},
                     0, {"DOSTEST D", "copy SCREEN.DAT PAGE2.DAT > NUL", "DOSTEST P 0"});
    const std::string page2_bytes = dos.get("PAGE2.DAT").value_or("");
    Dump page2;
    ASSERT_TRUE(parse_dump(page2_bytes, &page2));
    ASSERT_EQ(page2_bytes[7], 2) << "not the dump of page 2";
    ScreenModel model(5, 10);
    for (const std::string& text : kPromptLines) model.print_line(text);
    model.print_line(kLow);
    ASSERT_EQ(page2.cells.size(), model.cells.size());
    for (int r = 0; r < kRows; ++r) {
        EXPECT_EQ(row_text(page2.cells, r), row_text(model.cells, r)) << "page 2, row " << r + 1;
    }
    EXPECT_EQ(page2.cursor_row, model.row);
    EXPECT_EQ(page2.cursor_column, model.column);
    EXPECT_EQ(page2.shape_start << 8 | page2.shape_end, 0x0607);

    const ScreenModel untouched(0x14, 5);
    ASSERT_EQ(page0.cells.size(), untouched.cells.size());
    for (int r = 0; r < kRows; ++r) {
        EXPECT_EQ(row_text(page0.cells, r), row_text(untouched.cells, r))
            << "page 0, row " << r + 1;
    }
    EXPECT_EQ(page0.cursor_row, 0x14);
    EXPECT_EQ(page0.cursor_column, 5);
    EXPECT_EQ(Hex(dos.get("MAPHEAD.VRX").value_or("")),
              Hex(WithEntry(Pattern(100), Pattern(100).substr(70, 4))));
}

// In a graphics mode VERSW does not write text into video memory: its lines
// go through DOS, which draws them, the same pixels as TYPE draws for the
// same lines from the same place.
TEST_F(ScreenEdge, GraphicsModeShowsTheLinesThroughDos) {
    DosboxSession dos;
    dos.put("MAPHEAD.VRX", Pattern(100));
    dos.put("LINES.TXT", kPrompt + kLowLine);
    std::vector<std::string> lines = {"DOSTEST R 13 0", "DOSTEST K 266C", "VERSW"};
    for (const std::string& line : DosboxSession::record_errorlevel(0)) lines.push_back(line);
    const std::vector<std::string> after = {"DOSTEST L",      "copy PIXELS.DAT VERSW.DAT > NUL",
                                            "DOSTEST R 13 0", "type LINES.TXT",
                                            "DOSTEST L",      "DOSTEST R 3 0"};
    lines.insert(lines.end(), after.begin(), after.end());
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << "VERSW did not end: " << log;
    EXPECT_TRUE(dos.errorlevel_was(0));
    const std::string drawn = dos.get("VERSW.DAT").value_or("");
    const std::string typed = dos.get("PIXELS.DAT").value_or("");
    ASSERT_EQ(typed.size(), 64000u);
    EXPECT_NE(typed.find_first_not_of('\0'), std::string::npos) << "TYPE drew nothing";
    EXPECT_TRUE(drawn == typed) << "VERSW's lines are not drawn as DOS draws them";
    EXPECT_EQ(Hex(dos.get("MAPHEAD.VRX").value_or("")),
              Hex(WithEntry(Pattern(100), Pattern(100).substr(70, 4))));
}

class BreakSetting : public ScreenEdge, public testing::WithParamInterface<int> {};

TEST_P(BreakSetting, IsPutBackAfterTheRun) {
    DosboxSession dos;
    dos.put("MAPHEAD.VRX", Pattern(100));
    const Dump dump = run_and_dump(
        dos, {"DOSTEST B " + std::to_string(GetParam()), "DOSTEST K 266C", "VERSW"}, 0);
    EXPECT_EQ(dump.break_checking, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Dos, BreakSetting, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& param_info) {
                             return std::string(param_info.param != 0 ? "On" : "Off");
                         });

// The report at the console, then the return prompt: the key typed ahead
// for it is discarded, and a key that comes later (from a resident helper
// two seconds after the start) answers it.
TEST_F(ScreenEdge, ReturnPromptDiscardsKeysTypedAheadAndTakesTheNextOne) {
    DosboxSession dos;
    dos.make_directory("MAPHEAD.VRX");
    const Dump dump = run_and_dump(
        dos, {"cls", "DOSTEST K 266C 2C7A", "DOSTEST T 1579 24", "VERSW"}, 75, {"DOSTEST W 36"});
    ASSERT_EQ(dump.cells.size(), static_cast<size_t>(kRows * kColumns));
    const std::vector<std::string> rows = screen_rows(dump, kColumns);
    EXPECT_EQ(rows[0], kPromptLines[0]);
    EXPECT_EQ(rows[2], kPromptLines[2]);
    EXPECT_EQ(rows[3], "");
    EXPECT_TRUE(is_report_row(rows[4], "Path/File access error")) << rows[4];
    EXPECT_EQ(rows[5], "");
    EXPECT_EQ(rows[6], kHitAnyKey);
    EXPECT_EQ(rows[7], "");
    EXPECT_EQ(dump.cursor_row, 7);
    EXPECT_EQ(dump.cursor_column, 0);
    EXPECT_EQ(dump.keys_waiting, 0) << "a key typed ahead answered the prompt";
}

// No key typed ahead: the key wait goes on, giving its time away, until a
// resident helper puts "l" into the type-ahead two seconds later and notes
// the cursor shape of that moment.
TEST_F(ScreenEdge, CursorIsHiddenWhileTheKeyWaitGoesOn) {
    DosboxSession dos;
    dos.put("MAPHEAD.VRX", Pattern(100));
    const Dump dump = run_and_dump(dos, {"cls", "DOSTEST S 0607", "DOSTEST T 266C 24", "VERSW"}, 0);
    EXPECT_NE(dump.seen_shape, 0xFFFF) << "the resident helper did not run";
    EXPECT_NE(dump.seen_shape & 0x2000, 0) << "cursor visible during the key wait";
    EXPECT_EQ(dump.shape_start << 8 | dump.shape_end, 0x0607);
    EXPECT_EQ(dump.cursor_row, 4);
    EXPECT_EQ(Hex(dos.get("MAPHEAD.VRX").value_or("")),
              Hex(WithEntry(Pattern(100), Pattern(100).substr(70, 4))));
}

}  // namespace
