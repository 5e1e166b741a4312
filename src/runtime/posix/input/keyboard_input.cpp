#include "runtime/posix/input/keyboard_input.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include "runtime/host.h"
#include "runtime/posix/keys/decoder.h"
#include "runtime/posix/process/io.h"
#include "runtime/posix/terminal/record.h"
#include "runtime/posix/terminal/terminfo.h"
#include "runtime/posix/terminal/tty.h"

namespace versw {
namespace posix {
namespace {

enum class ByteRead : uint8_t { byte, none, hang_up };

// Bytes read while waiting for a reply; the terminal's own buffer holds no
// more than this in one go.
constexpr size_t early_capacity = 4096;

struct Keyboard {
    bool open;
    SavedMode mode;
    uint8_t early[early_capacity];
    size_t early_start;
    size_t early_count;
    int64_t last_byte_ms;
};

Keyboard keyboard;
KeyDecoder decoder;
bool decoder_open = false;
// A position reply is awaited among the keys, after its wait ran out.
bool late_reply_due = false;

// The decoder reads its key strings from terminfo when the first key is
// taken, not at start: that is after the screen's question and the prompt
// have gone out, so that the terminal answers while nobody waits.
void open_decoder_once() {
    if (!decoder_open) decoder_open = decoder.open(terminal_type(), terminal_entry());
}

// The milliseconds that an incomplete sequence still waits; -1 when none is.
int escape_wait_left_ms() {
    if (!decoder.holds_bytes()) return -1;
    const int64_t left = keyboard.last_byte_ms + decoder.escape_wait_ms() - monotonic_ms();
    return left > 0 ? static_cast<int>(left) : 0;
}

bool take_early_byte(uint8_t* byte) {
    if (keyboard.early_count == 0) return false;
    *byte = keyboard.early[keyboard.early_start];
    keyboard.early_start = (keyboard.early_start + 1) % early_capacity;
    --keyboard.early_count;
    return true;
}

ByteRead read_terminal_byte_now(uint8_t* byte) {
    pollfd watched{STDIN_FILENO, POLLIN, 0};
    const int ready = retry_on_eintr([&] { return poll(&watched, 1, 0); });
    if (ready <= 0) return ByteRead::none;
    if ((watched.revents & POLLIN) == 0) return ByteRead::hang_up;
    const ssize_t got = retry_on_eintr([&] { return read(STDIN_FILENO, byte, 1); });
    if (got == 1) return ByteRead::byte;
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ByteRead::none;
    return ByteRead::hang_up;
}

// The signals after which the screen calls have something to follow.
sigset_t wake_signals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGWINCH);
    sigaddset(&set, SIGCONT);
    return set;
}

// Sleeps until the terminal has a byte or hangs up, a signal comes, or
// `timeout_ms` passes (-1: no limit). For a caller that follows the screen,
// a resize or continue that came since the screen calls last looked is
// noticed with those signals blocked, and they are let in only inside
// ppoll: none can slip in between the look and the sleep.
void sleep_until_input(int timeout_ms, bool for_screen) {
    const sigset_t wake = wake_signals();
    sigset_t before;
    sigprocmask(SIG_BLOCK, &wake, &before);
    if (!(for_screen && screen_needs_following())) {
        pollfd watched{STDIN_FILENO, POLLIN, 0};
        timespec limit{timeout_ms / 1000, static_cast<long>(timeout_ms % 1000) * 1000000L};
        ppoll(&watched, 1, timeout_ms < 0 ? nullptr : &limit, &before);
    }
    sigprocmask(SIG_SETMASK, &before, nullptr);
}

ByteRead read_byte_now(uint8_t* byte) {
    return take_early_byte(byte) ? ByteRead::byte : read_terminal_byte_now(byte);
}

// Keys read early and never taken go back to the terminal for whatever runs
// next, ahead of those typed after them.
void give_back_waiting_keys() {
    if (keyboard.early_count == 0) return;
    uint8_t byte = 0;
    while (keyboard.early_count < early_capacity &&
           read_terminal_byte_now(&byte) == ByteRead::byte) {
        keyboard_keep_byte(byte);
    }
    while (take_early_byte(&byte) && give_back_to_terminal(STDIN_FILENO, &byte, 1)) {
    }
    keyboard.early_count = 0;
}

}  // namespace

bool keyboard_open() {
    if (keyboard.open) return true;
    if (!host::stdin_is_console()) return false;
    if (!enter_key_mode(STDIN_FILENO, &keyboard.mode)) return false;
    keyboard.open = true;
    keyboard.early_start = 0;
    keyboard.early_count = 0;
    return true;
}

bool keyboard_is_open() {
    return keyboard.open;
}

int keyboard_fd() {
    return STDIN_FILENO;
}

void keyboard_keep_byte(uint8_t byte) {
    if (keyboard.early_count == early_capacity) return;
    keyboard.early[(keyboard.early_start + keyboard.early_count) % early_capacity] = byte;
    ++keyboard.early_count;
}

void keyboard_expect_position_reply() {
    decoder.expect_position_reply();
    late_reply_due = true;
}

KeyStep keyboard_take_key(KeyString* key) {
    // A terminal that refused key mode gives no keys: nothing to wait for.
    if (!keyboard.open) return KeyStep::hang_up;
    open_decoder_once();
    for (;;) {
        const KeyStep step = decoder.next(key);
        if (late_reply_due && !decoder.expects_position_reply()) {
            late_reply_due = false;
            record.answer_due_fd = -1;
        }
        if (step == KeyStep::key || step == KeyStep::report) return step;
        uint8_t byte = 0;
        switch (read_byte_now(&byte)) {
            case ByteRead::byte:
                decoder.push(byte);
                keyboard.last_byte_ms = monotonic_ms();
                continue;
            case ByteRead::hang_up:
                return KeyStep::hang_up;
            case ByteRead::none:
                break;
        }
        if (step == KeyStep::incomplete && escape_wait_left_ms() == 0) return decoder.force(key);
        return step;
    }
}

void keyboard_wait_input(bool for_screen) {
    if (!keyboard.open || keyboard.early_count > 0) return;
    sleep_until_input(escape_wait_left_ms(), for_screen);
}

}  // namespace posix

namespace host {

void keyboard_end() {
    if (!posix::keyboard.open) return;
    posix::keyboard.open = false;
    // In the mode found, the terminal's answer is the shell's.
    if (posix::record.answer_due_fd == STDIN_FILENO) posix::record.answer_due_fd = -1;
    posix::late_reply_due = false;
    posix::give_back_waiting_keys();
    posix::restore_mode(&posix::keyboard.mode);
}

void keyboard_discard() {
    if (!posix::keyboard.open) return;
    tcflush(STDIN_FILENO, TCIFLUSH);
    posix::keyboard.early_start = 0;
    posix::keyboard.early_count = 0;
    posix::decoder.discard();
}

}  // namespace host
}  // namespace versw
