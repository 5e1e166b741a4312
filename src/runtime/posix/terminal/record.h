// The one record that the signal handlers read, kept by the main flow:
// what the run changed on the terminal, where its cursor and text stand,
// the Alt modes it switches, the answer still due, the termios modes in
// force, a stop's give-back, and the terminal type's entry whose strings
// put it all back.
#ifndef VERSW_RUNTIME_POSIX_TERMINAL_RECORD_H
#define VERSW_RUNTIME_POSIX_TERMINAL_RECORD_H

#include <signal.h>
#include <stddef.h>
#include <stdint.h>

#include <atomic>

#include "runtime/posix/terminal/cursor_visibility.h"
#include "runtime/posix/terminal/unibilium_c.h"

namespace versw {
namespace posix {

constexpr uint16_t fewest_rows = 2;

// The modes in force at once: standard input's and the controlling
// terminal's.
constexpr size_t most_modes = 2;

struct SavedMode;  // tty.h

// What the signal handlers read is volatile sig_atomic_t (or a lock-free
// atomic), set by the main flow only in an order a handler can rely on: a
// flag goes up before what it stands for is written to the terminal, and
// down only after what undoes it has been written.
struct HandlerRecord {
    // ---- The screen (screen.cpp keeps it, put_back.cpp writes
    // from it).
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
    // The size changed, or the run was continued after a stop: the screen
    // may not be as the last screen call left it.
    volatile sig_atomic_t moved;
    // The exact inverse of what hid the cursor, where it has one.
    char cursor_show[longest_cursor_inverse];
    volatile sig_atomic_t cursor_show_known;

    // ---- The xterm Alt modes (alt_modes.h) the terminal reported reset,
    // one bit each: the set-up sets them, the put-back resets them. Learned
    // before the set-up goes up.
    volatile sig_atomic_t alt_modes_reset;

    // ---- The terminal's answers (position_query.cpp): the descriptor on
    // which the answer to a position question is still due, -1 when none
    // is; an end by a signal takes that answer first, so that it does not
    // reach the shell.
    volatile sig_atomic_t answer_due_fd = -1;

    // ---- The termios modes in force (tty.cpp): slots a handler reads
    // whole, a pointer never seen ahead of the mode it points to.
    std::atomic<SavedMode*> modes_in_force[most_modes];

    // ---- The stop (signals.cpp): the terminal was given back for a
    // stop and not yet taken up again.
    volatile sig_atomic_t given_back;
};
static_assert(std::atomic<SavedMode*>::is_always_lock_free, "slots a signal handler reads");

// The one record, defined in record.cpp.
extern HandlerRecord record;

// What the main flow wrote before this is seen by a handler that runs after.
inline void publish() {
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

inline uint16_t screen_height() {
    return static_cast<uint16_t>(record.height);
}

// SIGWINCH marks the screen moved from now on, unless the signal was
// ignored or handled at start.
void follow_size_changes();

// A resize or a continue came that the screen calls have not yet followed.
bool screen_needs_following();

}  // namespace posix
}  // namespace versw

#endif
