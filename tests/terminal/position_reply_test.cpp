// The cursor position reply among the bytes that arrive after the query.
#include <gtest/gtest.h>

#include <string>

#include "runtime/posix/position_reply.h"

namespace {

using versw::posix::PositionReplyScanner;

struct Scan {
    bool found = false;
    uint16_t row = 0;
    uint16_t column = 0;
    std::string passed_on;  // bytes handed on as typed ahead, in order
};

void Collect(uint8_t byte, void* context) {
    static_cast<Scan*>(context)->passed_on += static_cast<char>(byte);
}

// Stops at the reply, as the reader does; whatever is held at the end is
// handed on.
Scan ScanBytes(const std::string& bytes) {
    Scan scan;
    PositionReplyScanner scanner(Collect, &scan);
    for (char byte : bytes) {
        if (scanner.take(static_cast<uint8_t>(byte))) {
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
};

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
};

class PositionReplyTest : public testing::TestWithParam<ScanCase> {};

TEST_P(PositionReplyTest, FindsTheReplyAndHandsOnEverythingElse) {
    const ScanCase& c = GetParam();
    const Scan scan = ScanBytes(c.bytes);
    EXPECT_EQ(scan.found, c.found);
    EXPECT_EQ(scan.row, c.row);
    EXPECT_EQ(scan.column, c.column);
    EXPECT_EQ(scan.passed_on, c.passed_on);
}

INSTANTIATE_TEST_SUITE_P(Bytes, PositionReplyTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<ScanCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
