// Standard input and output as files, pipes and devices; the end of input.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ostream>
#include <string>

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
};

INSTANTIATE_TEST_SUITE_P(Kinds, Streams, testing::ValuesIn(kStreams), CaseName());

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
