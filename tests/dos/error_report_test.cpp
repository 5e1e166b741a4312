// Errors of VERSW in DOSBox: the report byte for byte apart from the digits
// of the address, its exit status, and the start-up failure form.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "case_name.h"
#include "dosbox_session.h"
#include "memory_hole.h"
#include "screen_dump.h"

namespace {

// The offset that a failure reported from the main routine's call of the
// function whose name holds `callee` shows: the address right after that
// call, from the disassembly of the linked program. Empty when there is
// no such call.
std::string CallSite(const std::string& callee) {
    const std::string command = std::string(VERSW_OBJDUMP) +
                                " -d -M i8086 --disassemble=_ZN5versw12main_routineEv " +
                                VERSW_DOS_ELF + " 2> /dev/null";
    std::FILE* listing = popen(command.c_str(), "r");
    if (listing == nullptr) return "";
    static const std::regex call(
        "^\\s*([0-9a-f]+):\\t((?:[0-9a-f]{2} )+)\\s*\\tcall\\w*\\s+[0-9a-f]+ <([^>]+)>.*\\n?$");
    std::string found;
    char line[512];
    std::smatch m;
    while (std::fgets(line, sizeof line, listing) != nullptr) {
        const std::string text(line);
        if (!std::regex_match(text, m, call) || m[3].str().find(callee) == std::string::npos)
            continue;
        const unsigned after =
            static_cast<unsigned>(std::stoul(m[1], nullptr, 16) + m[2].str().size() / 3);
        char digits[8];
        std::snprintf(digits, sizeof digits, "%04X", after);
        found = digits;
    }
    pclose(listing);
    return found;
}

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
    EXPECT_EQ(open_offset, CallSite("binary_open"));
    EXPECT_EQ(write_offset, CallSite("positioned_write"));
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
// another program holds the file: DOSBox has no SHARE, so DOSTEST J makes
// DOS's open fail that way for VERSW, either with 32 itself or with access
// denied and 32 as the extended error. Both are 70, Permission denied, and
// the file is left as it was.
struct SharingCase {
    const char* name;
    const char* failure;  // DOSTEST J's values before the program
    const char* version;  // for DOSBox's VER SET, empty: DOSBox's own
};

void PrintTo(const SharingCase& c, std::ostream* out) {
    *out << c.name;
}

class SharingViolation : public DosboxTestWithCases<SharingCase> {};

TEST_P(SharingViolation, ReportsPermissionDenied) {
    DosboxSession dos;
    dos.put("KEY", "l");
    dos.put("MAPHEAD.VRX", Pattern(100));
    std::vector<std::string> lines;
    if (*GetParam().version != '\0') lines.push_back(std::string("ver set ") + GetParam().version);
    lines.push_back(std::string("DOSTEST J ") + GetParam().failure + " C:\\VERSW.COM < KEY > OUT");
    for (const std::string& line : DosboxSession::record_errorlevel(70)) lines.push_back(line);
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << log;
    std::string base, offset;
    EXPECT_TRUE(EndsWithReport(dos.get("OUT"), kPrompt, "Permission denied", &base, &offset));
    EXPECT_TRUE(dos.errorlevel_was(70));
    EXPECT_EQ(Hex(dos.get("MAPHEAD.VRX").value_or("")), Hex(Pattern(100)));
}

const SharingCase kSharingCases[] = {
    {"ErrorCode32", "20 0 FF 0 0 0 FF", ""},
    {"AccessDeniedExtended32", "5 20 FF 0 0 0 FF", ""},
    // DOS 3.0 has the extended error already.
    {"AccessDeniedExtended32OnDos3", "5 20 FF 0 0 0 FF", "3 0"},
};

INSTANTIATE_TEST_SUITE_P(Dos, SharingViolation, testing::ValuesIn(kSharingCases), CaseName());

}  // namespace

namespace {

// Every error number that the DOS host gives for a failed open, with its
// report line exactly: DOSTEST J makes DOS's calls fail for VERSW with an
// error code (and the extended error after it), or first calls VERSW's
// critical-error handler with a device error code, as DOS does for a
// failing drive. The address is the segment DOS loaded VERSW at (its
// program segment prefix, which J notes) and the offset right after the
// main routine's call of the open. A resident DOSTEST T halfway makes the
// later cases load higher.
struct ReportCase {
    const char* dir;
    const char* failure;  // DOSTEST J's values before the program
    const char* text;     // of the error number
    int error_number;
    const char* call = "binary_open";  // the main routine's call that failed
};

void PrintTo(const ReportCase& c, std::ostream* out) {
    *out << c.dir;
}

const ReportCase kReportCases[] = {
    {"NOPATH", "3 0 FF 0 0 0 FF", "Path not found", 76},
    {"DENIED", "5 5 FF 0 0 0 FF", "Path/File access error", 75},
    {"LOCKED", "5 21 FF 0 0 0 FF", "Permission denied", 70},
    {"LOCK", "21 0 FF 0 0 0 FF", "Permission denied", 70},
    {"NODRIVE", "F 0 FF 0 0 0 FF", "Device unavailable", 68},
    {"WPROT", "13 0 FF 0 0 0 FF", "Permission denied", 70},
    {"NREADY", "15 0 FF 0 0 0 FF", "Disk not ready", 71},
    {"WFAULT", "1D 0 FF 0 0 0 FF", "Device fault", 25},
    {"NOHANDLE", "4 0 FF 0 0 0 FF", "Path/File access error", 75},
    {"GONE", "2 0 FF 0 0 0 FF", "File not found", 53},
    {"DIRFULL", "2 52 FF 5 0 0 FF", "Too many files", 67},
    {"CREPATH", "2 0 FF 3 0 0 FF", "Path not found", 76},
    {"DEVWPROT", "1 53 0 0 0 0 FF", "Permission denied", 70},
    {"DEVUNIT", "1 53 1 0 0 0 FF", "Device unavailable", 68},
    {"DEVREADY", "1 53 2 0 0 0 FF", "Disk not ready", 71},
    {"DEVCMD", "1 53 3 0 0 0 FF", "Device I/O error", 57},
    {"DEVMEDIA", "1 53 7 0 0 0 FF", "Disk-media error", 72},
    {"DEVWRITE", "1 53 A 0 0 0 FF", "Device fault", 25},
    {"DEVGEN", "1 53 C 0 0 0 FF", "Device I/O error", 57},
    {"DEVSHARE", "1 53 D 0 0 0 FF", "Permission denied", 70},
    // A sharing violation as MS-DOS reports it through the handler: general
    // failure, and the extended error 32.
    {"SHARING", "1 20 C 0 0 0 FF", "Permission denied", 70},
    // The file appeared between the failed open and the create, which
    // then refuses it (error 80); opening it again fails once more.
    {"APPEARED", "2 0 FF 50 0 0 FF", "File not found", 53},
    {"READFAIL", "0 0 FF 0 5 0 FF", "Device I/O error", 57, "poll_key"},
};
constexpr size_t kLoadedHigher = 10;  // the cases from this one on

class ReportLine : public DosboxTestWithCases<ReportCase> {
  public:
    static void SetUpTestSuite() {
        if (!DosboxSession::available()) return;
        session_ = new DosboxSession;
        std::vector<std::string> lines;
        for (size_t i = 0; i < std::size(kReportCases); ++i) {
            const ReportCase& c = kReportCases[i];
            if (i == kLoadedHigher) lines.push_back("DOSTEST T 0 0");
            session_->make_directory(c.dir);
            session_->put(std::string(c.dir) + "/KEY", "l");
            lines.push_back(std::string("cd \\") + c.dir);
            lines.push_back(std::string("C:\\DOSTEST J ") + c.failure +
                            " C:\\VERSW.COM < KEY > OUT");
            lines.push_back("if errorlevel " + std::to_string(c.error_number) +
                            " copy C:\\MARK GE > NUL");
            lines.push_back("if errorlevel " + std::to_string(c.error_number + 1) +
                            " copy C:\\MARK GT > NUL");
            lines.push_back("cd \\");
        }
        ended_ = session_->run(lines, &log_);
    }
    static void TearDownTestSuite() {
        delete session_;
        session_ = nullptr;
    }
    // What J noted: the program's segment, and the critical-error
    // handler's answer.
    static std::pair<std::string, std::string> noted(const ReportCase& c) {
        const std::string text = session_->get(std::string(c.dir) + "/PSP.DAT").value_or("");
        std::smatch m;
        if (!std::regex_match(text, m, std::regex("psp=([0-9A-F]{4}) answer=([0-9A-F]{4})\r\n"))) {
            return {"", ""};
        }
        return {m[1].str(), m[2].str()};
    }
    static std::string psp(const ReportCase& c) { return noted(c).first; }
    static inline DosboxSession* session_ = nullptr;
    static inline bool ended_ = false;
    static inline std::string log_;
};

TEST_P(ReportLine, NamesTheErrorTheLoadSegmentAndTheCallSite) {
    const ReportCase& c = GetParam();
    ASSERT_TRUE(ended_) << log_;
    const std::string dir = std::string(c.dir) + "/";
    const std::string segment = psp(c);
    ASSERT_FALSE(segment.empty()) << session_->get(dir + "PSP.DAT").value_or("(no PSP.DAT)");
    const std::string offset = CallSite(c.call);
    ASSERT_FALSE(offset.empty()) << "no call of " << c.call << " in the main routine";
    EXPECT_EQ(session_->get(dir + "OUT").value_or("(no output)"),
              kPrompt + "\r\n" + c.text + " in module VERSW    at address " + segment + ":" +
                  offset + "\r\n");
    EXPECT_TRUE(session_->get(dir + "GE").has_value() && !session_->get(dir + "GT").has_value())
        << "ERRORLEVEL is not " << c.error_number;
    // DOS 3.1 and later let the handler answer "fail".
    const bool device = std::string(c.failure).find(" FF ") == std::string::npos;
    EXPECT_EQ(noted(c).second, device ? "0003" : "00FF");
}

TEST_F(ReportLine, LoadedElsewhereTheSegmentFollows) {
    ASSERT_TRUE(ended_) << log_;
    std::set<std::string> low, high;
    for (size_t i = 0; i < std::size(kReportCases); ++i) {
        (i < kLoadedHigher ? low : high).insert(psp(kReportCases[i]));
    }
    ASSERT_EQ(low.size(), 1u);
    ASSERT_EQ(high.size(), 1u);
    EXPECT_LT(*low.begin(), *high.begin());
}

INSTANTIATE_TEST_SUITE_P(Dos, ReportLine, testing::ValuesIn(kReportCases),
                         [](const testing::TestParamInfo<ReportCase>& param_info) {
                             return std::string(param_info.param.dir);
                         });

}  // namespace

namespace {

// The critical-error handler's answer: "fail" where DOS allows it (3.1 and
// later), else "ignore"; VERSW reports the device failure either way.
struct AnswerCase {
    const char* name;
    const char* version;  // for DOSBox's VER SET
    const char* answer;   // AL, as J notes it
};

void PrintTo(const AnswerCase& c, std::ostream* out) {
    *out << c.name;
}

class CriticalErrorAnswer : public DosboxTestWithCases<AnswerCase> {};

TEST_P(CriticalErrorAnswer, FailsWhereDosAllowsItElseIgnores) {
    const AnswerCase& c = GetParam();
    DosboxSession dos;
    dos.put("KEY", "l");
    std::vector<std::string> lines = {std::string("ver set ") + c.version,
                                      "DOSTEST J 1 53 2 0 0 0 FF C:\\VERSW.COM < KEY > OUT"};
    for (const std::string& line : DosboxSession::record_errorlevel(71)) lines.push_back(line);
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << log;
    std::string base, offset;
    EXPECT_TRUE(EndsWithReport(dos.get("OUT"), kPrompt, "Disk not ready", &base, &offset));
    EXPECT_TRUE(dos.errorlevel_was(71));
    const std::string noted = dos.get("PSP.DAT").value_or("");
    EXPECT_EQ(noted.substr(noted.find("answer=")), std::string("answer=") + c.answer + "\r\n");
}

const AnswerCase kAnswerCases[] = {
    {"Dos3_0", "3 0", "0000"},
    {"Dos3_10", "3 10", "0003"},
};

INSTANTIATE_TEST_SUITE_P(Dos, CriticalErrorAnswer, testing::ValuesIn(kAnswerCases),
                         [](const testing::TestParamInfo<AnswerCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace

namespace {

// A device failure at a write: at the map header file's write it is
// reported once, for that call (the close after it works); at a write of
// the prompt to standard output it is lost with the bytes, and the patch
// goes on.
struct WriteCase {
    const char* name;
    const char* failure;  // DOSTEST J's values before the program
    bool reported;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.name;
}

class DeviceFailureAtAWrite : public DosboxTestWithCases<WriteCase> {};

TEST_P(DeviceFailureAtAWrite, IsReportedOnceOrLostWithTheOutput) {
    const WriteCase& c = GetParam();
    DosboxSession dos;
    dos.put("KEY", "l");
    dos.put("MAPHEAD.VRX", Pattern(100));
    std::vector<std::string> lines = {std::string("DOSTEST J ") + c.failure +
                                      " C:\\VERSW.COM < KEY > OUT"};
    const int errorlevel = c.reported ? 71 : 0;
    for (const std::string& line : DosboxSession::record_errorlevel(errorlevel)) {
        lines.push_back(line);
    }
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << log;
    EXPECT_TRUE(dos.errorlevel_was(errorlevel));
    if (c.reported) {
        std::string base, offset;
        EXPECT_TRUE(
            EndsWithReport(dos.get("OUT"), kPrompt + kLowLine, "Disk not ready", &base, &offset));
        EXPECT_EQ(offset, CallSite("positioned_write"));
        EXPECT_EQ(Hex(dos.get("MAPHEAD.VRX").value_or("")), Hex(Pattern(100)));
    } else {
        EXPECT_EQ(dos.get("OUT"), "");
        EXPECT_EQ(Hex(dos.get("MAPHEAD.VRX").value_or("")),
                  Hex(WithEntry(Pattern(100), Pattern(100).substr(70, 4))));
    }
}

const WriteCase kWriteCases[] = {
    {"MapHeaderFile", "0 53 2 0 0 5 FF", true},
    {"StandardOutput", "0 53 2 0 0 1 FF", false},
};

INSTANTIATE_TEST_SUITE_P(Dos, DeviceFailureAtAWrite, testing::ValuesIn(kWriteCases),
                         [](const testing::TestParamInfo<WriteCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace

namespace {

// Where reading and writing is denied but writing alone is not (as a
// network server may grant it), the write-only open that follows patches
// the normal version's entry.
TEST_F(DosErrors, OpenFallsBackToWriteOnly) {
    DosboxSession dos;
    dos.put("KEY", "x");
    dos.put("MAPHEAD.VRX", Pattern(100));
    std::vector<std::string> lines = {"DOSTEST J 5 5 FF 0 0 0 2 C:\\VERSW.COM < KEY > OUT"};
    for (const std::string& line : DosboxSession::record_errorlevel(0)) lines.push_back(line);
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << log;
    EXPECT_EQ(dos.get("OUT"), kPrompt + kNormalLine);
    EXPECT_TRUE(dos.errorlevel_was(0));
    EXPECT_EQ(Hex(dos.get("MAPHEAD.VRX").value_or("")),
              Hex(WithEntry(Pattern(100), std::string("\x08\0\0\0", 4))));
}

}  // namespace
