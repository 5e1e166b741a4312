#include "runtime/posix/input/answers.h"

#include <string.h>

#include "runtime/posix/terminal/bytes.h"

namespace versw {
namespace posix {
namespace {

// ESC [ digit ; digit R: the shortest position report.
constexpr size_t shortest_position_report = 6;

using Answer = KeyDecoder::Answer;

}  // namespace

ReplyScanner::ReplyScanner(Sink sink, void* context) : sink_(sink), context_(context) {
    decoder_.open(nullptr, nullptr);
    decoder_.expect_position_reply();
}

void ReplyScanner::hand_on(size_t count) {
    for (size_t i = 0; i < count; ++i) sink_(pending_[i], context_);
    drop(count);
}

void ReplyScanner::drop(size_t count) {
    memmove(pending_, pending_ + count, pending_count_ - count);
    pending_count_ -= count;
}

Reply ReplyScanner::take(uint8_t byte) {
    // A control string longer than the bytes kept: its start goes on.
    if (pending_count_ == max_pending) hand_on(1);
    pending_[pending_count_++] = byte;
    decoder_.push(byte);
    Reply reply = Reply::none;
    KeyString key{};
    for (KeyStep step = decoder_.next(&key); step == KeyStep::key || step == KeyStep::report;
         step = decoder_.next(&key)) {
        const Answer& answer = decoder_.last_answer();
        if (answer.kind == Answer::Kind::none) continue;
        // An answer is the last unit a byte ends: what came before it goes
        // on, the answer itself does not.
        const size_t in_progress = decoder_.bytes_in_progress();
        const size_t done = pending_count_ > in_progress ? pending_count_ - in_progress : 0;
        const size_t before = done > answer.length ? done - answer.length : 0;
        hand_on(before);
        drop(done - before);
        first_ = answer.first;
        second_ = answer.second;
        reply = answer.kind == Answer::Kind::position ? Reply::position : Reply::mode;
        if (reply == Reply::position) decoder_.expect_position_reply();
    }
    const size_t in_progress = decoder_.bytes_in_progress();
    if (pending_count_ > in_progress) hand_on(pending_count_ - in_progress);
    return reply;
}

void ReplyScanner::release() {
    hand_on(pending_count_);
    decoder_.discard();
}

// Held bytes that are no report after all leave a whole report still to
// come, which is longer than what any held start lacks.
size_t ReplyScanner::fewest_to_position() const {
    const size_t held = decoder_.held_count();
    const uint8_t* bytes = decoder_.held_bytes();
    size_t at = 0;
    while (at + 1 < held && bytes[at + 1] == escape_byte) ++at;  // the last Esc
    if (held == 0 || bytes[at] != escape_byte) return shortest_position_report;
    const size_t count = held - at;
    if (count == 1) return shortest_position_report - 1;
    if (bytes[at + 1] != '[') return shortest_position_report;
    if (count == 2) return shortest_position_report - 2;
    size_t i = at + 2;
    while (i < held && is_digit(bytes[i])) ++i;
    if (i == at + 2) return shortest_position_report;  // a private marker: a mode report
    if (i == held) return 3;                           // ; digit R
    if (bytes[i] != ';') return shortest_position_report;
    const size_t second = ++i;
    while (i < held && is_digit(bytes[i])) ++i;
    if (i != held) return shortest_position_report;
    return i == second ? 2 : 1;  // digit R, or R
}

}  // namespace posix
}  // namespace versw
