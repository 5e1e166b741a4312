// The one record of a run's screen: what the screen calls keep and the
// signal handlers read. What the run changed on the terminal, where its
// cursor and text stand, the Alt modes it switches, the answer still due,
// and the terminal type's entry whose strings put it all back.
#ifndef VERSW_RUNTIME_POSIX_SCREEN_STATE_H
#define VERSW_RUNTIME_POSIX_SCREEN_STATE_H

#include <signal.h>
#include <stdint.h>

#include <atomic>

#include "runtime/posix/cursor_visibility.h"
#include "runtime/posix/unibilium_c.h"

namespace versw {
namespace posix {

constexpr uint16_t fewest_rows = 2;

// What the signal handlers read is volatile sig_atomic_t, set by the main
// flow only in an order a handler can rely on: a flag goes up before what
// it stands for is written to the terminal, and down only after what undoes
// it has been written.
struct Screen {
    volatile sig_atomic_t started;
    // The scrolling region, the colours and the Alt modes reported reset
    // are in force.
    volatile sig_atomic_t set_up;
    volatile sig_atomic_t cursor_hidden;
    // Up once the end begins to put the screen back: a continue then takes
    // the set-up up no more.
    volatile sig_atomic_t putting_back;
    uint16_t width;
    volatile sig_atomic_t height;
    // The terminal type's entry, kept for the run; its strings are read
    // and expanded in a handler too (both make no call a handler may not).
    const unibi_term* term;
    bool input_redirected;  // the position query goes through the controlling terminal
    // Where the last screen call left the terminal's cursor; a stop moves it.
    volatile sig_atomic_t cursor_row;
    // The row below the last text written: where an end by a signal leaves
    // the cursor.
    volatile sig_atomic_t text_end_row;
    bool back_colour_erase;  // a scroll blanks the new row in the colours in force
    bool wraps_late;         // the last column can be written without a wrap
    // The xterm Alt modes (alt_prefix.h) the terminal reported reset, one
    // bit each: the set-up sets them, the put-back resets them. Learned
    // before the set-up goes up.
    volatile sig_atomic_t alt_modes_reset;
};

extern Screen screen;
// The size changed, or the run was continued after a stop: the screen may
// not be as the last screen call left it.
extern volatile sig_atomic_t screen_moved;
// The exact inverse of what hid the cursor, where it has one.
extern char cursor_show[longest_cursor_inverse];
extern volatile sig_atomic_t cursor_show_known;
// The descriptor on which the terminal's answer to a position question is
// still due, -1 when none is: an end by a signal takes that answer first,
// so that it does not reach the shell.
extern volatile sig_atomic_t answer_due_fd;

// What the main flow wrote before this is seen by a handler that runs after.
inline void publish() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

inline uint16_t screen_height() {
    return static_cast<uint16_t>(screen.height);
}

// SIGWINCH marks the screen moved from now on, unless the signal was
// ignored or handled at start.
void follow_size_changes();

// A resize or a continue came that the screen calls have not yet followed.
bool screen_needs_following();

}  // namespace posix
}  // namespace versw

#endif
