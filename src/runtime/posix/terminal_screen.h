// The screen of a run at a terminal, addressed through its terminfo entry.
#ifndef VERSW_RUNTIME_POSIX_TERMINAL_SCREEN_H
#define VERSW_RUNTIME_POSIX_TERMINAL_SCREEN_H

#include <stdint.h>

namespace versw {
namespace posix {

// Standard output is a terminal with a name, not "dumb", and rows enough
// for a scrolling region: what decides, before the terminfo entry is read,
// whether the screen's question goes out. The size it learned is left in
// `width` and `height`.
bool screen_may_start(uint16_t* width, uint16_t* height);

// Around a stop: gives the terminal back as found, with the cursor shown
// below the last line, and afterwards takes up the run's scrolling region,
// colours and hidden cursor again. Both run in a signal handler and make
// only async-signal-safe calls on the screen's own state.
void screen_give_back();
void screen_take_up();

// For a signal that ends the run: puts back what the run changed on the
// screen and leaves the cursor shown below the last text. Makes only
// async-signal-safe calls, asks the terminal nothing and writes no set-up.
void screen_put_back_from_signal();

// A resize or a continue came that the screen calls have not yet followed.
bool screen_needs_following();

}  // namespace posix
}  // namespace versw

#endif
