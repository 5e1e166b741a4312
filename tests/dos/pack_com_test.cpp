// The packer of the DOS programs, as the build runs it: a medium that takes
// no more fails the build, with a message, and never passes for a packed
// program.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include <sys/wait.h>

#include "host_command.h"
#include "scratch_dir.h"
#include "scratch_mount.h"

namespace {

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Packing {
    int status;
    std::string out;
    std::string err;
};

// pack_com STUB IMAGE <work>/VERSW.COM, its streams kept in the root.
Packing Pack(const ScratchDir& dir) {
    const std::string command =
        ShellQuote(VERSW_PACK_COM) + " " + ShellQuote(VERSW_DOS_STUB) + " " +
        ShellQuote(VERSW_DOS_IMAGE) + " " + ShellQuote(dir.inWork("VERSW.COM")) + " > " +
        ShellQuote(dir.root() + "/out") + " 2> " + ShellQuote(dir.root() + "/err");
    const int status = RunHostCommand(command);
    return Packing{WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadFile(dir.root() + "/out"),
                   ReadFile(dir.root() + "/err")};
}

TEST(PackCom, FailsTheBuildOnAFullMedium) {
    const std::string why = WhyNoTmpfs();
    if (!why.empty()) GTEST_SKIP() << why;
    ScratchDir dir("versw-pack");
    MountTmpfs(dir.work(), "size=16k");
    FillBlocks(dir.work());
    const Packing packing = Pack(dir);
    EXPECT_EQ(packing.status, 1);
    EXPECT_NE(packing.err.find("pack_com: cannot write "), std::string::npos) << packing.err;
    EXPECT_EQ(packing.out, "");
}

TEST(PackCom, PacksTheProgramAsTheBuildDid) {
    ScratchDir dir("versw-pack");
    const Packing packing = Pack(dir);
    EXPECT_EQ(packing.status, 0) << packing.err;
    EXPECT_NE(packing.out.find(" bytes packed into "), std::string::npos) << packing.out;
    EXPECT_EQ(dir.get("VERSW.COM"), ReadFile(VERSW_DOS_PROGRAM));
}

}  // namespace
