// Showing the cursor again with the exact inverse of what hid it, so that
// its blinking and shape stay as the user had them. Terminfo's cursor_normal
// often sets those too (xterm's switches blinking off, kitty's on).
#ifndef VERSW_RUNTIME_POSIX_TERMINAL_CURSOR_VISIBILITY_H
#define VERSW_RUNTIME_POSIX_TERMINAL_CURSOR_VISIBILITY_H

#include <stddef.h>

namespace versw {
namespace posix {

// The longest inverse kept; a longer hiding string is not inverted.
constexpr size_t longest_cursor_inverse = 32;

// When `hide` is made only of private mode switches (ESC [ ? n ; ... h or
// l), writes the same switches the other way round, NUL-terminated, and
// returns true; false for anything else, which has no known inverse.
bool invert_mode_switches(const char* hide, char (&show)[longest_cursor_inverse]);

}  // namespace posix
}  // namespace versw

#endif
