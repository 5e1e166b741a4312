// versw.exe under Wine with Windows pipes as its standard streams. Input
// (tests/windows/helper/pipe_input.cpp): the pipe's bytes, then its end as
// Windows gives it, a read that fails with ERROR_BROKEN_PIPE, which is the
// end of the input and no device error. Output
// (tests/windows/helper/full_pipe.cpp): a full pipe in non-blocking mode,
// whose writes succeed with nothing written, loses the output and holds
// nothing up.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "run_versw.h"
#include "scratch_dir.h"
#include "through_helper.h"

namespace {

struct PipeCase {
    const char* name;
    const char* bytes;  // what the pipe holds
    std::string out;
    std::optional<std::string> entry;  // the file's entry afterwards; none: not opened
};

void PrintTo(const PipeCase& c, std::ostream* os) {
    *os << c.name;
}

const std::string kFile = Pattern(100);

const PipeCase kCases[] = {
    {"EmptyPipeEndsTheRunBeforeTheFile", "", kPrompt, std::nullopt},
    {"LowThenTheEnd", "l", kPrompt + kLowLine, kFile.substr(70, 4)},
    {"NormalThenTheEnd", "x", kPrompt + kNormalLine, std::string("\x08\0\0\0", 4)},
};

class WindowsPipe : public testing::TestWithParam<PipeCase> {};

TEST_P(WindowsPipe, IsReadToItsEnd) {
    const PipeCase& c = GetParam();
    ScratchDir dir;
    dir.put("maphead.vrx", kFile);
    const ThroughHelper helper(VERSW_PIPEINPUT_EXE);
    const RunResult run = RunVersw(dir, RunOptions{c.bytes});
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.ending, "exit 0");
    EXPECT_EQ(Hex(dir.get("maphead.vrx").value_or("(missing)")),
              Hex(c.entry ? WithEntry(kFile, *c.entry) : kFile));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"maphead.vrx"});
}

INSTANTIATE_TEST_SUITE_P(Input, WindowsPipe, testing::ValuesIn(kCases), CaseName());

TEST(WindowsFullPipe, TakesNothingAndTheRunGoesOn) {
    ScratchDir dir;
    dir.put("maphead.vrx", kFile);
    const ThroughHelper helper(VERSW_FULLPIPE_EXE);
    const RunResult run = RunVersw(dir, RunOptions{"l"});
    EXPECT_EQ(run.out, "") << "nothing reached the full pipe";
    EXPECT_EQ(run.ending, "exit 0");
    EXPECT_EQ(Hex(dir.get("maphead.vrx").value_or("(missing)")),
              Hex(WithEntry(kFile, kFile.substr(70, 4))));
}

}  // namespace
