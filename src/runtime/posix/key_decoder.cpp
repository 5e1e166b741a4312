#include "runtime/posix/key_decoder.h"

#include <string.h>
#include <termkey.h>

#include "runtime/posix/key_table.h"
#include "runtime/posix/rxvt_keys.h"

namespace versw {
namespace posix {
namespace {

constexpr uint8_t escape = 0x1B;
constexpr uint8_t bell = 0x07;
// libtermkey reads at most 16 parameters: 15 separators.
constexpr size_t max_separators = 15;
// Longer than this, a sequence that starts with Esc and is cut off by the
// escape wait is no key: Esc alone, or Alt with one key.
constexpr size_t alt_key_length = 2;
constexpr size_t reply_digits_max = 5;

// The terminfo key_mouse entry makes libtermkey read three bytes after its
// prefix as an old-style mouse report, which splits the extended mouse
// reports into stray characters; the ANSI driver decodes both forms whole.
const char* drop_mouse_prefix(const char* name, const char* value, void*) {
    return strcmp(name, "key_mouse") == 0 ? nullptr : value;
}

bool is_digit(uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

// Where libtermkey ends a control sequence.
bool is_final(uint8_t byte) {
    return byte >= 0x40 && byte < 0x80;
}
bool is_intermediate(uint8_t byte) {
    return byte >= 0x20 && byte < 0x30;
}
bool is_private_marker(uint8_t byte) {
    return byte >= '<' && byte <= '?';
}

bool is_continuation(uint8_t byte) {
    return byte >= 0x80 && byte < 0xC0;
}
bool starts_character(uint8_t byte) {
    return byte < 0x80 || (byte >= 0xC2 && byte <= 0xF4);
}

// How many continuation bytes follow a UTF-8 lead byte; none after a byte
// that leads no character.
uint8_t utf8_continuations(uint8_t byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return 1;
    if (byte >= 0xE0 && byte <= 0xEF) return 2;
    return byte >= 0xF0 && byte <= 0xF4 ? 3 : 0;
}

// Keys come as characters, function keys and named keys; the other kinds
// are the terminal's reports and sequences it does not know.
bool is_key(const TermKeyKey& key) {
    return key.type == TERMKEY_TYPE_UNICODE || key.type == TERMKEY_TYPE_FUNCTION ||
           key.type == TERMKEY_TYPE_KEYSYM;
}

// Digits from bytes[*at], at least one and at most reply_digits_max.
bool skip_number(const uint8_t* bytes, size_t count, size_t* at) {
    const size_t start = *at;
    while (*at < count && is_digit(bytes[*at])) ++*at;
    return *at > start && *at - start <= reply_digits_max;
}

}  // namespace

KeyDecoder::~KeyDecoder() {
    close();
}

bool KeyDecoder::open(const char* term) {
    close();
    const int flags = TERMKEY_FLAG_UTF8 | TERMKEY_FLAG_NOSTART;
    termkey_ = termkey_new_abstract(term != nullptr ? term : "", flags);
    if (termkey_ == nullptr) return false;
    termkey_hook_terminfo_getstr(termkey_, drop_mouse_prefix, nullptr);
    if (termkey_start(termkey_) == 0 || termkey_get_buffer_size(termkey_) < max_held) {
        close();
        return false;
    }
    held_ = fed_ = 0;
    holding_ = in_string_ = ready_ = false;
    rxvt_numbering_ = uses_rxvt_numbering(term);
    return true;
}

void KeyDecoder::close() {
    if (termkey_ == nullptr) return;
    termkey_destroy(termkey_);
    termkey_ = nullptr;
    held_ = fed_ = 0;
    holding_ = in_string_ = ready_ = false;
}

size_t KeyDecoder::termkey_buffered() const {
    return termkey_get_buffer_size(termkey_) - termkey_get_buffer_remaining(termkey_);
}

void KeyDecoder::feed_termkey(size_t from) {
    for (size_t i = from; i < held_; ++i) {
        const char c = static_cast<char>(bytes_[i]);
        termkey_push_bytes(termkey_, &c, 1);
    }
    fed_ = held_;
}

void KeyDecoder::forget_front(size_t count) {
    if (count > held_) count = held_;
    memmove(bytes_, bytes_ + count, held_ - count);
    held_ -= count;
    fed_ = fed_ > count ? fed_ - count : 0;
}

// libtermkey holds no more than the opening of a control sequence or a
// part of one key; forcing it out drops those bytes.
void KeyDecoder::drop_all() {
    TermKeyKey ignored{};
    while (termkey_buffered() > 0 && termkey_getkey_force(termkey_, &ignored) == TERMKEY_RES_KEY) {
    }
    held_ = fed_ = 0;
    utf8_left_ = 0;
    holding_ = in_string_ = false;
}

size_t KeyDecoder::leading_escapes() const {
    size_t escapes = 0;
    while (escapes < held_ && bytes_[escapes] == escape) ++escapes;
    return escapes;
}

// Whether the bytes held are the opening of a control sequence, ESC [,
// after any further Esc bytes that stand for Alt.
bool KeyDecoder::opens_control_sequence() const {
    const size_t escapes = leading_escapes();
    return escapes > 0 && escapes + 1 == held_ && bytes_[held_ - 1] == '[';
}

// libtermkey looks up a table with the whole command of a sequence, so that
// a private marker or an intermediate byte, or too many parameters, make it
// read or write beyond its tables. No key sends such a sequence.
bool KeyDecoder::control_sequence_is_safe() const {
    size_t separators = 0;
    for (size_t i = fed_; i + 1 < held_; ++i) {
        const uint8_t byte = bytes_[i];
        if (is_intermediate(byte) || (i == fed_ && is_private_marker(byte))) return false;
        if (byte == ';' && ++separators > max_separators) return false;
        // Keys send digits and separators only.
        if (byte != ';' && !is_digit(byte)) return false;
    }
    return true;
}

// ESC ] and ESC P open the strings of terminal replies, after any further
// Esc bytes. libtermkey would hold a string to its end and, forced, read
// its inside as keys, sequences that it cannot read safely among them; the
// decoder holds strings itself.
bool KeyDecoder::opens_control_string() const {
    const uint8_t last = bytes_[held_ - 1];
    return held_ >= 2 && leading_escapes() == held_ - 1 && (last == ']' || last == 'P');
}

// BEL or ESC \ ends the string, which is dropped whole. Bytes beyond what
// the decoder holds are only looked at for the end.
void KeyDecoder::take_string_byte(uint8_t byte) {
    const bool ends = byte == bell || (string_last_ == escape && byte == '\\');
    string_last_ = byte;
    if (ends) {
        drop_report();
        return;
    }
    if (held_ < max_held) bytes_[held_++] = byte;
}

bool KeyDecoder::front_is_position_reply(size_t count) const {
    if (count < 6 || bytes_[0] != escape || bytes_[1] != '[' || bytes_[count - 1] != 'R') {
        return false;
    }
    size_t at = 2;
    if (!skip_number(bytes_, count, &at) || at >= count || bytes_[at] != ';') return false;
    ++at;
    return skip_number(bytes_, count, &at) && at == count - 1;
}

// The held bytes become one key string, which libtermkey does not see.
void KeyDecoder::deliver(const KeyString& key, bool from_key) {
    drop_all();
    ready_ = true;
    ready_key_ = key;
    ready_from_key_ = from_key;
}

void KeyDecoder::drop_report() {
    deliver(empty_key(), false);
}

// A held control sequence ends at its final byte, or at the $ that rxvt
// ends some with.
bool KeyDecoder::ends_held_sequence(uint8_t byte) const {
    return is_final(byte) || ends_rxvt_sequence(bytes_ + fed_, held_ - fed_, byte);
}

// The bytes held, after their leading Esc bytes, make a whole rxvt key:
// one Esc more stands for Alt, two or more make no key.
bool KeyDecoder::take_rxvt_form() {
    const size_t escapes = leading_escapes();
    if (escapes == 0) return false;
    TermKeyKey key{};
    const RxvtForm form = rxvt_key(bytes_ + escapes, held_ - escapes, rxvt_numbering_, &key);
    if (form == RxvtForm::none) return false;
    if (form == RxvtForm::discarded || escapes > 2) {
        deliver(empty_key(), true);
        return true;
    }
    if (escapes == 2) key.modifiers |= TERMKEY_KEYMOD_ALT;
    deliver(key_string_for(key), true);
    return true;
}

void KeyDecoder::push(uint8_t byte) {
    if (termkey_ == nullptr) return;
    if (in_string_) {
        take_string_byte(byte);
        return;
    }
    // A sequence this long is no key: it is dropped whole.
    if (held_ == max_held) drop_report();
    // libtermkey sees UTF-8 only whole and well formed, so that it never
    // takes a byte for the start of a key that is none: a C1 control
    // outside a character would open a sequence or a string. A character
    // cut short goes with what is held, and the byte starts anew; a byte
    // that can start no character goes with what is held.
    if (utf8_left_ > 0 && !is_continuation(byte)) drop_report();
    if (is_continuation(byte) ? utf8_left_ == 0 : !starts_character(byte)) {
        drop_report();
        return;
    }
    utf8_left_ =
        is_continuation(byte) ? static_cast<uint8_t>(utf8_left_ - 1) : utf8_continuations(byte);
    if (holding_) {
        const bool ends = ends_held_sequence(byte);
        bytes_[held_++] = byte;
        if (!ends) return;
        holding_ = false;
        if (take_rxvt_form()) return;
        // Ended by rxvt's $ but no rxvt key: libtermkey would wait on.
        if (!control_sequence_is_safe() || !is_final(byte)) {
            drop_report();
            return;
        }
        feed_termkey(fed_);
        return;
    }
    // ESC O takes one final byte; libtermkey reads any other byte after it
    // outside its table. ESC O is dropped, and the byte starts anew.
    if (held_ > 0 && bytes_[held_ - 1] == 'O' && leading_escapes() == held_ - 1 &&
        !is_final(byte)) {
        drop_report();
        push(byte);
        return;
    }
    bytes_[held_++] = byte;
    if (opens_control_string()) {
        in_string_ = true;
        string_last_ = byte;
        return;
    }
    // ESC O and a letter: rxvt's Ctrl with an arrow.
    if (held_ >= 3 && bytes_[held_ - 2] == 'O' && take_rxvt_form()) return;
    feed_termkey(fed_);
    holding_ = opens_control_sequence();
}

Decoded KeyDecoder::next(KeyString* key) {
    if (termkey_ == nullptr) return Decoded::nothing;
    if (ready_) {
        ready_ = false;
        took_key_ = ready_from_key_;
        *key = ready_key_;
        return Decoded::key;
    }
    if (held_ == 0) return Decoded::nothing;
    if (holding_ || in_string_) return Decoded::incomplete;
    TermKeyKey decoded{};
    const TermKeyResult result = termkey_getkey(termkey_, &decoded);
    if (result == TERMKEY_RES_AGAIN) return Decoded::incomplete;
    const size_t taken = fed_ - termkey_buffered();
    if (result != TERMKEY_RES_KEY) {
        forget_front(taken);
        return held_ > 0 ? Decoded::incomplete : Decoded::nothing;
    }
    took_key_ = is_key(decoded);
    if (reply_expected_ && front_is_position_reply(taken)) {
        reply_expected_ = false;
        took_key_ = false;
        *key = empty_key();
    } else {
        *key = key_string_for(decoded);
    }
    forget_front(taken);
    return Decoded::key;
}

KeyString KeyDecoder::force() {
    took_key_ = false;
    if (termkey_ == nullptr || held_ == 0) return empty_key();
    // Esc and the opening of a string alone: Alt with that key.
    if (in_string_ && held_ == alt_key_length) {
        in_string_ = false;
        feed_termkey(fed_);
    }
    // A character cut short is no key either.
    if (holding_ || in_string_ || utf8_left_ > 0 ||
        (held_ > alt_key_length && bytes_[0] == escape)) {
        drop_all();
        return empty_key();
    }
    TermKeyKey decoded{};
    if (termkey_getkey_force(termkey_, &decoded) != TERMKEY_RES_KEY) {
        drop_all();
        return empty_key();
    }
    forget_front(fed_ - termkey_buffered());
    took_key_ = is_key(decoded);
    return key_string_for(decoded);
}

void KeyDecoder::discard() {
    if (termkey_ == nullptr) return;
    drop_all();
    ready_ = false;
}

int KeyDecoder::escape_wait_ms() const {
    return termkey_ == nullptr ? 0 : termkey_get_waittime(termkey_);
}

}  // namespace posix
}  // namespace versw
