// Asks the terminal where its cursor stands and waits a bounded time for
// the answer.
#ifndef VERSW_RUNTIME_POSIX_INPUT_POSITION_QUERY_H
#define VERSW_RUNTIME_POSIX_INPUT_POSITION_QUERY_H

#include <stdint.h>

namespace versw {
namespace posix {

// With standard input at the keyboard the question and answer go through
// it, and bytes typed before the answer stay queued as keys; otherwise they
// go through the controlling terminal, never through the redirected input.
// False when no answer came in time.
bool query_cursor_position(bool input_redirected, uint16_t* row, uint16_t* column);

// Sends the keyboard's questions at once, ahead of what comes before their
// answer is needed, so that the terminal answers meanwhile; the next query
// through the keyboard awaits that answer instead of asking again.
void ask_cursor_position_early();
// The screen does not start after all: the early questions' answer is
// still awaited, as any answer is, and dropped, so that a run that ends at
// once leaves none of it for the shell. Keys typed before it stay keys; an
// answer later than the wait is dropped by the keyboard when it comes.
void drop_early_answer();

// For an end by a signal, while the terminal's answer to a position
// question is due: waits for it a bounded time (50 ms), takes it and the
// terminal's other answers, and hands typed keys that came first back to
// the terminal. Async-signal-safe; does nothing when no answer is due.
void take_due_answer();

// Puts the controlling terminal, when the answer came through it, back in
// the mode it had; a second call does nothing.
void release_controlling_terminal();

}  // namespace posix
}  // namespace versw

#endif
