// The terminal's questions: asks where its cursor stands (and the Alt
// modes) and waits a bounded time for the answer. The answers are found
// in the bytes that arrive after the questions: the cursor position report
// (ESC [ row ; column R) and the mode reports (ESC [ ? mode ; state $ y),
// read by the key decoder as the units it reads late answers as. Every
// other byte is handed on, in order, as typed ahead.
#ifndef VERSW_RUNTIME_POSIX_INPUT_QUESTIONS_H
#define VERSW_RUNTIME_POSIX_INPUT_QUESTIONS_H

#include <stddef.h>
#include <stdint.h>

#include "runtime/posix/keys/decoder.h"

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

// ---- The answers among the bytes that arrive.

enum class Reply : uint8_t { none, position, mode };

class ReplyScanner {
  public:
    using Sink = void (*)(uint8_t byte, void* context);
    ReplyScanner(Sink sink, void* context);

    // Takes the next byte; says which answer it completes, if any.
    Reply take(uint8_t byte);
    // Hands on the bytes held as a possible start of an answer.
    void release();
    // The fewest bytes that can still come before a position report is
    // whole, whatever the held bytes turn out to be: a read of no more than
    // this never takes a byte typed after the report.
    size_t fewest_to_position() const;

    // Of the last position report.
    uint16_t row() const { return first_; }
    uint16_t column() const { return second_; }
    // Of the last mode report.
    uint16_t mode() const { return first_; }
    uint16_t mode_state() const { return second_; }

  private:
    // Bytes taken and not yet handed on: those of the units the decoder
    // gave since, and those it holds.
    static constexpr size_t max_pending = 256;

    void hand_on(size_t count);
    void drop(size_t count);

    Sink sink_;
    void* context_;
    // The common forms only: a terminfo key string is no answer.
    KeyDecoder decoder_;
    uint8_t pending_[max_pending] = {};
    size_t pending_count_ = 0;
    uint16_t first_ = 0;
    uint16_t second_ = 0;
};

}  // namespace posix
}  // namespace versw

#endif
