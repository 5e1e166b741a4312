// Finding the map header file whatever the case of its name: the exact name,
// then the upper-cased one, then the directory's names, and the file created
// under the upper-cased name when none is there.
#include <gtest/gtest.h>

#include "case_name.h"
#include "fake_host.h"
#include "unit_support.h"

namespace versw_test {
namespace {

struct LookupCase {
    const char* name;
    std::optional<std::string> file_name;  // the map header file's name; none: missing
    std::vector<std::string> directory;    // the other names, in the order they are listed
    std::string opened;                    // the path the program opens
    bool listed;                           // the directory was listed
    bool created;
};

void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

class Lookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, OpensTheNameTheOrderGives) {
    const LookupCase& c = GetParam();
    FakeHost host;
    host.stdin_bytes = "n";
    host.directory = c.directory;
    if (c.file_name) {
        host.file = counting_file(10);
        host.file_name = *c.file_name;
    }
    EXPECT_EQ(run_program(host), 0);
    ASSERT_FALSE(host.paths.empty());
    EXPECT_EQ(host.paths.back(), c.opened);
    EXPECT_EQ(host.listings, c.listed ? 1 : 0);
    EXPECT_EQ(host.logged("create"), c.created);
}

const LookupCase kLookups[] = {
    {"ExactNameFirst", "maphead.vrx", {"MAPHEAD.VRX", "Maphead.vrx"}, "maphead.vrx", false, false},
    {"UpperCaseNext", "MAPHEAD.VRX", {"Maphead.vrx"}, "MAPHEAD.VRX", false, false},
    {"ListedWhenNeitherIsThere", "mapHead.Vrx", {"other"}, "mapHead.Vrx", true, false},
    // Byte by byte, upper case sorts first, whatever order the listing gives.
    {"FirstByteByByte", "maphead.VRX", {"MapHead.vrx", "MAPHEAD.vrx"}, "MAPHEAD.vrx", true, false},
    {"FirstByteByByteListedLast",
     "MAPHEAD.vrx",
     {"maphead.VRX", "MapHead.vrx"},
     "MAPHEAD.vrx",
     true,
     false},
    // The first byte counts as every other does: "M" sorts before "m",
    // though the rest of the names sorts the other way.
    {"FirstByteDecides", "Maphead.vrx", {"mAPHEAD.VRX"}, "Maphead.vrx", true, false},
    // Only a to z differ in case; other names do not match.
    {"OtherNamesDoNotMatch",
     std::nullopt,
     {"maphead.vrx.bak", "maphead.vr", "xmaphead.vrx", "MAPHEAD_VRX", "maphead.vrx "},
     "MAPHEAD.VRX",
     true,
     true},
    {"MissingCreatedUpperCased", std::nullopt, {}, "MAPHEAD.VRX", true, true},
};

INSTANTIATE_TEST_SUITE_P(Names, Lookup, ::testing::ValuesIn(kLookups), CaseName());

TEST(Lookup, NamesThatIgnoreCaseNeedNoEntryAndNoListing) {
    FakeHost host;
    host.stdin_bytes = "n";
    host.names_ignore_case = true;
    host.file = counting_file(10);
    EXPECT_EQ(run_program(host), 0);
    EXPECT_EQ(host.paths, std::vector<std::string>{"MAPHEAD.VRX"});
    EXPECT_EQ(host.entry_checks, 0);
    EXPECT_EQ(host.listings, 0);
}

// A directory that cannot be listed to its end: what it holds is not known,
// so nothing is opened or created.
struct ListingFailure {
    const char* name;
    Call call;
    Failure kind;
    int error_number;
    const char* text;
};

void PrintTo(const ListingFailure& c, std::ostream* os) {
    *os << c.name;
}

class UnlistableDirectory : public ::testing::TestWithParam<ListingFailure> {};

TEST_P(UnlistableDirectory, EndsTheRunBeforeAnyOpen) {
    const ListingFailure& c = GetParam();
    FakeHost host;
    host.stdin_bytes = "l";
    host.directory = {"Maphead.vrx"};
    host.fail(c.call, c.kind);
    EXPECT_EQ(run_program(host), c.error_number);
    EXPECT_NE(host.out.find(report_line(c.text)), std::string::npos) << host.out;
    EXPECT_TRUE(host.paths.empty());
    EXPECT_FALSE(host.logged("create"));
}

INSTANTIATE_TEST_SUITE_P(
    Listing, UnlistableDirectory,
    ::testing::Values(ListingFailure{"Refused", Call::scan_start, Failure::access_denied, 75,
                                     "Path/File access error"},
                      ListingFailure{"DirectoryGone", Call::scan_start, Failure::path_not_found, 76,
                                     "Path not found"},
                      ListingFailure{"DeviceErrorBeforeTheEnd", Call::scan, Failure::device_error,
                                     57, "Device I/O error"}),
    CaseName());

TEST(RedirectedOutput, EachLineAndTheReportInOneWrite) {
    FakeHost host;
    host.stdin_bytes = "l";
    host.file = counting_file(100);
    host.fail(Call::write, Failure::other);
    EXPECT_EQ(run_program(host), 75);
    ASSERT_EQ(host.writes.size(), 5u);
    EXPECT_EQ(host.writes[0], kPromptLine1 + "\r\n");
    EXPECT_EQ(host.writes[1], kPromptLine2 + "\r\n");
    EXPECT_EQ(host.writes[2], kPromptLine3 + "\r\n");
    EXPECT_EQ(host.writes[3], kLowLine);
    EXPECT_EQ(host.writes[4].rfind(report_line("Path/File access error"), 0), 0u) << host.writes[4];
    EXPECT_EQ(host.writes[4].substr(host.writes[4].size() - 2), "\r\n");
}

}  // namespace
}  // namespace versw_test
