// The screen of a run at a terminal, addressed through its terminfo entry.
#ifndef VERSW_RUNTIME_POSIX_TERMINAL_SCREEN_H
#define VERSW_RUNTIME_POSIX_TERMINAL_SCREEN_H

namespace versw {
namespace posix {

// Puts back the scrolling region, the attributes and the cursor's
// visibility if the screen end has not done so; does nothing otherwise.
void screen_put_back();

}  // namespace posix
}  // namespace versw

#endif
