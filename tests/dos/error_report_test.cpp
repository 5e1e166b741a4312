// Errors of VERSW in DOSBox: the report byte for byte apart from the digits
// of the address, its exit status, and the start-up failure form.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "case_name.h"
#include "dosbox_session.h"
#include "memory_hole.h"
#include "screen_dump.h"

namespace {

// "<CR LF><text> in module VERSW    at address XXXX:XXXX<CR LF>" at the end of
// `out`, after exactly `before`; the two address groups go to base, offset.
testing::AssertionResult EndsWithReport(const std::optional<std::string>& out,
                                        const std::string& before, const std::string& message,
                                        std::string* base, std::string* offset) {
    if (!out) return testing::AssertionFailure() << "no output file";
    if (out->compare(0, before.size(), before) != 0) {
        return testing::AssertionFailure() << "output does not begin as expected: " << *out;
    }
    const std::regex report("\r\n" + message +
                            " in module VERSW    at address ([0-9A-F]{4}):([0-9A-F]{4})\r\n");
    std::smatch match;
    const std::string rest = out->substr(before.size());
    if (!std::regex_match(rest, match, report)) {
        return testing::AssertionFailure()
               << "not the report of \"" << message << "\": " << Hex(rest);
    }
    *base = match[1];
    *offset = match[2];
    return testing::AssertionSuccess();
}

class DosErrors : public DosboxTest {};

// A directory in the file's place: no access mode opens it, and creating
// it fails too.
TEST_F(DosErrors, OpenFailureReportsAfterThePromptWithItsErrorNumber) {
    DosboxSession dos;
    dos.put("KEY", "l");
    dos.make_directory("MAPHEAD.VRX");
    std::vector<std::string> lines = {"VERSW < KEY > OUT"};
    for (const std::string& line : DosboxSession::record_errorlevel(75)) lines.push_back(line);
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << log;
    std::string base, offset;
    EXPECT_TRUE(EndsWithReport(dos.get("OUT"), kPrompt, "Path/File access error", &base, &offset));
    EXPECT_TRUE(dos.errorlevel_was(75));
}

// A read-only drive: the open falls back to read only, the read works, the
// write fails; the report names another call site in the same segment.
TEST_F(DosErrors, WriteFailureOnAReadOnlyDriveComesAfterTheResultLine) {
    DosboxSession dos;
    dos.put("KEY", "l");
    dos.put("KEY2", "x");
    dos.make_directory("MAPHEAD.VRX");
    dos.put_on_cdrom("MAPHEAD.VRX", Pattern(100));
    std::vector<std::string> lines = {"VERSW < KEY > OUT", "d:", "C:\\VERSW < C:\\KEY2 > C:\\OUT2"};
    for (const std::string& line : DosboxSession::record_errorlevel(75)) lines.push_back(line);
    lines.push_back("c:");
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << log;
    std::string open_base, open_offset, write_base, write_offset;
    ASSERT_TRUE(EndsWithReport(dos.get("OUT"), kPrompt, "Path/File access error", &open_base,
                               &open_offset));
    ASSERT_TRUE(EndsWithReport(dos.get("OUT2"), kPrompt + kNormalLine, "Path/File access error",
                               &write_base, &write_offset));
    EXPECT_EQ(open_base, write_base);
    EXPECT_NE(open_offset, write_offset);
    EXPECT_EQ(dos.get_from_cdrom("MAPHEAD.VRX"), Pattern(100));
    EXPECT_TRUE(dos.errorlevel_was(75));
}

// The report at the screen when only standard input is redirected: no
// return prompt, so no key is awaited.
TEST_F(DosErrors, ReportOnTheScreenWithRedirectedInputAwaitsNoKey) {
    DosboxSession dos;
    dos.put("KEY", "l");
    dos.make_directory("MAPHEAD.VRX");
    std::vector<std::string> lines = {"cls", "VERSW < KEY"};
    for (const std::string& line : DosboxSession::record_errorlevel(75)) lines.push_back(line);
    lines.push_back("DOSTEST D");
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << "VERSW did not end: " << log;
    Dump dump;
    ASSERT_TRUE(parse_dump(dos.get("SCREEN.DAT").value_or(""), &dump));
    const std::vector<std::string> rows = screen_rows(dump, 80);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0], kPromptLines[0]);
    EXPECT_EQ(rows[1], kPromptLines[1]);
    EXPECT_EQ(rows[2], kPromptLines[2]);
    EXPECT_EQ(rows[3], "");
    EXPECT_TRUE(is_report_row(rows[4], "Path/File access error")) << rows[4];
    for (size_t r = 5; r < 25; ++r) EXPECT_EQ(rows[r], "") << "row " << r + 1;
    EXPECT_EQ(dump.cursor_row, 5);
    EXPECT_EQ(dump.cursor_column, 0);
    EXPECT_TRUE(dos.errorlevel_was(75));
}

struct VersionCase {
    const char* name;
    const char* version;  // for DOSBox's VER SET
    bool refused;
    bool has_exit_status;  // DOS 1 ends programs without one
};

void PrintTo(const VersionCase& c, std::ostream* out) {
    *out << c.name;
}

class DosVersion : public DosboxTestWithCases<VersionCase> {};

TEST_P(DosVersion, BelowTwoTenIsRefusedInTheStartUpFailureForm) {
    const VersionCase& c = GetParam();
    DosboxSession dos;
    dos.put("KEY", "x");
    std::vector<std::string> lines = {std::string("ver set ") + c.version, "VERSW < KEY > OUT"};
    for (const std::string& line : DosboxSession::record_errorlevel(c.refused ? 1 : 0)) {
        lines.push_back(line);
    }
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << log;
    if (c.refused) {
        EXPECT_EQ(dos.get("OUT"), "\r\nRequires DOS 2.10 or later\r\n");
        EXPECT_FALSE(dos.get("MAPHEAD.VRX").has_value());
        if (c.has_exit_status) {
            EXPECT_TRUE(dos.errorlevel_was(1));
        }
    } else {
        EXPECT_EQ(dos.get("OUT"), kPrompt + kNormalLine);
        EXPECT_TRUE(dos.get("MAPHEAD.VRX").has_value());
        EXPECT_TRUE(dos.errorlevel_was(0));
    }
}

const VersionCase kVersions[] = {
    {"Dos1", "1 0", true, false},
    {"Dos2", "2 0", true, true},
    {"Dos2_10", "2 10", false, true},
    {"Dos3_0", "3 0", false, true},
};

INSTANTIATE_TEST_SUITE_P(Dos, DosVersion, testing::ValuesIn(kVersions), CaseName());

// Little memory for VERSW: DOSTEST M holds the rest. The packed file's
// header gives what unpacking needs; just below that the unpacking code
// refuses; halfway between that and the block the program keeps (its link
// map's figure, which moves as the program grows), the start sequence does,
// as the program's data and stack do not fit; with 64 KiB it runs. All three
// as the user sees them.
struct MemoryCase {
    const char* name;
    int paragraphs_beyond_unpacking;  // relative to what unpacking needs
    bool refused;
};
// In place of paragraphs_beyond_unpacking: halfway to the kept block.
constexpr int kHalfwayToKept = 0x7FFF;

void PrintTo(const MemoryCase& c, std::ostream* out) {
    *out << c.name;
}

class LittleMemory : public DosboxTestWithCases<MemoryCase> {};

int unpacking_paragraphs(const std::string& program) {
    const auto word = [&](size_t at) {
        return static_cast<unsigned char>(program[at]) | static_cast<unsigned char>(program[at + 1])
                                                             << 8;
    };
    const int unpacked = word(2);
    const int file = word(4);
    return (0x100 + unpacked + file + 0x10F + 15) / 16;
}

std::string hex_word(int value) {
    static const char digits[] = "0123456789ABCDEF";
    std::string text;
    for (int shift = 12; shift >= 0; shift -= 4) text += digits[(value >> shift) & 15];
    return text;
}

TEST_P(LittleMemory, EndsWithOutOfMemoryWhenTheProgramDoesNotFit) {
    const MemoryCase& c = GetParam();
    DosboxSession dos;
    dos.put("KEY", "x");
    const int needed = unpacking_paragraphs(dos.get("VERSW.COM").value_or(std::string(6, '\0')));
    int beyond = c.paragraphs_beyond_unpacking;
    if (beyond == kHalfwayToKept) {
        const int kept = static_cast<int>(KeptParagraphs());
        ASSERT_GT(kept, needed + 1) << "no block lets VERSW.COM unpack and then find too little "
                                       "room: unpacking needs "
                                    << needed << " paragraphs, the program keeps " << kept;
        beyond = (kept - needed) / 2;
    }
    const int leave = c.refused ? needed + beyond : 0x1000;
    std::vector<std::string> lines = {"DOSTEST M " + hex_word(leave), "VERSW < KEY > OUT"};
    for (const std::string& line : DosboxSession::record_errorlevel(c.refused ? 1 : 0)) {
        lines.push_back(line);
    }
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << log;
    if (c.refused) {
        EXPECT_EQ(dos.get("OUT"), "\r\nOut of memory\r\n");
        EXPECT_FALSE(dos.get("MAPHEAD.VRX").has_value());
        EXPECT_TRUE(dos.errorlevel_was(1));
    } else {
        EXPECT_EQ(dos.get("OUT"), kPrompt + kNormalLine);
        EXPECT_TRUE(dos.errorlevel_was(0));
    }
}

const MemoryCase kMemoryCases[] = {
    {"TooLittleToUnpack", -0x10, true},
    {"TooLittleForDataAndStack", kHalfwayToKept, true},
    {"WholeSegment", 0, false},
};

INSTANTIATE_TEST_SUITE_P(Dos, LittleMemory, testing::ValuesIn(kMemoryCases), CaseName());

}  // namespace

namespace {

// A sharing violation (DOS error 32) at the open, as SHARE gives it when
// another program holds the file: DOSBox has no SHARE, so DOSTEST I makes
// DOS's open fail that way for VERSW, either with 32 itself or with access
// denied and 32 as the extended error. Both are 70, Permission denied, and
// the file is left as it was.
struct SharingCase {
    const char* name;
    const char* fault;  // DOSTEST I's fault letter
};

void PrintTo(const SharingCase& c, std::ostream* out) {
    *out << c.name;
}

class SharingViolation : public DosboxTestWithCases<SharingCase> {};

TEST_P(SharingViolation, ReportsPermissionDenied) {
    DosboxSession dos;
    dos.put("KEY", "l");
    dos.put("MAPHEAD.VRX", Pattern(100));
    std::vector<std::string> lines = {std::string("DOSTEST I ") + GetParam().fault +
                                      " C:\\VERSW.COM < KEY > OUT"};
    for (const std::string& line : DosboxSession::record_errorlevel(70)) lines.push_back(line);
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << log;
    std::string base, offset;
    EXPECT_TRUE(EndsWithReport(dos.get("OUT"), kPrompt, "Permission denied", &base, &offset));
    EXPECT_TRUE(dos.errorlevel_was(70));
    EXPECT_EQ(Hex(dos.get("MAPHEAD.VRX").value_or("")), Hex(Pattern(100)));
}

const SharingCase kSharingCases[] = {
    {"ErrorCode32", "S"},
    {"AccessDeniedExtended32", "A"},
};

INSTANTIATE_TEST_SUITE_P(Dos, SharingViolation, testing::ValuesIn(kSharingCases), CaseName());

}  // namespace
