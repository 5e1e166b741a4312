// VERSW in DOSBox with both standard streams redirected: the output and the
// map header file byte for byte, and the exit status.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "case_name.h"
#include "dosbox_session.h"

namespace {

struct RedirectedCase {
    const char* name;
    std::string input;                  // bytes of KEY
    std::optional<size_t> file_length;  // MAPHEAD.VRX as Pattern(length), or missing
    bool low_memory;
};

void PrintTo(const RedirectedCase& c, std::ostream* out) {
    *out << c.name;
}

// What the file holds afterwards.
std::string expected_file(const RedirectedCase& c) {
    const std::string before = c.file_length ? Pattern(*c.file_length) : std::string();
    if (!c.low_memory) return WithEntry(before, std::string("\x08\0\0\0", 4));
    std::string entry(4, '\0');
    for (size_t i = 0; i < 4; ++i) {
        if (70 + i < before.size()) entry[i] = before[70 + i];
    }
    return WithEntry(before, entry);
}

class RedirectedRun : public DosboxTestWithCases<RedirectedCase> {};

TEST_P(RedirectedRun, WritesTheLinesAndPatchesTheFile) {
    const RedirectedCase& c = GetParam();
    DosboxSession dos;
    dos.put("KEY", c.input);
    if (c.file_length) dos.put("MAPHEAD.VRX", Pattern(*c.file_length));
    std::vector<std::string> lines = {"VERSW < KEY > OUT"};
    for (const std::string& line : DosboxSession::record_errorlevel(0)) lines.push_back(line);
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << log;

    EXPECT_EQ(dos.get("OUT"), kPrompt + (c.low_memory ? kLowLine : kNormalLine));
    const std::optional<std::string> file = dos.get("MAPHEAD.VRX");
    ASSERT_TRUE(file.has_value());
    EXPECT_EQ(Hex(*file), Hex(expected_file(c)));
    EXPECT_TRUE(dos.errorlevel_was(0));
}

const RedirectedCase kCases[] = {
    {"LowerL_100", "l", 100, true},
    {"UpperL_100", "L", 100, true},
    {"LowerL_72", "l", 72, true},
    {"UpperL_1", "L", 1, true},
    {"LowerL_Missing", "l", std::nullopt, true},
    {"OnlyFirstByteCounts", "l\r\nx", 100, true},
    {"OtherLetter_100", "x", 100, false},
    {"CarriageReturn_1", "\r", 1, false},
    {"ZeroByte_72", std::string(1, '\0'), 72, false},
    {"OtherLetter_Missing", "m", std::nullopt, false},
};

INSTANTIATE_TEST_SUITE_P(Dos, RedirectedRun, testing::ValuesIn(kCases), CaseName());

class RedirectedEdge : public DosboxTest {};

TEST_F(RedirectedEdge, EmptyInputEndsAfterThePromptWithoutTouchingTheFile) {
    DosboxSession dos;
    dos.put("KEY", "");
    std::vector<std::string> lines = {"VERSW < KEY > OUT"};
    for (const std::string& line : DosboxSession::record_errorlevel(0)) lines.push_back(line);
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << log;
    EXPECT_EQ(dos.get("OUT"), kPrompt);
    EXPECT_FALSE(dos.get("MAPHEAD.VRX").has_value());
    EXPECT_TRUE(dos.errorlevel_was(0));
}

TEST_F(RedirectedEdge, CreatesTheMissingFileUnderTheUpperCasedName) {
    DosboxSession dos;
    dos.put("KEY", "n");
    std::string log;
    ASSERT_TRUE(dos.run({"VERSW < KEY > OUT"}, &log)) << log;
    const std::vector<std::string> names = dos.names();
    EXPECT_NE(std::find(names.begin(), names.end(), "MAPHEAD.VRX"), names.end());
    EXPECT_EQ(std::find(names.begin(), names.end(), "maphead.vrx"), names.end());
}

// Started with handle 0 or 1 closed (by the helper, which then runs VERSW): no file VERSW
// opens may take the closed handle, so no line ever lands in the map header file.
struct ClosedHandleCase {
    const char* name;
    int handle;
    std::optional<size_t> file_length;  // MAPHEAD.VRX as Pattern(length), or missing
    std::string after;                  // MAPHEAD.VRX afterwards
    int errorlevel;
};

void PrintTo(const ClosedHandleCase& c, std::ostream* out) {
    *out << c.name;
}

class ClosedHandle : public DosboxTestWithCases<ClosedHandleCase> {};

TEST_P(ClosedHandle, IsTakenUpBeforeTheFileIsOpened) {
    const ClosedHandleCase& c = GetParam();
    DosboxSession dos;
    dos.put("KEY", "n");
    if (c.file_length) dos.put("MAPHEAD.VRX", Pattern(*c.file_length));
    std::vector<std::string> lines = {c.handle == 1 ? "DOSTEST X 1 VERSW.COM < KEY"
                                                    : "DOSTEST X 0 VERSW.COM > OUT"};
    for (const std::string& line : DosboxSession::record_errorlevel(c.errorlevel)) {
        lines.push_back(line);
    }
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << log;

    EXPECT_EQ(Hex(dos.get("MAPHEAD.VRX").value_or("(missing)")), Hex(c.after));
    EXPECT_TRUE(dos.errorlevel_was(c.errorlevel));
    if (c.handle == 0) {
        const std::string out = dos.get("OUT").value_or("");
        EXPECT_EQ(out.substr(0, kPrompt.size()), kPrompt);
        EXPECT_NE(out.find("\r\n\r\nDevice I/O error in module VERSW    at address "),
                  std::string::npos)
            << out;
    }
}

const std::string kNormalEntry("\x08\0\0\0", 4);

const ClosedHandleCase kClosedHandles[] = {
    {"Stdout", 1, 100, WithEntry(Pattern(100), kNormalEntry), 0},
    {"StdoutNoFile", 1, std::nullopt, WithEntry("", kNormalEntry), 0},
    {"Stdin", 0, 100, Pattern(100), 57},
};

INSTANTIATE_TEST_SUITE_P(Dos, ClosedHandle, testing::ValuesIn(kClosedHandles), CaseName());

// Standard input and output redirected to files, on C: or on G:, whose
// files' device word is 0006h, the same number as DOS's "invalid handle";
// VERSW is started with a single free handle, which the map header file
// needs: no open handle is taken for closed.
struct SpareHandleCase {
    const char* name;
    bool input_on_g;
    bool output_on_g;
};

void PrintTo(const SpareHandleCase& c, std::ostream* out) {
    *out << c.name;
}

class OneSpareHandle : public DosboxTestWithCases<SpareHandleCase> {};

TEST_P(OneSpareHandle, IsLeftForTheFile) {
    const SpareHandleCase& c = GetParam();
    DosboxSession dos;
    dos.put("MAPHEAD.VRX", Pattern(100));
    dos.make_drive_g();
    if (c.input_on_g) {
        dos.put_on_drive_g("KEY", "l");
    } else {
        dos.put("KEY", "l");
    }
    std::vector<std::string> lines = {std::string("DOSTEST O 1 VERSW.COM < ") +
                                      (c.input_on_g ? "G:" : "C:") + "\\KEY > " +
                                      (c.output_on_g ? "G:" : "C:") + "\\OUT"};
    for (const std::string& line : DosboxSession::record_errorlevel(0)) lines.push_back(line);
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << log;
    EXPECT_EQ(c.output_on_g ? dos.get_from_drive_g("OUT") : dos.get("OUT"), kPrompt + kLowLine);
    EXPECT_EQ(Hex(dos.get("MAPHEAD.VRX").value_or("")),
              Hex(WithEntry(Pattern(100), Pattern(100).substr(70, 4))));
    EXPECT_TRUE(dos.errorlevel_was(0));
}

const SpareHandleCase kSpareHandles[] = {
    {"BothOnC", false, false},
    {"InputOnG", true, false},
    {"OutputOnG", false, true},
};

INSTANTIATE_TEST_SUITE_P(Dos, OneSpareHandle, testing::ValuesIn(kSpareHandles), CaseName());

// The file calls of a run, in order, by DOS version: from DOS 3.30 on, the
// write is committed (68h) right after it, before the close, so that the
// bytes are on the disk before the result counts; before 3.30 there is no
// commit call.
struct CommitCase {
    const char* name;
    const char* version;
    std::string calls;  // function numbers: open, seek, read, seek, write, ...
};

void PrintTo(const CommitCase& c, std::ostream* out) {
    *out << c.name;
}

class FileCalls : public DosboxTestWithCases<CommitCase> {};

TEST_P(FileCalls, CommitTheWriteFromDos330On) {
    const CommitCase& c = GetParam();
    DosboxSession dos;
    dos.put("KEY", "l");
    dos.put("MAPHEAD.VRX", Pattern(100));
    std::vector<std::string> lines = {std::string("ver set ") + c.version,
                                      "DOSTEST Q VERSW.COM < KEY > OUT"};
    for (const std::string& line : DosboxSession::record_errorlevel(0)) lines.push_back(line);
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << log;
    EXPECT_EQ(dos.get("OUT"), kPrompt + kLowLine);
    EXPECT_TRUE(dos.errorlevel_was(0));
    EXPECT_EQ(Hex(dos.get("CALLS.DAT").value_or("(none)")), Hex(c.calls));
}

const CommitCase kCommitCases[] = {
    {"Dos320", "3 20", "\x3D\x42\x3F\x42\x40\x3E"},
    {"Dos330", "3 30", "\x3D\x42\x3F\x42\x40\x68\x3E"},
    {"Dos500", "5 0", "\x3D\x42\x3F\x42\x40\x68\x3E"},
};

INSTANTIATE_TEST_SUITE_P(Dos, FileCalls, testing::ValuesIn(kCommitCases), CaseName());

TEST_F(RedirectedEdge, UsesAFileWhoseNameDiffersInCase) {
    DosboxSession dos;
    dos.put("KEY", "l");
    dos.put("maphead.vrx", Pattern(100));
    std::string log;
    ASSERT_TRUE(dos.run({"VERSW < KEY > OUT"}, &log)) << log;
    EXPECT_EQ(dos.get("OUT"), kPrompt + kLowLine);
    EXPECT_EQ(Hex(dos.get("maphead.vrx").value_or("")),
              Hex(WithEntry(Pattern(100), Pattern(100).substr(70, 4))));
    const std::vector<std::string> names = dos.names();
    EXPECT_EQ(std::count_if(
                  names.begin(), names.end(),
                  [](const std::string& n) { return n == "MAPHEAD.VRX" || n == "maphead.vrx"; }),
              1);
}

}  // namespace
