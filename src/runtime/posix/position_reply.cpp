#include "runtime/posix/position_reply.h"

namespace versw {
namespace posix {
namespace {

constexpr uint8_t escape = 0x1B;

bool is_digit(uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

}  // namespace

void PositionReplyScanner::release() {
    for (size_t i = 0; i < count_; ++i) sink_(held_[i], context_);
    count_ = 0;
    step_ = Step::escape;
    number_[0] = number_[1] = 0;
}

// Whether the byte carries on the reply begun so far.
bool PositionReplyScanner::continues(uint8_t byte) {
    switch (step_) {
        case Step::escape:
            if (byte != escape) return false;
            step_ = Step::bracket;
            return true;
        case Step::bracket:
            if (byte != '[') return false;
            step_ = Step::row;
            return true;
        case Step::row:
        case Step::column: {
            uint32_t& number = number_[step_ == Step::row ? 0 : 1];
            const bool has_digits = held_[count_ - 1] != '[' && held_[count_ - 1] != ';';
            if (is_digit(byte)) {
                number = number * 10 + static_cast<uint32_t>(byte - '0');
                return number <= max_number;
            }
            if (!has_digits) return false;
            if (step_ == Step::row && byte == ';') {
                step_ = Step::column;
                return true;
            }
            return step_ == Step::column && byte == 'R';
        }
    }
    return false;
}

bool PositionReplyScanner::take(uint8_t byte) {
    if (count_ < max_length && continues(byte)) {
        held_[count_++] = byte;
        if (byte != 'R') return false;
        row_ = static_cast<uint16_t>(number_[0]);
        column_ = static_cast<uint16_t>(number_[1]);
        count_ = 0;
        step_ = Step::escape;
        number_[0] = number_[1] = 0;
        return true;
    }
    release();
    // The byte that broke the match may begin the reply itself.
    if (byte == escape) {
        step_ = Step::bracket;
        held_[count_++] = byte;
    } else {
        sink_(byte, context_);
    }
    return false;
}

}  // namespace posix
}  // namespace versw
