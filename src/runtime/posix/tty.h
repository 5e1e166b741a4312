// Terminal modes: the keyboard's mode for the run, and putting back the
// mode found at start.
#ifndef VERSW_RUNTIME_POSIX_TTY_H
#define VERSW_RUNTIME_POSIX_TTY_H

#include <termios.h>

namespace versw {
namespace posix {

struct SavedMode {
    bool saved;
    int fd;
    termios mode;
};

// Saves the mode of the terminal and switches it to keys one by one: no
// echo, no line editing, no key that interrupts, quits, suspends, pauses or
// quotes, and no translation of CR. Takes effect at once; nothing typed
// ahead is discarded. False when fd is no terminal or refuses the mode.
bool enter_key_mode(int fd, SavedMode* saved);

// Puts back the saved mode exactly, at once, if one was saved; then
// forgets it, so a second call does nothing.
void restore_mode(SavedMode* saved);

}  // namespace posix
}  // namespace versw

#endif
