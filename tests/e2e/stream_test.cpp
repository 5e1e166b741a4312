// Standard input and output as files, pipes and devices; the end of input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "expected_output.h"
#include "run_versw.h"
#include "scratch_dir.h"

namespace {

struct StreamCase {
    const char* name;
    Input in;
    Output out;
    std::string input;
};

void PrintTo(const StreamCase& c, std::ostream* os) {
    *os << c.name;
}

class Streams : public testing::TestWithParam<StreamCase> {};

TEST_P(Streams, TakeOneByteAndWriteLinesWithCrLf) {
    const StreamCase& c = GetParam();
    ScratchDir dir;
    dir.put("maphead.vrx", Pattern(100));
    RunOptions options{c.input, c.in, c.out};

    const RunResult run = RunVersw(dir, options);

    EXPECT_EQ(run.out, kPrompt + kLowLine);
    EXPECT_EQ(run.ending, "exit 0");
    EXPECT_EQ(Hex(*dir.get("maphead.vrx")),
              Hex(WithEntry(Pattern(100), Pattern(100).substr(70, 4))));
}

const StreamCase kStreams[] = {
    {"FileToPipe", Input::kFile, Output::kPipe, "l"},
    {"FileToFile", Input::kFile, Output::kFile, "l"},
    {"PipeToFile", Input::kPipe, Output::kFile, "l\r\n"},
    {"PipeToPipe", Input::kPipe, Output::kPipe, "L"},
    {"LateNonBlockingPipe", Input::kLatePipe, Output::kPipe, "l"},
    {"FullNonBlockingPipe", Input::kFile, Output::kFullNonBlockingPipe, "l"},
};

INSTANTIATE_TEST_SUITE_P(Kinds, Streams, testing::ValuesIn(kStreams), CaseName());

// Each line goes out in one write with its CR LF, and so does an error report.
struct WriteCase {
    const char* name;
    const char* key;
    mode_t file_mode;
    std::vector<std::string> writes;
};

const WriteCase kWriteCases[] = {
    {"LowMemory",
     "l",
     0644,
     {kPromptLine1 + "\r\n", kPromptLine2 + "\r\n", kPromptLine3 + "\r\n", kLowLine}},
    {"Normal",
     "n",
     0644,
     {kPromptLine1 + "\r\n", kPromptLine2 + "\r\n", kPromptLine3 + "\r\n", kNormalLine}},
    // Read-only: the write fails after the result line, and the report follows it.
    {"ErrorReport",
     "n",
     0444,
     {kPromptLine1 + "\r\n", kPromptLine2 + "\r\n", kPromptLine3 + "\r\n", kNormalLine,
      "\r\nPath/File access error"}},
};

void PrintTo(const WriteCase& c, std::ostream* os) {
    *os << c.name;
}

class Writes : public testing::TestWithParam<WriteCase> {};

TEST_P(Writes, EachLineInOneWriteWithItsLineEnd) {
    const WriteCase& c = GetParam();
    ScratchDir dir;
    dir.put("maphead.vrx", Pattern(100), c.file_mode);
    RunOptions options{c.key, Input::kFile, Output::kPacketSocket};
    options.withoutDacOverride = true;

    const RunResult run = RunVersw(dir, options);

    ASSERT_EQ(run.writes.size(), c.writes.size()) << testing::PrintToString(run.writes);
    for (size_t i = 0; i < c.writes.size(); ++i) {
        // The report's location differs by build: only its start and its line end are fixed.
        EXPECT_EQ(run.writes[i].substr(0, c.writes[i].size()), c.writes[i]) << "write " << i;
        EXPECT_EQ(run.writes[i].substr(run.writes[i].size() - 2), "\r\n") << "write " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(OneWrite, Writes, testing::ValuesIn(kWriteCases), CaseName());

class EmptyInput : public testing::TestWithParam<StreamCase> {};

TEST_P(EmptyInput, EndsAfterThePromptWithoutTouchingAnyFile) {
    const StreamCase& c = GetParam();
    ScratchDir dir;
    RunOptions options{c.input, c.in, c.out};

    const RunResult run = RunVersw(dir, options);

    EXPECT_EQ(run.out, kPrompt);
    EXPECT_EQ(run.ending, "exit 0");
    EXPECT_EQ(dir.names(), std::vector<std::string>{}) << "the map header file must not be created";
}

TEST_P(EmptyInput, LeavesAnExistingFileAsItWas) {
    const StreamCase& c = GetParam();
    ScratchDir dir;
    dir.put("maphead.vrx", Pattern(3));
    RunOptions options{c.input, c.in, c.out};

    const RunResult run = RunVersw(dir, options);

    EXPECT_EQ(run.out, kPrompt);
    EXPECT_EQ(run.ending, "exit 0");
    EXPECT_EQ(Hex(*dir.get("maphead.vrx")), Hex(Pattern(3)));
}

const StreamCase kEmpty[] = {
    {"EmptyFile", Input::kFile, Output::kPipe, ""},
    {"ClosedPipe", Input::kPipe, Output::kFile, ""},
    {"LateClosedPipe", Input::kLatePipe, Output::kPipe, ""},
    {"NullDevice", Input::kNullDevice, Output::kPipe, ""},
};

INSTANTIATE_TEST_SUITE_P(Kinds, EmptyInput, testing::ValuesIn(kEmpty), CaseName());

TEST(ClosedOutput, LosesTheLinesButStillPatchesTheFile) {
    for (const char* key : {"l", "n"}) {
        SCOPED_TRACE(key);
        ScratchDir dir;
        dir.put("maphead.vrx", Pattern(100));
        RunOptions options{key, Input::kFile, Output::kClosedPipe};

        const RunResult run = RunVersw(dir, options);

        EXPECT_EQ(run.ending, "exit 0") << "SIGPIPE must not end the run";
        const std::string entry =
            key[0] == 'l' ? Pattern(100).substr(70, 4) : std::string("\x08\0\0\0", 4);
        EXPECT_EQ(Hex(*dir.get("maphead.vrx")), Hex(WithEntry(Pattern(100), entry)));
    }
}

// Descriptors 0, 1 and 2 closed at the start: no file versw opens may land on one of them,
// so the lines never reach the map header file and the outcome is that of a stream that
// fails.
struct ClosedCase {
    const char* name;
    Input in;
    Output out;
    bool closeStderr;
    const char* key;
    std::optional<std::string> before;  // maphead.vrx at the start; none: missing
    mode_t mode;
    const char* file;  // the map header file's name afterwards
    std::string after;
    std::string ending;
    long openFileLimit = -1;  // RLIMIT_NOFILE
};

void PrintTo(const ClosedCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kNormalEntry("\x08\0\0\0", 4);

const ClosedCase kClosed[] = {
    {"Stdout", Input::kFile, Output::kClosed, false, "n", Pattern(100), 0644, "maphead.vrx",
     WithEntry(Pattern(100), kNormalEntry), "exit 0"},
    {"StdoutNoFile", Input::kFile, Output::kClosed, false, "n", std::nullopt, 0644, "MAPHEAD.VRX",
     WithEntry("", kNormalEntry), "exit 0"},
    // The report of the failed read goes nowhere, least of all into the file.
    {"StdoutWriteOnlyFile", Input::kFile, Output::kClosed, false, "l", Pattern(100), 0222,
     "maphead.vrx", Pattern(100), "exit 75"},
    {"StdoutAndStderr", Input::kFile, Output::kClosed, true, "l", Pattern(100), 0644, "maphead.vrx",
     WithEntry(Pattern(100), Pattern(100).substr(70, 4)), "exit 0"},
    // Descriptors 0 to 3 only: taking up 1 and 2 uses no descriptor more, and the file
    // still opens on 3.
    {"StdoutAndStderrWithFourDescriptors", Input::kFile, Output::kClosed, true, "l", Pattern(100),
     0644, "maphead.vrx", WithEntry(Pattern(100), Pattern(100).substr(70, 4)), "exit 0", 4},
    {"Stderr", Input::kFile, Output::kPipe, true, "n", std::nullopt, 0644, "MAPHEAD.VRX",
     WithEntry("", kNormalEntry), "exit 0"},
    // The key wait fails: the file is never opened.
    {"Stdin", Input::kClosed, Output::kPipe, false, "", Pattern(100), 0644, "maphead.vrx",
     Pattern(100), "exit 57"},
    {"AllThree", Input::kClosed, Output::kClosed, true, "", std::nullopt, 0644, "", "", "exit 57"},
};

class ClosedDescriptors : public testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedDescriptors, AreTakenUpBeforeAnyFileIsOpened) {
    const ClosedCase& c = GetParam();
    ScratchDir dir;
    if (c.before) dir.put("maphead.vrx", *c.before, c.mode);
    RunOptions options{c.key, c.in, c.out};
    options.closeStderr = c.closeStderr;
    options.withoutDacOverride = true;
    options.openFileLimit = c.openFileLimit;

    const RunResult run = RunVersw(dir, options);

    EXPECT_EQ(run.ending, c.ending);
    if (c.out == Output::kPipe && c.in == Input::kClosed) {
        EXPECT_TRUE(IsReport(run.out, kPrompt, "Device I/O error", nullptr));
    } else if (c.out == Output::kPipe) {
        EXPECT_EQ(run.out, kPrompt + kNormalLine);
    }
    if (c.file[0] == '\0') {
        EXPECT_EQ(dir.names(), std::vector<std::string>{});
    } else {
        EXPECT_EQ(dir.names(), std::vector<std::string>{c.file});
        EXPECT_EQ(Hex(dir.get(c.file).value_or("(missing)")), Hex(c.after));
    }
}

INSTANTIATE_TEST_SUITE_P(AtStart, ClosedDescriptors, testing::ValuesIn(kClosed), CaseName());

// Past the file-size limit a write fails instead of ending the run: standard output loses
// the bytes beyond it, and the file is still patched.
TEST(FileSizeLimit, StandardOutputLosesWhatLiesBeyondIt) {
    ScratchDir dir;
    dir.put("maphead.vrx", Pattern(100));
    RunOptions options{"n", Input::kFile, Output::kFile};
    options.fileSizeLimit = 10;

    const RunResult run = RunVersw(dir, options);

    EXPECT_EQ(run.ending, "exit 0");
    EXPECT_EQ(run.out, kPrompt.substr(0, 10));
    EXPECT_EQ(Hex(*dir.get("maphead.vrx")), Hex(WithEntry(Pattern(100), kNormalEntry)));
}

TEST(ClosedOutput, EmptyInputStillEndsNormally) {
    ScratchDir dir;
    RunOptions options{"", Input::kFile, Output::kClosedPipe};

    EXPECT_EQ(RunVersw(dir, options).ending, "exit 0");
    EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

TEST(ClosedOutput, AFailureStillEndsWithItsErrorNumber) {
    ScratchDir dir;
    ASSERT_EQ(mkdir(dir.inWork("maphead.vrx").c_str(), 0755), 0);
    RunOptions options{"l", Input::kFile, Output::kClosedPipe};

    EXPECT_EQ(RunVersw(dir, options).ending, "exit 75");
}

}  // namespace
