// Finds the terminal's answers to the start-up questions in the bytes that
// arrive after them: the cursor position report (ESC [ row ; column R) and
// the mode reports (ESC [ ? mode ; state $ y). Every other byte is handed
// on, in order, as typed ahead.
#ifndef VERSW_RUNTIME_POSIX_POSITION_REPLY_H
#define VERSW_RUNTIME_POSIX_POSITION_REPLY_H

#include <stddef.h>
#include <stdint.h>

namespace versw {
namespace posix {

enum class Reply : uint8_t { none, position, mode };

class ReplyScanner {
  public:
    using Sink = void (*)(uint8_t byte, void* context);
    ReplyScanner(Sink sink, void* context) : sink_(sink), context_(context) {}

    // Takes the next byte; says which reply it completes, if any.
    Reply take(uint8_t byte);
    // Hands on the bytes held as a possible start of a reply.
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
    enum class Step : uint8_t { escape, bracket, first, second, mode_final };
    static constexpr size_t max_length = 16;
    static constexpr uint32_t max_number = 9999;

    bool continues(uint8_t byte);
    void restart();

    Sink sink_;
    void* context_;
    Step step_ = Step::escape;
    bool mode_report_ = false;
    Reply completed_ = Reply::none;
    uint8_t held_[max_length] = {};
    size_t count_ = 0;
    uint32_t number_[2] = {0, 0};
    uint16_t first_ = 0;
    uint16_t second_ = 0;
};

}  // namespace posix
}  // namespace versw

#endif
