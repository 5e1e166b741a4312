#include "runtime/posix/input/questions.h"

#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <unistd.h>

#include "runtime/posix/input/keyboard_input.h"
#include "runtime/posix/process/io.h"
#include "runtime/posix/terminal/alt_modes.h"
#include "runtime/posix/terminal/bytes.h"
#include "runtime/posix/terminal/record.h"
#include "runtime/posix/terminal/terminfo.h"
#include "runtime/posix/terminal/tty.h"

namespace versw {
namespace posix {
namespace {

// The questions go out in one write, the position query last: its answer
// comes after all the others, so that waiting for it waits for them too.
constexpr size_t longest_questions = 64;
constexpr int reply_wait_ms = 500;
// What an end by a signal waits for an answer due: a terminal that answers
// at all answers within a few milliseconds.
constexpr int answer_wait_at_end_ms = 50;
// Bytes typed at the controlling terminal while its answer was awaited;
// they go back to it for whatever runs next.
constexpr size_t typed_capacity = 256;

struct TypedAhead {
    uint8_t bytes[typed_capacity];
    size_t count;
};

void keep_as_key(uint8_t byte, void*) {
    keyboard_keep_byte(byte);
}

void keep_for_terminal(uint8_t byte, void* context) {
    TypedAhead* typed = static_cast<TypedAhead*>(context);
    if (typed->count < typed_capacity) typed->bytes[typed->count++] = byte;
}

// Hands the bytes to the scanner; true once they completed the position
// report, which is the last of them.
bool scan_reply_bytes(const uint8_t* bytes, size_t count, ReplyScanner* scanner) {
    for (size_t i = 0; i < count; ++i) {
        switch (scanner->take(bytes[i])) {
            case Reply::position:
                return true;
            case Reply::mode:
                alt_modes_note_report(scanner->mode(), scanner->mode_state());
                break;
            case Reply::none:
                break;
        }
    }
    return false;
}

// Each read asks for no more than can still come before the position
// report ends, so that nothing typed after it is taken: a report sent in
// one piece takes a few reads, not one read a byte.
bool await_reply(int fd, ReplyScanner* scanner) {
    const int64_t deadline = monotonic_ms() + reply_wait_ms;
    uint8_t bytes[longest_questions];
    for (;;) {
        const int64_t left = deadline - monotonic_ms();
        if (left <= 0) return false;
        pollfd watched{fd, POLLIN, 0};
        const int ready = retry_on_eintr([&] { return poll(&watched, 1, static_cast<int>(left)); });
        if (ready <= 0 || (watched.revents & POLLIN) == 0) return false;
        const size_t wanted = scanner->fewest_to_position();
        const ssize_t got = retry_on_eintr([&] { return read(fd, bytes, wanted); });
        if (got <= 0) return false;
        if (scan_reply_bytes(bytes, static_cast<size_t>(got), scanner)) return true;
    }
}

// `before` is asked first, in the same write. The answer is due on `in_fd`
// from before the write on.
bool send_questions(int out_fd, int in_fd, const char* before, size_t before_length) {
    char questions[longest_questions];
    if (before_length + sizeof sequence::position_question > sizeof questions) return false;
    memcpy(questions, before, before_length);
    memcpy(questions + before_length, sequence::position_question,
           sizeof sequence::position_question - 1);
    record.answer_due_fd = in_fd;
    publish();
    return write_all(out_fd, questions, before_length + sizeof sequence::position_question - 1);
}

bool await_position(int in_fd, ReplyScanner* scanner, uint16_t* row, uint16_t* column) {
    if (!await_reply(in_fd, scanner)) return false;
    record.answer_due_fd = -1;
    *row = scanner->row();
    *column = scanner->column();
    return true;
}

// The keyboard's questions are out and their answer not yet awaited.
bool keyboard_question_out = false;

// The Alt modes are asked with the first position query only: asked again
// after the run switched them, they would read as the user's own.
bool send_keyboard_questions() {
    static bool modes_asked = false;
    const size_t modes_length = modes_asked ? 0 : sizeof sequence::alt_mode_questions - 1;
    modes_asked = true;
    return send_questions(STDOUT_FILENO, keyboard_fd(), sequence::alt_mode_questions, modes_length);
}

bool ask_keyboard(uint16_t* row, uint16_t* column) {
    if (!keyboard_is_open()) return false;
    const bool sent = keyboard_question_out || send_keyboard_questions();
    keyboard_question_out = false;
    if (!sent) return false;
    ReplyScanner scanner(keep_as_key, nullptr);
    const bool answered = await_position(keyboard_fd(), &scanner, row, column);
    scanner.release();
    if (!answered) keyboard_expect_position_reply();
    return answered;
}

// With standard input redirected, the controlling terminal is still the
// keyboard: once it has answered, it stays in key mode until the screen
// ends, so that keys typed meanwhile are neither echoed nor able to stop
// the run, and wait in its queue for whatever runs next.
struct ControllingTerminal {
    int fd;
    SavedMode mode;
};
ControllingTerminal controlling{-1, {}};

bool ask_through(int fd, uint16_t* row, uint16_t* column) {
    TypedAhead typed{};
    ReplyScanner scanner(keep_for_terminal, &typed);
    const bool answered =
        send_questions(fd, fd, "", 0) && await_position(fd, &scanner, row, column);
    scanner.release();
    give_back_to_terminal(fd, typed.bytes, typed.count);
    return answered;
}

// Asked again later, the question goes through the terminal already held.
bool ask_controlling_terminal(uint16_t* row, uint16_t* column) {
    if (controlling.fd >= 0) return ask_through(controlling.fd, row, column);
    const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    controlling.fd = fd;
    const bool answered = enter_key_mode(fd, &controlling.mode) && ask_through(fd, row, column);
    if (!answered) release_controlling_terminal();
    return answered;
}

// The bytes that arrive while an end by a signal awaits the answer: every
// control sequence among them is the terminal's (the answers to the
// questions, mode reports among them) and is dropped; the position report
// ends the wait. Bytes before it that began no sequence are typed keys.
// The main flow may have read the report's start already: parameter bytes
// that come first and end in its R are its rest.
class DueAnswer {
  public:
    explicit DueAnswer(int fd) : fd_(fd) {}

    // True once the position report is whole.
    bool take(uint8_t byte) {
        const bool first = !began_;
        began_ = true;
        if (byte == escape_byte) {
            give_back();
            hold(byte);
            return false;
        }
        if (first && is_parameter(byte)) in_rest_ = true;
        if (count_ == 1 && !in_rest_) {
            if (byte == '[') {
                hold(byte);
                return false;
            }
        } else if (count_ >= 2 || in_rest_) {
            if (is_parameter(byte) || is_intermediate(byte)) {
                hold(byte);
                return false;
            }
            const bool report = byte == 'R';
            if (is_final(byte) && (report || !in_rest_)) {
                count_ = 0;
                in_rest_ = false;
                return report;
            }
        }
        give_back();
        give_back_to_terminal(fd_, &byte, 1);
        return false;
    }
    void give_back() {
        give_back_to_terminal(fd_, held_, count_);
        count_ = 0;
        in_rest_ = false;
    }

  private:
    static bool is_parameter(uint8_t byte) { return byte >= 0x30 && byte < 0x40; }
    static bool is_intermediate(uint8_t byte) { return byte >= 0x20 && byte < 0x30; }
    static bool is_final(uint8_t byte) { return byte >= 0x40 && byte < 0x7F; }
    void hold(uint8_t byte) {
        if (count_ == sizeof held_) give_back();
        held_[count_++] = byte;
    }

    int fd_;
    uint8_t held_[32] = {};
    size_t count_ = 0;
    bool began_ = false;
    bool in_rest_ = false;  // the rest of a report the main flow began
};

}  // namespace

void take_due_answer() {
    const int fd = record.answer_due_fd;
    if (fd < 0) return;
    const int64_t deadline = monotonic_ms() + answer_wait_at_end_ms;
    DueAnswer answer(fd);
    for (;;) {
        const int64_t left = deadline - monotonic_ms();
        if (left <= 0) break;
        pollfd watched{fd, POLLIN, 0};
        const int ready = retry_on_eintr([&] { return poll(&watched, 1, static_cast<int>(left)); });
        if (ready <= 0 || (watched.revents & POLLIN) == 0) break;
        uint8_t byte = 0;
        if (retry_on_eintr([&] { return read(fd, &byte, 1); }) != 1) break;
        if (answer.take(byte)) break;
    }
    answer.give_back();
    record.answer_due_fd = -1;
}

void release_controlling_terminal() {
    if (controlling.fd < 0) return;
    if (record.answer_due_fd == controlling.fd) record.answer_due_fd = -1;
    restore_mode(&controlling.mode);
    close(controlling.fd);
    controlling.fd = -1;
}

void ask_cursor_position_early() {
    if (!keyboard_is_open() || keyboard_question_out) return;
    keyboard_question_out = send_keyboard_questions();
}

void drop_early_answer() {
    if (!keyboard_question_out) return;
    uint16_t row = 0;
    uint16_t column = 0;
    ask_keyboard(&row, &column);
}

bool query_cursor_position(bool input_redirected, uint16_t* row, uint16_t* column) {
    return input_redirected ? ask_controlling_terminal(row, column) : ask_keyboard(row, column);
}

// ---- ReplyScanner.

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
