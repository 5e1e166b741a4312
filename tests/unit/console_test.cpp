// The console's rules: the fit rule, the cursor column W+1, scrolling of the
// text region, the pending scroll of a start on the bottom row.
#include <gtest/gtest.h>

#include "fake_host.h"
#include "runtime/console.h"
#include "unit_support.h"

namespace versw_test {
namespace {

// Drives the console directly on a fake screen.
class Screen : public ::testing::Test {
  protected:
    FakeHost host;

    void SetUp() override {
        host.stdin_console = host.stdout_console = true;
        host.screen = true;
        host.width = 10;
        host.height = 5;
    }
    void start(int row, int column) {
        host.start_row = row;
        host.start_column = column;
        host.fill_screen('.');
        set_active();
        versw::console_start();
    }
    void print(const std::string& text) {
        versw::print_line(versw::Text{text.data(), static_cast<uint16_t>(text.size())});
    }
    void set_active();
    const versw::ConsoleState& state() { return versw::console_state(); }
};

}  // namespace

// Lets a test use the fake host without running the whole program.
void activate_for_test(FakeHost& host);

namespace {

void Screen::set_active() {
    activate_for_test(host);
}

TEST_F(Screen, AFullWidthLineIsNotFollowedByAnEmptyRow) {
    start(1, 1);
    print("0123456789");
    EXPECT_EQ(host.row(1), "0123456789");
    print("next");
    EXPECT_EQ(host.row(2), "next......");
    EXPECT_EQ(state().cursor_row, 3);
    EXPECT_EQ(state().cursor_column, 1);
}

TEST_F(Screen, FitRuleBreaksFirstOnlyAboveColumnOne) {
    start(1, 4);
    print("abcdefgh");  // 8 > 10 - 3: a line break first
    EXPECT_EQ(host.row(1), "..........");
    EXPECT_EQ(host.row(2), "abcdefgh..");
    start(1, 4);
    print("abcdefg");  // exactly fits the rest of the row
    EXPECT_EQ(host.row(1), "...abcdefg");
    start(1, 1);
    print("abcdefghijklm");  // at column 1 it wraps after column W
    EXPECT_EQ(host.row(1), "abcdefghij");
    EXPECT_EQ(host.row(2), "klm.......");
}

TEST_F(Screen, LineBreakOnTheLastTextRowScrollsAndKeepsTheBottomRow) {
    start(4, 1);
    host.grid[4] = "BOTTOMROW!";
    host.grid[0] = "first.....";
    print("four");
    EXPECT_EQ(host.row(1), "..........") << "row 1 scrolled away";
    EXPECT_EQ(host.row(3), "four......");
    EXPECT_EQ(host.row(4), "          ") << "a blank row came in";
    EXPECT_EQ(host.row(5), "BOTTOMROW!");
    EXPECT_EQ(state().cursor_row, 4);
}

TEST_F(Screen, StartOnTheBottomRowScrollsOnceBeforeTheFirstOutput) {
    start(5, 3);
    EXPECT_TRUE(state().scroll_pending);
    EXPECT_EQ(state().cursor_row, 4);
    EXPECT_FALSE(host.logged("scroll")) << "nothing happens before the first output";
    host.grid[4] = "BOTTOMROW!";
    print("abc");
    EXPECT_EQ(host.log_index("scroll"), host.log_index("hide cursor") - 1);
    EXPECT_EQ(host.row(4), "          ");
    EXPECT_EQ(host.row(3), "  abc     ") << "the text stood on row H-1 before the line break";
    EXPECT_EQ(host.row(5), "BOTTOMROW!");
}

// The screen grew: the next line follows the last one, the text region is the new one.
TEST_F(Screen, AfterAGrowthTheLinesGoOnBelowTheLastOne) {
    start(3, 1);
    print("one");
    host.change = versw::host::ScreenChange{12, 8, 0};
    print("two");
    EXPECT_EQ(state().height, 8);
    EXPECT_EQ(state().width, 12);
    EXPECT_EQ(host.row(3), "one.......  ");
    EXPECT_EQ(host.row(4), "two.......  ");
    versw::console_end();
    EXPECT_EQ(host.end_row, 5);
}

// A shrink that leaves the next line on the new bottom row: it waits for a scroll of the
// text region, and the bottom row stays as it is.
TEST_F(Screen, AfterAShrinkTheNextLineNeverTakesTheBottomRow) {
    host.height = 10;
    start(5, 1);
    print("one");
    print("two");  // rows 5 and 6; the next line would start on row 7
    host.change = versw::host::ScreenChange{10, 7, 0};
    EXPECT_EQ(versw::poll_key().length, 0);
    EXPECT_EQ(state().cursor_row, 6);
    EXPECT_TRUE(state().scroll_pending);
    print("three");
    EXPECT_EQ(host.row(3), "one.......");
    EXPECT_EQ(host.row(4), "two.......");
    EXPECT_EQ(host.row(5), "three     ");
    EXPECT_EQ(host.row(7), "..........");
    versw::console_end();
    EXPECT_EQ(host.end_row, 6);
}

// The text moved up with a shrink: the cursor moves with it.
TEST_F(Screen, AfterAShrinkTheCursorStaysWithTheText) {
    host.height = 10;
    start(5, 1);
    print("one");
    host.change = versw::host::ScreenChange{10, 5, -3};
    print("two");
    EXPECT_EQ(host.row(2), "one.......");
    EXPECT_EQ(host.row(3), "two.......");
    versw::console_end();
    EXPECT_EQ(host.end_row, 4);
}

TEST_F(Screen, CursorHiddenFromFirstOutputAndShownAtTheConsoleCursorAtTheEnd) {
    start(2, 1);
    EXPECT_FALSE(host.cursor_hidden);
    print("x");
    EXPECT_TRUE(host.cursor_hidden);
    versw::console_end();
    EXPECT_FALSE(host.cursor_hidden);
    EXPECT_EQ(host.end_row, 3);
    EXPECT_EQ(host.end_column, 1);
    versw::console_end();
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "screen end"), 1) << "once only";
}

TEST_F(Screen, ReportBytesMoveTheCursorLikeTheTerminal) {
    start(4, 1);
    host.grid[4] = "BOTTOMROW!";
    const std::string bytes = "\r\nab\r\n";
    versw::console_write_bytes(reinterpret_cast<const uint8_t*>(bytes.data()),
                               static_cast<uint16_t>(bytes.size()));
    EXPECT_EQ(host.row(3), "ab        ");
    EXPECT_EQ(state().cursor_row, 4);
    EXPECT_EQ(host.row(5), "BOTTOMROW!");
}

TEST(Streams, RedirectedOutputIsTheTextsWithCrLfAndNoWrapping) {
    FakeHost host;
    host.stdin_bytes = "x";
    host.file = counting_file(6);
    host.width = 10;  // ignored: redirected output is never wrapped
    EXPECT_EQ(run_program(host), 0);
    EXPECT_EQ(host.out, kPrompt + kNormalLine);
}

TEST(Streams, ConsoleThatCannotBeAddressedGetsPlainLines) {
    FakeHost host;
    host.stdin_console = host.stdout_console = true;
    host.keys = {versw::char_key('l')};
    host.file = counting_file(100);
    EXPECT_EQ(run_program(host), 0);
    EXPECT_EQ(host.out, kPrompt + kLowLine);
    EXPECT_FALSE(host.logged("hide cursor"));
    EXPECT_FALSE(host.logged("screen end")) << "nothing to undo";
}

TEST(Streams, ProgramAtTheScreenLeavesTheBottomRowAlone) {
    FakeHost host;
    host.stdin_console = host.stdout_console = true;
    host.screen = true;
    host.start_row = 25;
    host.fill_screen('.');
    host.grid[24] = std::string(80, 'B');
    host.keys = {versw::char_key('l')};
    host.file = counting_file(100);
    EXPECT_EQ(run_program(host), 0);
    EXPECT_EQ(host.row(25), std::string(80, 'B'));
    EXPECT_EQ(host.row(20).substr(0, 5), "Press");
    EXPECT_EQ(host.row(23).substr(0, kLow.size()), kLow);
    EXPECT_EQ(host.end_row, 24);
}

}  // namespace
}  // namespace versw_test
