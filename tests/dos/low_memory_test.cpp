// VERSW in DOSBox with little free memory: DOSTEST H runs it in holes of
// several sizes below a guard block, one after the other in one batch. The
// guard and the chain of memory control blocks stay whole after every run,
// each run either patches the file or says Out of memory, and the batch
// goes on to DOS's own MEM, which walks the chain again.
#include <gtest/gtest.h>

#include "dosbox_session.h"
#include "memory_hole.h"

namespace {

class LowMemory : public DosboxTest {};

TEST_F(LowMemory, StaysInsideItsBlockAndPatchesOrSaysOutOfMemory) {
    DosboxSession dos;
    dos.put("ENDONLY.COM", kEndOnlyProgram);
    std::vector<std::string> lines;
    for (const HoleCase& c : kHoleCases) {
        dos.make_directory(c.name);
        dos.put(std::string(c.name) + "/KEY", "l");
        dos.put(std::string(c.name) + "/MAPHEAD.VRX", kHoleFileBefore);
        dos.make_directory(std::string(c.name) + "/E");
        for (const std::string& line : HoleCaseLines("C:", "C:", c)) lines.push_back(line);
    }
    lines.push_back("mem > MEM.TXT");
    lines.push_back("copy MARK DONE > NUL");
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << "DOSBox did not end by itself\n" << log;
    EXPECT_TRUE(dos.get("DONE").has_value()) << "the batch stopped";
    EXPECT_NE(dos.get("MEM.TXT").value_or("").find("free"), std::string::npos)
        << dos.get("MEM.TXT").value_or("(no MEM.TXT)");

    for (const HoleCase& c : kHoleCases) {
        SCOPED_TRACE(c.name);
        const std::string dir = std::string(c.name) + "/";
        ExpectSoundHoleCase([&](const std::string& path) { return dos.get(dir + path); });
    }
}

}  // namespace
