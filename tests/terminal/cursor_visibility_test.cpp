// The inverse of the terminal's string that hides the cursor.
#include <gtest/gtest.h>

#include <string>

#include "runtime/posix/terminal/cursor_visibility.h"

namespace {

using versw::posix::invert_mode_switches;
using versw::posix::longest_cursor_inverse;

struct InverseCase {
    const char* hide;
    bool invertible;
    std::string show;
};

TEST(CursorVisibilityTest, InvertsOnlyPrivateModeSwitches) {
    const InverseCase cases[] = {
        {"\x1b[?25l", true, "\x1b[?25h"},
        {"\x1b[?25;12l", true, "\x1b[?25;12h"},
        {"\x1b[?25l\x1b[?1049h", true, "\x1b[?25h\x1b[?1049l"},
        {"\x1b[?25l\x1b[?1c", false, ""},  // a cursor shape: no known inverse
        {"\x1b[?25l$<5>", false, ""},      // padding
        {"\x1b[25l", false, ""},
        {"\x1b[?l", false, ""},
        {"\x1b[?25;l", false, ""},
        {"\x1b[?25", false, ""},
        {"\x1b", false, ""},
        {"", false, ""},
        {nullptr, false, ""},
    };
    for (const InverseCase& c : cases) {
        char show[longest_cursor_inverse] = {};
        ASSERT_EQ(invert_mode_switches(c.hide, show), c.invertible) << "case " << (&c - cases);
        if (c.invertible) {
            EXPECT_EQ(show, c.show);
        }
    }
}

TEST(CursorVisibilityTest, AnInverseTooLongToKeepIsNone) {
    std::string hide;
    while (hide.size() < longest_cursor_inverse) hide += "\x1b[?25l";
    char show[longest_cursor_inverse] = {};
    EXPECT_FALSE(invert_mode_switches(hide.c_str(), show));
}

// The buffer's last byte is the terminating NUL: an inverse one byte
// shorter than the buffer is kept whole, one of the buffer's length is not.
TEST(CursorVisibilityTest, AnInverseThatJustFitsIsKept) {
    const size_t opening_and_final = 4;  // ESC [ ? ... l
    const std::string fits =
        "\x1b[?" + std::string(longest_cursor_inverse - 1 - opening_and_final, '1') + "l";
    const std::string one_more =
        "\x1b[?" + std::string(longest_cursor_inverse - opening_and_final, '1') + "l";
    char show[longest_cursor_inverse] = {};
    ASSERT_TRUE(invert_mode_switches(fits.c_str(), show));
    EXPECT_EQ(show, fits.substr(0, fits.size() - 1) + "h");
    EXPECT_FALSE(invert_mode_switches(one_more.c_str(), show));
}

}  // namespace
