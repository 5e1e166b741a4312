// The error report's location on Linux: the 64 KiB page of the main routine
// as the segment, the distance from its first byte as the offset.
#include <gtest/gtest.h>

#include "runtime/host.h"

namespace {

TEST(CodeLocationTest, SegmentIsTheRoutinesPageAndOffsetCountsFromItsStart) {
    const struct {
        uintptr_t return_address;
        uintptr_t routine_start;
        uint16_t base;
        uint16_t offset;
    } cases[] = {
        {0x12345678, 0x12345000, 0x1234, 0x0678},
        {0x5555ABCD1234, 0x5555ABCD0FF0, 0xABCD, 0x0244},
        // A call site in the next page still counts from the routine's start.
        {0x7F0000010010, 0x7F000000FFF0, 0x0000, 0x0020},
        {0x00BEEF00 + 0xFFFF, 0x00BEEF00, 0x00BE, 0xFFFF},
    };
    for (const auto& c : cases) {
        const versw::host::CodeLocation where =
            versw::host::code_location(c.return_address, c.routine_start);
        EXPECT_EQ(where.base, c.base) << std::hex << c.return_address;
        EXPECT_EQ(where.offset, c.offset) << std::hex << c.return_address;
    }
}

}  // namespace
