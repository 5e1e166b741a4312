// The screen of a run at a terminal, addressed through its terminfo entry.
#ifndef VERSW_RUNTIME_POSIX_TERMINAL_SCREEN_H
#define VERSW_RUNTIME_POSIX_TERMINAL_SCREEN_H

namespace versw {
namespace posix {

// Puts back the scrolling region, the attributes and the cursor's
// visibility if the screen end has not done so; does nothing otherwise.
void screen_put_back();

// Around a stop: gives the terminal back as found, with the cursor shown
// below the last line, and afterwards takes up the run's scrolling region,
// colours and hidden cursor again. Both may run in a signal handler.
void screen_give_back();
void screen_take_up();

}  // namespace posix
}  // namespace versw

#endif
