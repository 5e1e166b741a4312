// VERSW on FreeDOS with little free memory: DOSTEST H runs it in holes of
// several sizes below a guard block, one after the other in one batch; the
// guard and the chain of memory control blocks stay whole after every run,
// each run either patches the file or says Out of memory, and the batch goes
// on.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "case_name.h"
#include "freedos_machine.h"
#include "freedos_suite.h"
#include "memory_hole.h"

namespace {

class FreeDosLowMemory : public FreeDosSuite<FreeDosLowMemory, testing::TestWithParam<HoleCase>> {
  public:
    static void RunCases() {
        FreeDosMachine& m = *machine_;
        m.put("A", "ENDONLY.COM", kEndOnlyProgram);
        std::vector<std::string> lines = {"B:"};
        for (const HoleCase& c : kHoleCases) {
            m.make_directory("B", c.name);
            m.make_directory("B", std::string(c.name) + "/E");
            m.put("B", std::string(c.name) + "/KEY", "l");
            m.put("B", std::string(c.name) + "/MAPHEAD.VRX", kHoleFileBefore);
            for (const std::string& line : HoleCaseLines("B:", "A:", c)) lines.push_back(line);
            lines.push_back("ECHO @@ " + std::string(c.name));
        }
        m.boot(lines);
        for (const HoleCase& c : kHoleCases) {
            ended_[c.name] = m.wait_marker(c.name, kCaseSeconds);
            if (!ended_[c.name]) {
                screen_ = m.screen_text();
                break;
            }
        }
        m.quit();
    }
    static inline std::map<std::string, bool> ended_;
    static inline std::string screen_;
};

TEST_P(FreeDosLowMemory, StaysInsideItsBlockAndPatchesOrSaysOutOfMemory) {
    const HoleCase& c = GetParam();
    ASSERT_TRUE(ended_[c.name]) << "the batch did not go on:\n" << screen_;
    const std::string dir = std::string(c.name) + "/";
    ExpectSoundHoleCase([&](const std::string& path) { return machine_->get("B", dir + path); });
}

INSTANTIATE_TEST_SUITE_P(FreeDos, FreeDosLowMemory, testing::ValuesIn(kHoleCases), CaseName());

}  // namespace
