// Terminal modes: the keyboard's mode for the run, and putting back the
// mode found at start.
#ifndef VERSW_RUNTIME_POSIX_TERMINAL_TTY_H
#define VERSW_RUNTIME_POSIX_TERMINAL_TTY_H

#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <termios.h>

namespace versw {
namespace posix {

struct SavedMode {
    volatile sig_atomic_t saved;
    // Up while the mode found is being put back: a continue then takes
    // the run's mode up no more.
    volatile sig_atomic_t putting_back;
    int fd;
    termios mode;  // as found
    termios keys;  // the mode for the run
};

// Saves the mode of the terminal and switches it to keys one by one: no
// echo, no line editing, no key that interrupts, quits, suspends, pauses or
// quotes, and no translation of CR. Takes effect at once; nothing typed
// ahead is discarded. False when fd is no terminal or refuses the mode.
bool enter_key_mode(int fd, SavedMode* saved);

// Puts back the saved mode exactly, at once, if one was saved; then
// forgets it, so a second call does nothing.
void restore_mode(SavedMode* saved);

// Puts back every mode that enter_key_mode set and nothing has put back
// yet, for an end by a signal and for a stop (async-signal-safe). The
// modes stay noted as in force, so that after a stop take_up_every_mode
// switches to the run's modes again: the two are one pair.
void restore_every_mode();
void take_up_every_mode();

// Hands bytes back to the terminal's input queue, for whatever reads it
// next. Stops at the first byte the terminal refuses, and then says false.
bool give_back_to_terminal(int fd, const uint8_t* bytes, size_t count);

}  // namespace posix
}  // namespace versw

#endif
