#include "runtime/posix/position_reply.h"

#include "runtime/posix/terminal_bytes.h"

namespace versw {
namespace posix {
namespace {

constexpr uint8_t escape = escape_byte;
constexpr uint8_t mode_marker = '?';
// ESC [ digit ; digit R: the shortest position report.
constexpr size_t shortest_position_report = 6;

}  // namespace

// Held bytes that are no report after all leave a whole report still to
// come, which is longer than what any held start lacks.
size_t ReplyScanner::fewest_to_position() const {
    if (count_ == 0 || mode_report_) return shortest_position_report;
    const bool after_digit = is_digit(held_[count_ - 1]);
    switch (step_) {
        case Step::escape:
            return shortest_position_report;
        case Step::bracket:
            return shortest_position_report - 1;
        case Step::first:
            return after_digit ? 3 : 4;  // ; digit R, or digit ; digit R
        case Step::second:
            return after_digit ? 1 : 2;  // R, or digit R
        case Step::mode_final:
            break;
    }
    return shortest_position_report;
}

void ReplyScanner::restart() {
    count_ = 0;
    step_ = Step::escape;
    mode_report_ = false;
    number_[0] = number_[1] = 0;
}

void ReplyScanner::release() {
    for (size_t i = 0; i < count_; ++i) sink_(held_[i], context_);
    restart();
}

// Whether the byte carries on the reply begun so far.
bool ReplyScanner::continues(uint8_t byte) {
    switch (step_) {
        case Step::escape:
            if (byte != escape) return false;
            step_ = Step::bracket;
            return true;
        case Step::bracket:
            if (byte != '[') return false;
            step_ = Step::first;
            return true;
        case Step::first:
        case Step::second: {
            const uint8_t before = held_[count_ - 1];
            if (step_ == Step::first && before == '[' && byte == mode_marker) {
                mode_report_ = true;
                return true;
            }
            uint32_t& number = number_[step_ == Step::first ? 0 : 1];
            if (is_digit(byte)) {
                number = number * 10 + static_cast<uint32_t>(byte - '0');
                return number <= max_number;
            }
            if (!is_digit(before)) return false;
            if (step_ == Step::first) {
                if (byte != ';') return false;
                step_ = Step::second;
                return true;
            }
            if (mode_report_) {
                if (byte != '$') return false;
                step_ = Step::mode_final;
                return true;
            }
            if (byte != 'R') return false;
            completed_ = Reply::position;
            return true;
        }
        case Step::mode_final:
            if (byte != 'y') return false;
            completed_ = Reply::mode;
            return true;
    }
    return false;
}

Reply ReplyScanner::take(uint8_t byte) {
    if (count_ < max_length && continues(byte)) {
        held_[count_++] = byte;
        const Reply completed = completed_;
        if (completed == Reply::none) return Reply::none;
        completed_ = Reply::none;
        first_ = static_cast<uint16_t>(number_[0]);
        second_ = static_cast<uint16_t>(number_[1]);
        restart();
        return completed;
    }
    release();
    // The byte that broke the match may begin a reply itself.
    if (byte == escape) {
        step_ = Step::bracket;
        held_[count_++] = byte;
    } else {
        sink_(byte, context_);
    }
    return Reply::none;
}

}  // namespace posix
}  // namespace versw
