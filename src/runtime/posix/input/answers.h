// Finds the terminal's answers to the questions in the bytes that arrive
// after them: the cursor position report (ESC [ row ; column R) and the mode
// reports (ESC [ ? mode ; state $ y), read by the key decoder as the units
// it reads late answers as. Every other byte is handed on, in order, as
// typed ahead.
#ifndef VERSW_RUNTIME_POSIX_INPUT_ANSWERS_H
#define VERSW_RUNTIME_POSIX_INPUT_ANSWERS_H

#include <stddef.h>
#include <stdint.h>

#include "runtime/posix/keys/decoder.h"

namespace versw {
namespace posix {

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
