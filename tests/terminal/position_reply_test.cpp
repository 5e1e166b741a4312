// The cursor position reply and the mode reports among the bytes that
// arrive after the questions.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "case_name.h"
#include "runtime/posix/input/questions.h"

namespace {

using versw::posix::Reply;
using versw::posix::ReplyScanner;

struct Scan {
    bool found = false;
    uint16_t row = 0;
    uint16_t column = 0;
    std::string passed_on;  // bytes handed on as typed ahead, in order
    std::string modes;      // "mode=state " for each mode report
};

void Collect(uint8_t byte, void* context) {
    static_cast<Scan*>(context)->passed_on += static_cast<char>(byte);
}

// Stops at the reply, as the reader does; whatever is held at the end is
// handed on.
Scan ScanBytes(const std::string& bytes) {
    Scan scan;
    ReplyScanner scanner(Collect, &scan);
    for (char byte : bytes) {
        const Reply reply = scanner.take(static_cast<uint8_t>(byte));
        if (reply == Reply::mode) {
            scan.modes +=
                std::to_string(scanner.mode()) + "=" + std::to_string(scanner.mode_state()) + " ";
        }
        if (reply == Reply::position) {
            scan.found = true;
            scan.row = scanner.row();
            scan.column = scanner.column();
            break;
        }
    }
    scanner.release();
    return scan;
}

struct ScanCase {
    const char* name;
    std::string bytes;
    bool found;
    uint16_t row;
    uint16_t column;
    std::string passed_on;
    std::string modes = "";
};

// The case's name stands for it in test names and messages.
void PrintTo(const ScanCase& c, std::ostream* os) {
    *os << c.name;
}

// A device control string of 300 bytes and more, with its terminator.
const std::string kLongString = "\x1bP" + std::string(150, 'x') + std::string(150, 'y') + "\x1b\\";

const ScanCase kCases[] = {
    {"ReplyAlone", "\x1b[12;40R", true, 12, 40, ""},
    {"KeysBefore", "ab\x1b[3;4R", true, 3, 4, "ab"},
    {"EscapeSequenceBefore", "\x1b[A\x1b[25;1R", true, 25, 1, "\x1b[A"},
    {"LoneEscapeBefore", "\x1b\x1b[2;9R", true, 2, 9, "\x1b"},
    {"BytesAfterStayUnread", "\x1b[5;6Rxyz", true, 5, 6, ""},
    {"LargeTerminal", "\x1b[300;1000R", true, 300, 1000, ""},
    {"RowMissing", "\x1b[;5R", false, 0, 0, "\x1b[;5R"},
    {"ColumnMissing", "\x1b[5;R", false, 0, 0, "\x1b[5;R"},
    {"OneNumberOnly", "\x1b[12R", false, 0, 0, "\x1b[12R"},
    {"ModifiedF3IsNoReplyWithoutBoth", "\x1b[1;2", false, 0, 0, "\x1b[1;2"},
    {"NumberTooLong", "\x1b[123456;1R", false, 0, 0, "\x1b[123456;1R"},
    {"ModeReportsBefore", "\x1b[?1036;2$y\x1b[?1039;0$y\x1b[3;4R", true, 3, 4, "",
     "1036=2 1039=0 "},
    {"KeysAmongModeReports", "a\x1b[?1036;1$yb\x1b[1;1R", true, 1, 1, "ab", "1036=1 "},
    {"ModeReportWithoutState", "\x1b[?1036;$y\x1b[1;1R", true, 1, 1, "\x1b[?1036;$y"},
    {"ModeReportWithoutDollar", "\x1b[?1036;2y", false, 0, 0, "\x1b[?1036;2y"},
    {"PositionWithMarkerIsNone", "\x1b[?5;6R", false, 0, 0, "\x1b[?5;6R"},
    // A control string longer than the bytes kept goes on whole and in order.
    {"LongControlStringBefore", kLongString + "a\x1b[3;4R", true, 3, 4, kLongString + "a"},
};

class PositionReplyTest : public testing::TestWithParam<ScanCase> {};

TEST_P(PositionReplyTest, FindsTheReplyAndHandsOnEverythingElse) {
    const ScanCase& c = GetParam();
    const Scan scan = ScanBytes(c.bytes);
    EXPECT_EQ(scan.found, c.found);
    EXPECT_EQ(scan.row, c.row);
    EXPECT_EQ(scan.column, c.column);
    EXPECT_EQ(scan.passed_on, c.passed_on);
    EXPECT_EQ(scan.modes, c.modes);
}

// The reader asks for fewest_to_position() bytes a read: a read never
// reaches past the end of the report, whatever came before it, and a report
// that arrives whole takes a few reads, not one a byte.
void ReadInFewestBytes(const ScanCase& c) {
    const std::string after = "typed after";
    const std::string bytes = c.bytes + after;
    Scan scan;
    ReplyScanner scanner(Collect, &scan);
    size_t at = 0;
    size_t reads = 0;
    while (!scan.found && at < bytes.size()) {
        const size_t wanted = scanner.fewest_to_position();
        ASSERT_GT(wanted, 0u);
        const size_t chunk_end = std::min(bytes.size(), at + wanted);
        ++reads;
        for (; at < chunk_end; ++at) {
            if (scanner.take(static_cast<uint8_t>(bytes[at])) != Reply::position) continue;
            scan.found = true;
            EXPECT_EQ(at + 1, chunk_end) << "a read took bytes after the report";
            ++at;
            break;
        }
    }
    EXPECT_TRUE(scan.found);
    EXPECT_EQ(scanner.row(), c.row);
    EXPECT_EQ(scanner.column(), c.column);
    EXPECT_EQ(bytes.substr(at), c.bytes.substr(c.bytes.rfind('R') + 1) + after);
    EXPECT_LT(reads, at) << "one read a byte";
}

TEST(PositionReplyReads, ReadsOfTheFewestBytesNeverTakeABytePastTheReport) {
    for (const ScanCase& c : kCases) {
        if (!c.found) continue;
        SCOPED_TRACE(c.name);
        ReadInFewestBytes(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Bytes, PositionReplyTest, testing::ValuesIn(kCases), CaseName());

}  // namespace
