// The map header file is found whatever the case of its name; with several candidates
// the exact name wins, then the upper-cased one, then the byte-wise smallest match.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "expected_output.h"
#include "run_versw.h"
#include "scratch_dir.h"

namespace {

struct NameCase {
    const char* name;
    std::vector<std::string> files;  // created in this order
    std::string chosen;              // the file patched; created when not among the files
};

void PrintTo(const NameCase& c, std::ostream* os) {
    *os << c.name;
}

class NameLookup : public testing::TestWithParam<NameCase> {};

// Each file differs in its first byte, so a patch shows which file it hit.
std::string ContentOf(size_t index) {
    std::string bytes = Pattern(100);
    bytes[0] = static_cast<char>('A' + index);
    return bytes;
}

TEST_P(NameLookup, PatchesOnlyTheChosenFile) {
    const NameCase& c = GetParam();
    ScratchDir dir;
    for (size_t i = 0; i < c.files.size(); ++i) dir.put(c.files[i], ContentOf(i));

    const RunResult run = RunVersw(dir, {"l"});

    EXPECT_EQ(run.out, kPrompt + kLowLine);
    EXPECT_EQ(run.ending, "exit 0");
    std::vector<std::string> expected = c.files;
    const bool created = std::find(c.files.begin(), c.files.end(), c.chosen) == c.files.end();
    if (created) {
        expected.push_back(c.chosen);
        EXPECT_EQ(Hex(dir.get(c.chosen).value_or("(missing)")), Hex(std::string(6, '\0')));
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(dir.names(), expected) << (created ? "" : "no file may be added");
    for (size_t i = 0; i < c.files.size(); ++i) {
        const std::string before = ContentOf(i);
        const std::string after =
            c.files[i] == c.chosen ? WithEntry(before, before.substr(70, 4)) : before;
        EXPECT_EQ(Hex(dir.get(c.files[i]).value_or("(missing)")), Hex(after)) << c.files[i];
    }
}

// Names that only look alike and byte-wise sort before every true match:
// among them, the same length with the first or the last byte wrong.
const std::vector<std::string> kDecoys = {"MAPHEAD.VR",   "MAPHEAD.VRX.old", "MAPHEAD_VRX",
                                          "MAPHEAD.VRXX", "LAPHEAD.VRX",     "MAPHEAD.VRW"};

std::vector<std::string> Plus(std::vector<std::string> names,
                              const std::vector<std::string>& more) {
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

const NameCase kNames[] = {
    {"OtherCaseOnly", {"MapHead.Vrx"}, "MapHead.Vrx"},
    {"UpperCaseOnly", {"MAPHEAD.VRX"}, "MAPHEAD.VRX"},
    {"ExactNameFirst", {"MAPHEAD.VRX", "MapHead.vrx", "maphead.vrx", "MAPhead.vrx"}, "maphead.vrx"},
    {"UpperCaseNext", {"mapHead.vrx", "MAPHEAD.VRX", "MAPhead.vrx"}, "MAPHEAD.VRX"},
    {"SmallestMatchCreatedFirst",
     Plus({"MAPhead.vrx", "MapHead.vrx", "mapHEAD.VRX", "maphead.VRX"}, kDecoys), "MAPhead.vrx"},
    {"SmallestMatchCreatedLast",
     Plus(kDecoys, {"maphead.VRX", "mapHEAD.VRX", "MapHead.vrx", "MAPhead.vrx"}), "MAPhead.vrx"},
    {"DecoysOnly", kDecoys, "MAPHEAD.VRX"},
};

INSTANTIATE_TEST_SUITE_P(Names, NameLookup, testing::ValuesIn(kNames), CaseName());

}  // namespace
