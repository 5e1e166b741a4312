// versw.exe under Wine with both standard streams redirected: every byte of
// the output and of the map header file afterwards, the exit status, and the
// real faults that Wine can give.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "expected_output.h"
#include "run_versw.h"
#include "scratch_dir.h"
#include "wine_prefix.h"

namespace {

enum class Setup {
    kNone,
    kFile,              // `name` holds `length` pattern bytes
    kReadOnlyFile,      // the same, mode 0444
    kDirectoryInPlace,  // a directory named maphead.vrx
    kHeldOpen,          // another process holds the file open without sharing
    kInputDirectory,    // standard input is a directory
    kClosedOutput,      // standard output is a pipe without a reader
    kNoOutput,          // descriptor 1 is closed at the start
    kNoInput,           // descriptor 0 is closed at the start
    kEmptyInput,        // standard input ends at once
    kFifoInPlace,       // a FIFO named maphead.vrx: a file without a position
    kNamesBeyondAscii,  // other names, beyond ASCII, whose characters' low bytes spell it
};

struct WineCase {
    const char* name;
    Setup setup;
    int length;
    const char* file;  // the map header file's name, before and after
    const char* key;
    const char* result;  // the result line, or ""
    const char* report;  // the error report's message, or ""
    int status;
    std::optional<std::string> after;  // the file's bytes afterwards; none: no file at all
};

void PrintTo(const WineCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kFile = Pattern(100);
const std::string kEight("\x08\0\0\0", 4);
const char* const kLow = "low";
const char* const kNormal = "normal";
constexpr const char* kAccess = "Path/File access error";

// U+014D and U+0178 end in 4Dh and 78h: cut to a byte, these names would
// read "Maphead.vrx" and "maphead.vrx". They are no match: the file is
// created as MAPHEAD.VRX and they are left alone.
const std::vector<std::string> kBeyondAscii = {"maphead.vr\u0178", "\u014daphead.vrx"};

const WineCase kCases[] = {
    {"MissingLow", Setup::kNone, -1, "MAPHEAD.VRX", "l", kLow, "", 0, std::string(6, '\0')},
    {"MissingNormal", Setup::kNone, -1, "MAPHEAD.VRX", "n", kNormal, "", 0,
     std::string("\0\0\x08\0\0\0", 6)},
    {"OneByteLow", Setup::kFile, 1, "maphead.vrx", "l", kLow, "", 0,
     std::string("\x80\0\0\0\0\0", 6)},
    {"OneByteNormal", Setup::kFile, 1, "maphead.vrx", "n", kNormal, "", 0,
     std::string("\x80\0\x08\0\0\0", 6)},
    {"FourBytesLow", Setup::kFile, 4, "maphead.vrx", "L", kLow, "", 0,
     std::string("\x80\x81\0\0\0\0", 6)},
    {"FourBytesNormal", Setup::kFile, 4, "maphead.vrx", "\r", kNormal, "", 0,
     std::string("\x80\x81\x08\0\0\0", 6)},
    {"SeventyTwoBytesLow", Setup::kFile, 72, "maphead.vrx", "l", kLow, "", 0,
     WithEntry(Pattern(72), std::string("\xc6\xc7\0\0", 4))},
    {"HundredBytesLow", Setup::kFile, 100, "maphead.vrx", "l", kLow, "", 0,
     WithEntry(kFile, kFile.substr(70, 4))},
    {"HundredBytesNormal", Setup::kFile, 100, "maphead.vrx", "x", kNormal, "", 0,
     WithEntry(kFile, kEight)},
    {"NameInAnotherCase", Setup::kFile, 100, "MapHead.Vrx", "l", kLow, "", 0,
     WithEntry(kFile, kFile.substr(70, 4))},
    {"EndOfInputFirst", Setup::kEmptyInput, -1, "MAPHEAD.VRX", "", "", "", 0, std::nullopt},
    {"ClosedOutput", Setup::kClosedOutput, 100, "maphead.vrx", "l", "", "", 0,
     WithEntry(kFile, kFile.substr(70, 4))},
    {"NoOutput", Setup::kNoOutput, 100, "maphead.vrx", "l", "", "", 0,
     WithEntry(kFile, kFile.substr(70, 4))},
    {"NoInput", Setup::kNoInput, 100, "maphead.vrx", "", "", "Device I/O error", 57, kFile},
    {"DirectoryInPlace", Setup::kDirectoryInPlace, -1, "maphead.vrx", "l", "", kAccess, 75,
     std::nullopt},
    {"ReadOnlyFile", Setup::kReadOnlyFile, 100, "maphead.vrx", "l", kLow, kAccess, 75, kFile},
    {"HeldOpenWithoutSharing", Setup::kHeldOpen, 100, "maphead.vrx", "l", "", "Permission denied",
     70, kFile},
    {"InputDirectory", Setup::kInputDirectory, 100, "maphead.vrx", "", "", "Device I/O error", 57,
     kFile},
    {"FifoInPlaceNormal", Setup::kFifoInPlace, -1, "maphead.vrx", "n", kNormal, "Bad record number",
     63, std::nullopt},
    {"NamesBeyondAscii", Setup::kNamesBeyondAscii, -1, "MAPHEAD.VRX", "n", kNormal, "", 0,
     std::string("\0\0\x08\0\0\0", 6)},
};

std::string ResultLine(const WineCase& c) {
    if (std::string(c.result) == kLow) return kLowLine;
    if (std::string(c.result) == kNormal) return kNormalLine;
    return "";
}

class UnderWine : public testing::TestWithParam<WineCase> {};

TEST_P(UnderWine, WritesAndPatchesByteForByte) {
    const WineCase& c = GetParam();
    ScratchDir dir;
    RunOptions options{c.key};
    options.withoutDacOverride = true;
    if (c.length >= 0) {
        dir.put(c.file, Pattern(static_cast<size_t>(c.length)),
                c.setup == Setup::kReadOnlyFile ? 0444 : 0644);
    }
    if (c.setup == Setup::kDirectoryInPlace) mkdir(dir.inWork(c.file).c_str(), 0755);
    if (c.setup == Setup::kFifoInPlace) {
        ASSERT_EQ(mkfifo(dir.inWork(c.file).c_str(), 0644), 0);
    }
    std::vector<std::string> others;
    if (c.setup == Setup::kNamesBeyondAscii) others = kBeyondAscii;
    for (const std::string& name : others) dir.put(name, kFile);
    if (c.setup == Setup::kInputDirectory) options.in = Input::kDirectory;
    if (c.setup == Setup::kClosedOutput) options.out = Output::kClosedPipe;
    if (c.setup == Setup::kNoOutput) options.out = Output::kClosed;
    if (c.setup == Setup::kNoInput) options.in = Input::kClosed;

    std::optional<WineProgram> holder;
    if (c.setup == Setup::kHeldOpen) {
        holder.emplace(VERSW_HOLDOPEN_EXE, dir.work());
        ASSERT_TRUE(holder->WaitForOutput("held"));
    }
    const RunResult run = RunVersw(dir, options);
    if (holder) {
        EXPECT_EQ(holder->Finish(), 0);
    }

    const bool no_output = c.setup == Setup::kClosedOutput || c.setup == Setup::kNoOutput;
    const std::string before = no_output ? "" : kPrompt + ResultLine(c);
    if (std::string(c.report).empty()) {
        EXPECT_EQ(run.out, before);
    } else {
        EXPECT_TRUE(IsReport(run.out, before, c.report, nullptr));
    }
    EXPECT_EQ(run.ending, "exit " + std::to_string(c.status));
    for (const std::string& name : others) {
        EXPECT_EQ(Hex(dir.get(name).value_or("(missing)")), Hex(kFile)) << name;
    }
    if (c.setup == Setup::kDirectoryInPlace || c.setup == Setup::kFifoInPlace) {
        struct stat st;
        ASSERT_EQ(lstat(dir.inWork(c.file).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & S_IFMT, c.setup == Setup::kFifoInPlace ? S_IFIFO : S_IFDIR);
        EXPECT_EQ(dir.names(), std::vector<std::string>{c.file}) << "left in place, alone";
        return;
    }
    if (c.after) {
        EXPECT_EQ(Hex(dir.get(c.file).value_or("(missing)")), Hex(*c.after));
        others.push_back(c.file);
    }
    std::sort(others.begin(), others.end());
    EXPECT_EQ(dir.names(), others) << (c.after ? "" : "no file may be created");
}

INSTANTIATE_TEST_SUITE_P(Redirected, UnderWine, testing::ValuesIn(kCases), CaseName());

}  // namespace
