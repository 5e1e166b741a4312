// versw.exe under Wine with map header files that other programs made or
// hold: one that another program has open for reading and writing and
// shares (an editor, the game's own tools), which versw patches all the
// same, as it shares the file in turn; one that no access can open, where
// the last refusal is the one reported; a link to no file, which no open
// finds and which a create must not follow; and a folder that takes files
// but shows none, where the name cannot be looked for.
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

// The file may only be read, and another program that reads it lets
// others write but not read. Reading and writing and writing alone are
// refused by the file's permissions (Path/File access error), reading
// alone by the other program's sharing: the last of the three, so
// "Permission denied". The file is left as it was.
TEST(WineSharedFile, EveryAccessRefusedReportsTheLastRefusal) {
    ScratchDir dir;
    const std::string before = Pattern(100);
    dir.put("maphead.vrx", before);
    ASSERT_EQ(chmod(dir.inWork("maphead.vrx").c_str(), 0444), 0);
    WineProgram holder(VERSW_HOLDSHARED_EXE, dir.work(), "reading");
    ASSERT_TRUE(holder.WaitForOutput("held"));
    RunOptions options{"l"};
    options.withoutDacOverride = true;
    const RunResult run = RunVersw(dir, options);
    EXPECT_EQ(holder.Finish(), 0);
    EXPECT_TRUE(IsReport(run.out, kPrompt, "Permission denied", nullptr));
    EXPECT_EQ(run.ending, "exit 70");
    EXPECT_EQ(Hex(dir.get("maphead.vrx").value_or("(missing)")), Hex(before));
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

// The folder may be written but no longer listed once versw waits for the
// key (Wine needs to list the folder it starts in). No name in any case is
// there to open, and the listing that would find one is refused: that is
// reported, and no file is made on a guess.
TEST(WineUnlistableFolder, ReportsTheRefusedListingAndMakesNoFile) {
    ScratchDir dir;
    WineProgram versw(VERSW_EXE, dir.work());
    ASSERT_TRUE(versw.WaitForOutput(kPrompt));
    ASSERT_EQ(chmod(dir.work().c_str(), 0333), 0);
    versw.Type("n");
    EXPECT_EQ(versw.Finish(), 75);
    EXPECT_TRUE(IsReport(versw.Output(), kPrompt, "Path/File access error", nullptr));
    EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

// The folder may be listed but not written: the create of the missing
// file is refused, and that refusal is the report. It is no name taken
// (which would send versw to open the file once more, "File not found").
TEST(WineReadOnlyFolder, ReportsTheRefusedCreateAndMakesNoFile) {
    ScratchDir dir;
    ASSERT_EQ(chmod(dir.work().c_str(), 0555), 0);
    RunOptions options{"l"};
    options.withoutDacOverride = true;
    const RunResult run = RunVersw(dir, options);
    EXPECT_TRUE(IsReport(run.out, kPrompt, "Path/File access error", nullptr));
    EXPECT_EQ(run.ending, "exit 75");
    EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

}  // namespace
