// Turns the bytes that a terminal sends into key strings, one key at a time.
// Bytes go in one by one, so that the decoder never holds more than the
// bytes of the key that is being decoded.
#ifndef VERSW_RUNTIME_POSIX_KEYS_DECODER_H
#define VERSW_RUNTIME_POSIX_KEYS_DECODER_H

#include <stddef.h>
#include <stdint.h>

#include "byte_string.h"
#include "runtime/posix/keys/pc_codes.h"
#include "runtime/posix/keys/terminfo_keys.h"
#include "runtime/posix/terminal/unibilium_c.h"

namespace versw {
namespace posix {

// What one step of reading the keyboard gives, from the decoder up to the
// keyboard calls: the decoder says key, report, incomplete or none, and the
// keyboard adds hang_up.
enum class KeyStep : uint8_t {
    key,         // a key was taken, with or without a PC code: its key string
    report,      // a whole sequence that no key sends (a mouse or focus report,
                 // a reply, an unknown or cut-off sequence), taken and discarded
    incomplete,  // the bytes so far begin a key or report; more may follow
    none,        // no byte is held
    hang_up,     // the keyboard is gone for good
};

class KeyDecoder {
  public:
    KeyDecoder() = default;
    KeyDecoder(const KeyDecoder&) = delete;
    KeyDecoder& operator=(const KeyDecoder&) = delete;
    ~KeyDecoder() = default;

    // Uses the key sequences of the terminal type `term` from its terminfo
    // `entry` (none: only the common ANSI ones), besides the common ones.
    // The entry is read here and not kept. False when the decoder cannot be
    // had.
    bool open(const char* term, const unibi_term* entry);
    // The same with the entry of `term` read for the decoder alone.
    bool open(const char* term);
    void close();

    // Takes one byte from the terminal.
    void push(uint8_t byte);
    // The key or report that the bytes taken so far make, with its key
    // string (empty for a report or a key without a PC code); incomplete
    // while they only begin one, none when no byte is held.
    KeyStep next(KeyString* key);
    // Ends an incomplete key once the terminal has said no more for the
    // escape wait time: a lone Esc or Alt with a key is a key, a cut-off
    // sequence a report, discarded whole.
    KeyStep force(KeyString* key);
    // Forgets every byte held.
    void discard();

    // Whether bytes are held, or a key decoded from them still waits to be
    // taken (one byte can end a cut-off sequence and be a key itself).
    bool holds_bytes() const { return held_ > 0 || mode_ != Mode::bytes || ready_count_ > 0; }
    // How long the bytes held wait for their next byte: the escape wait
    // while they may still be a key typed by a person (Esc, Alt with a key,
    // ESC [ alone), the longer sequence wait once they can only be a
    // sequence that the terminal sends, which a pause may have cut; no
    // time at all while a decoded key waits to be taken.
    int escape_wait_ms() const;

    // A cursor position reply (ESC [ row ; column R) that arrives later is
    // dropped, once, instead of being taken for a modified F3.
    void expect_position_reply() { reply_expected_ = true; }
    bool expects_position_reply() const { return reply_expected_; }

    // The terminal's answers among the reports: the cursor position reply
    // while one is expected, and a mode report (ESC [ ? mode ; state $ y).
    struct Answer {
        enum class Kind : uint8_t { none, position, mode };
        Kind kind;
        uint16_t first;   // the row, or the mode
        uint16_t second;  // the column, or the mode's state
        size_t length;    // its bytes
    };
    // Of the step that next() or force() gave last.
    const Answer& last_answer() const { return last_answer_; }
    // The bytes taken that belong to no unit given yet: the held bytes, or
    // all of a control string or long sequence so far.
    size_t bytes_in_progress() const;
    // The bytes held while they begin a unit (none inside a control string
    // or a long sequence).
    const uint8_t* held_bytes() const { return bytes_; }
    size_t held_count() const { return mode_ == Mode::bytes ? held_ : 0; }

    static constexpr size_t max_held = 64;
    static constexpr int key_wait_ms = 50;
    static constexpr int sequence_wait_ms = 1000;

    // What one run of bytes at the front of those held makes.
    enum class UnitKind : uint8_t {
        incomplete,   // more bytes may follow
        key,          // a key, with or without a PC code
        report,       // something no key sends: discarded whole
        string_open,  // the opening of a control string, which the decoder skips to its end
    };
    struct Unit {
        UnitKind kind;
        size_t length;  // bytes taken, for a key or a report
        DecodedKey key;
        bool has_code;  // false: a key the PC keyboard cannot type
        bool rxvt;      // read by rxvt's forms, ahead of terminfo
        Answer answer;  // a report that answers a question
    };

  private:
    enum class Mode : uint8_t {
        bytes,     // bytes are held until they make a unit
        string,    // inside a control string, until BEL or ST
        skipping,  // a control sequence longer than max_held, until its final byte
    };

    void settle();
    void take_unit(const Unit& unit);
    void queue(const KeyString& key, KeyStep step, const Answer& answer = Answer{});
    void forget_front(size_t count);
    void reset_bytes();
    void take_string_byte(uint8_t byte);
    void overflow();

    size_t leading_escapes() const;
    size_t mouse_opening() const;
    Unit opening_unit(size_t length) const;
    Unit scan() const;
    Unit scan_escape(const uint8_t* bytes, size_t count) const;
    Unit scan_control_sequence(const uint8_t* bytes, size_t count) const;
    Unit read_control_sequence(const uint8_t* bytes, size_t final_at) const;
    Unit scan_ss3(const uint8_t* bytes, size_t count) const;
    Unit scan_character(const uint8_t* bytes, size_t count) const;
    bool read_position_reply(const uint8_t* parameters, size_t length, Answer* answer) const;
    bool only_a_sequence() const;
    KeyStep forced_key(KeyString* key) const;

    struct Ready {
        KeyString key;
        KeyStep step;  // key or report
        Answer answer;
    };
    static constexpr size_t max_ready = 4;

    TerminfoKeys terminfo_;
    uint8_t bytes_[max_held] = {};
    size_t held_ = 0;  // bytes of the key being decoded
    Mode mode_ = Mode::bytes;
    size_t string_length_ = 0;  // bytes inside the control string so far
    size_t skipped_ = 0;        // bytes of a long sequence so far
    uint8_t string_last_ = 0;   // the string's latest byte
    uint8_t string_utf8_left_ = 0;
    Ready ready_[max_ready] = {};
    size_t ready_count_ = 0;
    bool open_ = false;
    bool rxvt_numbering_ = false;
    bool reply_expected_ = false;
    Answer last_answer_ = {};
};

}  // namespace posix
}  // namespace versw

#endif
