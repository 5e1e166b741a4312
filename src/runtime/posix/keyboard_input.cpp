/*
 * Reads the terminal on standard input and feeds it to one KeyDecoder, byte by byte, until a key
 * or report comes out. Bytes set aside earlier wait in a ring buffer and are taken before anything
 * still in the terminal, which keeps typing order. Taking a key never waits for input;
 * keyboard_wait_input does the sleeping, and the caller then tries again. The open keyboard, its
 * saved terminal mode and the decoder are shared by all the functions here, so keyboard_open has
 * to succeed before keys can be taken.
 */
#include "runtime/posix/keyboard_input.h"

#include <errno.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include "runtime/posix/descriptor_io.h"
#include "runtime/posix/key_decoder.h"
#include "runtime/posix/tty.h"

namespace versw {
namespace posix {
namespace {

// With none the terminal has no byte at present and may be asked again; hang_up means that input
// has ended or failed.
enum class ByteRead : uint8_t { byte, none, hang_up };

// Bytes read while waiting for a reply; the terminal's own buffer holds no
// more than this in one go.
constexpr size_t early_capacity = 4096;

// early is a ring: early_start is the place of the oldest byte and early_count the number held, so
// the next free place is their sum modulo the capacity. last_byte_ms is when the decoder last got
// a byte.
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

// The milliseconds that an incomplete sequence still waits; -1 when none is.
int escape_wait_left_ms() {
    if (!decoder.holds_bytes()) return -1;
    // With a last byte at 1000 ms, a wait of 50 ms and the clock at 1030, 20 ms are left. A time
    // already past gives 0, kept apart from the -1 for no wait.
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
    int ready = 0;
    do {
        ready = poll(&watched, 1, 0);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return ByteRead::none;
    // POLLIN is tested first, so bytes that came before a hang-up are still read; an event without
    // it means there is nothing left to read.
    if ((watched.revents & POLLIN) == 0) return ByteRead::hang_up;
    for (;;) {
        const ssize_t got = read(STDIN_FILENO, byte, 1);
        if (got == 1) return ByteRead::byte;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return ByteRead::none;
        return ByteRead::hang_up;
    }
}

KeyStep key_or_report() {
    return decoder.took_key() ? KeyStep::key : KeyStep::report;
}

ByteRead read_byte_now(uint8_t* byte) {
    return take_early_byte(byte) ? ByteRead::byte : read_terminal_byte_now(byte);
}

// Keys read early and never taken go back to the terminal for whatever runs
// next, ahead of those typed after them.
void give_back_waiting_keys() {
    if (keyboard.early_count == 0) return;
    uint8_t byte = 0;
    // Moves what the terminal still holds behind the early bytes, so that all go back in typing
    // order. Room is checked before the read, since keyboard_keep_byte drops a byte when the ring
    // is full.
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
    if (!enter_key_mode(STDIN_FILENO, &keyboard.mode)) return false;
    const char* term = getenv("TERM");
    if (!decoder.open(term)) {
        // Key mode is already on here, so a failed open has to undo it.
        restore_mode(&keyboard.mode);
        return false;
    }
    keyboard.open = true;
    keyboard.early_start = 0;
    keyboard.early_count = 0;
    return true;
}

void keyboard_close() {
    if (!keyboard.open) return;
    keyboard.open = false;
    give_back_waiting_keys();
    restore_mode(&keyboard.mode);
}

bool keyboard_is_open() {
    return keyboard.open;
}

int keyboard_fd() {
    return STDIN_FILENO;
}

void keyboard_keep_byte(uint8_t byte) {
    // When the ring is full the new byte is dropped and the older ones stay.
    if (keyboard.early_count == early_capacity) return;
    keyboard.early[(keyboard.early_start + keyboard.early_count) % early_capacity] = byte;
    ++keyboard.early_count;
}

void keyboard_expect_position_reply() {
    decoder.expect_position_reply();
}

KeyStep keyboard_take_key(KeyString* key) {
    // A terminal that refused key mode gives no keys: nothing to wait for.
    if (!keyboard.open) return KeyStep::hang_up;
    for (;;) {
        // The decoder is asked before each read, so a key already complete is returned without
        // taking bytes that belong to the next one.
        const Decoded decoded = decoder.next(key);
        if (decoded == Decoded::key) return key_or_report();
        uint8_t byte = 0;
        switch (read_byte_now(&byte)) {
            case ByteRead::byte:
                decoder.push(byte);
                // Each byte starts the escape wait afresh, so the limit applies to the gap between
                // bytes and not to the whole sequence.
                keyboard.last_byte_ms = monotonic_ms();
                continue;
            case ByteRead::hang_up:
                return KeyStep::hang_up;
            case ByteRead::none:
                break;
        }
        // Reached only after a read found nothing, so a byte that came late but is already there
        // still joins its sequence: after ESC, a waiting [ is pushed rather than Esc being forced
        // out.
        if (decoded == Decoded::incomplete && escape_wait_left_ms() == 0) {
            *key = decoder.force();
            return key_or_report();
        }
        return KeyStep::none;
    }
}

void keyboard_wait_input(int limit_ms) {
    if (!keyboard.open || keyboard.early_count > 0) return;
    int timeout = limit_ms;
    const int escape_left = escape_wait_left_ms();
    // The shorter wait wins, and a negative limit means no limit: with limit -1 and 30 ms of
    // escape wait left, poll sleeps 30 ms at most, so a lone Esc is given out without another key.
    if (escape_left >= 0 && (timeout < 0 || escape_left < timeout)) timeout = escape_left;
    pollfd watched{STDIN_FILENO, POLLIN, 0};
    poll(&watched, 1, timeout);
}

void keyboard_discard_waiting() {
    if (!keyboard.open) return;
    // Input can wait in three places, the terminal's queue, the ring and the decoder; all are
    // emptied, or half a sequence could join the next key typed.
    tcflush(STDIN_FILENO, TCIFLUSH);
    keyboard.early_start = 0;
    keyboard.early_count = 0;
    decoder.discard();
}

}  // namespace posix
}  // namespace versw
