// versw.exe under Wine with map header files that other programs made or
// hold: one that another program has open for reading and writing and
// shares (an editor, the game's own tools), which versw patches all the
// same, as it shares the file in turn; and a link to no file, which no
// open finds and which a create must not follow.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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

// The create finds the name taken (ERROR_FILE_EXISTS), so versw opens the
// file once more, which is still missing: "File not found". Nothing is
// made where the link points.
TEST(WineDanglingLink, IsNeitherFollowedNorReplaced) {
    ScratchDir dir;
    ASSERT_EQ(symlink("elsewhere.vrx", dir.inWork("maphead.vrx").c_str()), 0);
    RunOptions options{"l"};
    options.withoutDacOverride = true;
    const RunResult run = RunVersw(dir, options);
    EXPECT_TRUE(IsReport(run.out, kPrompt, "File not found", nullptr));
    EXPECT_EQ(run.ending, "exit 53");
    struct stat st;
    ASSERT_EQ(lstat(dir.inWork("maphead.vrx").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"maphead.vrx"});
}

}  // namespace
