// The error address of the hosts with one flat address space (Linux,
// Windows): the 64 KiB page that holds the main routine, then the distance
// of the call's return address from the routine's first byte.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "runtime/host.h"

namespace {

struct LocationCase {
    const char* name;
    uintptr_t return_address;
    uintptr_t routine_start;
    uint16_t base;
    uint16_t offset;
};

void PrintTo(const LocationCase& c, std::ostream* os) {
    *os << c.name;
}

const LocationCase kCases[] = {
    // versw.exe at the image base mingw gives it.
    {"WindowsImage", 0x140001234 + 0x67, 0x140001234, 0x4000, 0x0067},
    {"HighPage", 0x7f1234560000 + 0x1ff, 0x7f1234560000, 0x3456, 0x01ff},
    {"LastPageOfA4GiBBlock", 0x5ffff0000 + 0x20, 0x5ffff0000, 0xffff, 0x0020},
    // The call lies in the next page: the base stays the routine's.
    {"CallInTheNextPage", 0x600000010, 0x5fffffff0, 0xffff, 0x0020},
    {"FarCall", 0x12340000 + 0xffff, 0x12340000, 0x1234, 0xffff},
    {"FirstByte", 0x00010000, 0x00010000, 0x0001, 0x0000},
};

class FlatCodeLocation : public testing::TestWithParam<LocationCase> {};

TEST_P(FlatCodeLocation, IsThePageAndTheDistance) {
    const LocationCase& c = GetParam();
    const versw::host::CodeLocation location =
        versw::host::code_location(c.return_address, c.routine_start);
    EXPECT_EQ(location.base, c.base);
    EXPECT_EQ(location.offset, c.offset);
}

INSTANTIATE_TEST_SUITE_P(Addresses, FlatCodeLocation, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LocationCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
