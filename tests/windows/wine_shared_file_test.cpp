// versw.exe under Wine beside another program that has the map header file
// open for reading and writing and shares it (an editor, the game's own
// tools): versw patches it all the same, as it shares the file in turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expected_output.h"
#include "run_versw.h"
#include "scratch_dir.h"
#include "wine_prefix.h"

namespace {

TEST(WineSharedFile, IsPatchedWhileAnotherProgramHoldsItShared) {
    ScratchDir dir;
    const std::string before = Pattern(100);
    dir.put("maphead.vrx", before);
    WineProgram holder(VERSW_HOLDSHARED_EXE, dir.work());
    ASSERT_TRUE(holder.WaitForOutput("held"));
    RunOptions options{"l"};
    options.withoutDacOverride = true;
    const RunResult run = RunVersw(dir, options);
    EXPECT_EQ(holder.Finish(), 0);
    EXPECT_EQ(run.out, kPrompt + kLowLine);
    EXPECT_EQ(run.ending, "exit 0");
    EXPECT_EQ(Hex(dir.get("maphead.vrx").value_or("(missing)")),
              Hex(WithEntry(before, before.substr(70, 4))));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"maphead.vrx"});
}

}  // namespace
