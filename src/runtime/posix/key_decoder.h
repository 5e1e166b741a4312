// Turns the bytes that a terminal sends into key strings, one key at a time.
// Bytes go in one by one, so that the decoder never holds more than the
// bytes of the key that is being decoded.
#ifndef VERSW_RUNTIME_POSIX_KEY_DECODER_H
#define VERSW_RUNTIME_POSIX_KEY_DECODER_H

#include <stddef.h>
#include <stdint.h>

#include "byte_string.h"

struct TermKey;

namespace versw {
namespace posix {

enum class Decoded : uint8_t {
    key,         // a whole key was taken: its key string (empty when discarded)
    incomplete,  // the bytes so far begin a key; more may follow
    nothing,     // no byte is held
};

class KeyDecoder {
  public:
    KeyDecoder() = default;
    KeyDecoder(const KeyDecoder&) = delete;
    KeyDecoder& operator=(const KeyDecoder&) = delete;
    ~KeyDecoder();

    // Uses the key sequences of the terminal type (terminfo), besides the
    // common ANSI ones. False when the decoder cannot be had.
    bool open(const char* term);
    void close();

    // Takes one byte from the terminal.
    void push(uint8_t byte);
    // The key that the bytes taken so far make, if they make one.
    Decoded next(KeyString* key);
    // Ends an incomplete key once the terminal has said no more for the
    // escape wait time: a lone Esc, Alt with a key, or a cut-off sequence,
    // which is discarded whole.
    KeyString force();
    // Forgets every byte held.
    void discard();
    // Whether the bytes that the last key string came from were a key at
    // all (one without a PC code included), rather than a report or
    // another sequence that no key sends.
    bool took_key() const { return took_key_; }

    bool holds_bytes() const { return held_ > 0; }
    // How long an incomplete sequence waits for its next byte.
    int escape_wait_ms() const;

    // A cursor position reply (ESC [ row ; column R) that arrives later is
    // dropped, once, instead of being taken for a modified F3.
    void expect_position_reply() { reply_expected_ = true; }

    static constexpr size_t max_held = 64;

  private:
    size_t termkey_buffered() const;
    void feed_termkey(size_t from);
    void forget_front(size_t count);
    void drop_all();
    size_t leading_escapes() const;
    bool opens_control_sequence() const;
    bool control_sequence_is_safe() const;
    bool front_is_position_reply(size_t count) const;
    bool ends_held_sequence(uint8_t byte) const;
    bool take_rxvt_form();
    bool opens_control_string() const;
    void take_string_byte(uint8_t byte);
    void deliver(const KeyString& key, bool from_key);
    void drop_report();

    TermKey* termkey_ = nullptr;
    uint8_t bytes_[max_held] = {};
    size_t held_ = 0;       // bytes of the key being decoded
    size_t fed_ = 0;        // how many of them libtermkey has seen
    bool holding_ = false;  // a control sequence waits for its final byte
    // A control string (ESC ] or ESC P) waits for its end; what follows its
    // opening never reaches libtermkey.
    bool in_string_ = false;
    uint8_t string_last_ = 0;  // the string's latest byte, held or not
    uint8_t utf8_left_ = 0;    // continuation bytes the latest character still has
    bool ready_ = false;       // a whole key was taken apart from libtermkey
    KeyString ready_key_{};    // its key string (empty: a discarded sequence)
    bool ready_from_key_ = false;
    bool took_key_ = false;
    bool rxvt_numbering_ = false;
    bool reply_expected_ = false;
};

}  // namespace posix
}  // namespace versw

#endif
