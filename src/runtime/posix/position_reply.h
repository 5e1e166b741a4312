// Finds the terminal's cursor position report (ESC [ row ; column R) in the
// bytes that arrive after the query; every other byte is handed on, in
// order, as typed ahead.
#ifndef VERSW_RUNTIME_POSIX_POSITION_REPLY_H
#define VERSW_RUNTIME_POSIX_POSITION_REPLY_H

#include <stddef.h>
#include <stdint.h>

namespace versw {
namespace posix {

class PositionReplyScanner {
  public:
    using Sink = void (*)(uint8_t byte, void* context);
    PositionReplyScanner(Sink sink, void* context) : sink_(sink), context_(context) {}

    // Takes the next byte; true when it completes the reply.
    bool take(uint8_t byte);
    // Hands on the bytes held as a possible start of the reply.
    void release();

    uint16_t row() const { return row_; }
    uint16_t column() const { return column_; }

  private:
    enum class Step : uint8_t { escape, bracket, row, column };
    static constexpr size_t max_length = 16;
    static constexpr uint32_t max_number = 9999;

    bool continues(uint8_t byte);

    Sink sink_;
    void* context_;
    Step step_ = Step::escape;
    uint8_t held_[max_length] = {};
    size_t count_ = 0;
    uint32_t number_[2] = {0, 0};
    uint16_t row_ = 0;
    uint16_t column_ = 0;
};

}  // namespace posix
}  // namespace versw

#endif
