#include "runtime/posix/keys/decoder.h"

#include <string.h>

#include "runtime/posix/keys/forms.h"
#include "runtime/posix/terminal/bytes.h"

namespace versw {
namespace posix {
namespace {

constexpr uint8_t bell = 0x07;
constexpr uint8_t string_terminator = 0x9C;  // ST as one C1 byte
constexpr uint8_t c1_lead = 0xC2;            // C1 codes in UTF-8 begin so
constexpr uint8_t control_sequence = '[';    // ESC [ opens a CSI sequence
constexpr uint8_t single_shift_three = 'O';  // ESC O opens an SS3 sequence
constexpr size_t opening_length = 2;         // ESC and the byte after it
// An old-style mouse report: ESC [ M and three bytes of button and place.
constexpr uint8_t old_mouse_final = 'M';
constexpr size_t old_mouse_bytes = 3;
constexpr size_t reply_digits_max = 5;
// A modifier digit or two after ESC O; more is no key.
constexpr size_t ss3_parameters_max = 4;

// The bytes after Esc that open a control string: OSC, DCS, PM and APC.
constexpr uint8_t string_openers[] = {']', 'P', '^', '_'};

bool is_final(uint8_t byte) {
    return byte >= 0x40 && byte < 0x7F;
}
bool is_intermediate(uint8_t byte) {
    return byte >= 0x20 && byte < 0x30;
}
bool is_parameter(uint8_t byte) {
    return byte >= 0x30 && byte < 0x40;
}
bool opens_string(uint8_t byte) {
    return memchr(string_openers, byte, sizeof string_openers) != nullptr;
}

bool is_continuation(uint8_t byte) {
    return byte >= 0x80 && byte < 0xC0;
}
bool starts_character(uint8_t byte) {
    return byte < 0x80 || (byte >= 0xC2 && byte <= 0xF4);
}

// How many continuation bytes follow a UTF-8 lead byte.
uint8_t utf8_continuations(uint8_t byte) {
    if (byte >= 0xC2 && byte <= 0xDF) return 1;
    if (byte >= 0xE0 && byte <= 0xEF) return 2;
    return byte >= 0xF0 && byte <= 0xF4 ? 3 : 0;
}

// The smallest code point that a lead byte's length may encode, and the
// surrogates and code points beyond Unicode that no character has.
constexpr uint32_t utf8_minimum[] = {0, 0x80, 0x800, 0x10000};
constexpr uint32_t surrogate_first = 0xD800;
constexpr uint32_t surrogate_last = 0xDFFF;
constexpr uint32_t unicode_end = 0x110000;

bool decode_utf8(const uint8_t* bytes, size_t continuations, uint32_t* code_point) {
    static constexpr uint8_t lead_bits[] = {0x7F, 0x1F, 0x0F, 0x07};
    uint32_t value = bytes[0] & lead_bits[continuations];
    for (size_t i = 1; i <= continuations; ++i) value = value << 6 | (bytes[i] & 0x3Fu);
    *code_point = value;
    return value >= utf8_minimum[continuations] && value < unicode_end &&
           (value < surrogate_first || value > surrogate_last);
}

using Unit = KeyDecoder::Unit;
using UnitKind = KeyDecoder::UnitKind;

using Answer = KeyDecoder::Answer;

constexpr Unit incomplete_unit() {
    return Unit{UnitKind::incomplete, 0, DecodedKey{}, false, false, Answer{}};
}
constexpr Unit string_unit() {
    return Unit{UnitKind::string_open, 0, DecodedKey{}, false, false, Answer{}};
}
constexpr Unit report_unit(size_t length) {
    return Unit{UnitKind::report, length, DecodedKey{}, false, false, Answer{}};
}
constexpr Unit key_unit(size_t length, const DecodedKey& key) {
    return Unit{UnitKind::key, length, key, true, false, Answer{}};
}

// A byte that cannot go on with the held bytes ends them as a report. One
// that can start no character goes with them; any other starts anew.
Unit cut_at(size_t at, uint8_t byte) {
    return report_unit(starts_character(byte) ? at : at + 1);
}

// Esc before a unit adds Alt; a second Esc more is no PC key either.
Unit after_escapes(Unit unit, size_t escapes) {
    if (unit.kind != UnitKind::key && unit.kind != UnitKind::report) return unit;
    unit.length += escapes;
    if (unit.kind == UnitKind::key && escapes > 0) {
        unit.key.modifiers = static_cast<uint8_t>(unit.key.modifiers | key_mod_alt);
        if (escapes > 1) unit.has_code = false;
    }
    return unit;
}

bool skip_number(const uint8_t* bytes, size_t count, size_t* at) {
    const size_t start = *at;
    while (*at < count && is_digit(bytes[*at])) ++*at;
    return *at > start && *at - start <= reply_digits_max;
}

uint16_t number_at(const uint8_t* bytes, size_t from, size_t to) {
    uint32_t value = 0;
    for (size_t i = from; i < to; ++i) value = value * 10 + static_cast<uint32_t>(bytes[i] - '0');
    return static_cast<uint16_t>(value);
}

// number ; number, the whole of the parameters from `at` to `end`.
bool read_two_numbers(const uint8_t* parameters, size_t at, size_t end, uint16_t* first,
                      uint16_t* second) {
    const size_t first_at = at;
    if (!skip_number(parameters, end, &at) || at >= end || parameters[at] != ';') return false;
    *first = number_at(parameters, first_at, at);
    const size_t second_at = ++at;
    if (!skip_number(parameters, end, &at) || at != end) return false;
    *second = number_at(parameters, second_at, at);
    return true;
}

// A mode report's parameters: ? mode ; state $, before its final y.
constexpr uint8_t mode_report_marker = '?';
constexpr uint8_t mode_report_intermediate = '$';
constexpr uint8_t mode_report_final = 'y';

bool read_mode_report(const uint8_t* parameters, size_t length, Answer* answer) {
    if (length < 2 || parameters[0] != mode_report_marker ||
        parameters[length - 1] != mode_report_intermediate) {
        return false;
    }
    if (!read_two_numbers(parameters, 1, length - 1, &answer->first, &answer->second)) return false;
    answer->kind = Answer::Kind::mode;
    return true;
}

}  // namespace

bool KeyDecoder::open(const char* term, const unibi_term* entry) {
    close();
    terminfo_.load(entry);
    rxvt_numbering_ = uses_rxvt_numbering(term);
    open_ = true;
    return true;
}

bool KeyDecoder::open(const char* term) {
    unibi_term* entry = term != nullptr && term[0] != '\0' ? unibi_from_term(term) : nullptr;
    const bool opened = open(term, entry);
    if (entry != nullptr) unibi_destroy(entry);
    return opened;
}

void KeyDecoder::close() {
    open_ = false;
    terminfo_.clear();
    reset_bytes();
    ready_count_ = 0;
}

void KeyDecoder::reset_bytes() {
    held_ = 0;
    mode_ = Mode::bytes;
    string_length_ = 0;
}

void KeyDecoder::forget_front(size_t count) {
    if (count > held_) count = held_;
    memmove(bytes_, bytes_ + count, held_ - count);
    held_ -= count;
}

void KeyDecoder::queue(const KeyString& key, KeyStep step, const Answer& answer) {
    if (ready_count_ == max_ready) return;
    ready_[ready_count_++] = Ready{key, step, answer};
}

void KeyDecoder::push(uint8_t byte) {
    if (!open_) return;
    switch (mode_) {
        case Mode::string:
            take_string_byte(byte);
            return;
        case Mode::skipping:
            ++skipped_;
            if (is_final(byte)) {
                reset_bytes();
                queue(empty_key(), KeyStep::report);
            }
            return;
        case Mode::bytes:
            break;
    }
    bytes_[held_++] = byte;
    settle();
}

// Takes every whole unit at the front of the bytes held.
void KeyDecoder::settle() {
    while (held_ > 0) {
        const Unit unit = scan();
        switch (unit.kind) {
            case UnitKind::incomplete:
                if (held_ == max_held) overflow();
                return;
            case UnitKind::string_open:
                mode_ = Mode::string;
                string_length_ = 0;
                string_last_ = bytes_[held_ - 1];
                string_utf8_left_ = 0;
                return;
            case UnitKind::key:
            case UnitKind::report:
                take_unit(unit);
                break;
        }
    }
}

// A control sequence this long is no key: the rest of it is skipped to its
// final byte and the whole is one report. Anything else this long (Esc
// after Esc) is dropped.
void KeyDecoder::overflow() {
    const size_t escapes = leading_escapes();
    const bool in_sequence = escapes > 0 && escapes < held_ && bytes_[escapes] == control_sequence;
    reset_bytes();
    if (in_sequence) {
        mode_ = Mode::skipping;
        skipped_ = max_held;
        return;
    }
    queue(empty_key(), KeyStep::report);
}

void KeyDecoder::take_unit(const Unit& unit) {
    const bool from_key = unit.kind == UnitKind::key;
    const KeyString key = from_key && unit.has_code ? key_string_for(unit.key) : empty_key();
    if (unit.answer.kind == Answer::Kind::position) reply_expected_ = false;
    Answer answer = unit.answer;
    answer.length = unit.length;
    queue(key, from_key ? KeyStep::key : KeyStep::report, answer);
    forget_front(unit.length);
}

// BEL or ST (ESC \, or the C1 byte alone or in UTF-8) ends the string, which
// is dropped whole; its inside is only looked at for the end. Inside a
// UTF-8 character the byte 0x9C is a continuation byte, not ST.
void KeyDecoder::take_string_byte(uint8_t byte) {
    const bool ends =
        byte == bell || (string_last_ == escape_byte && byte == '\\') ||
        (byte == string_terminator && (string_utf8_left_ == 0 || string_last_ == c1_lead));
    if (is_continuation(byte) && string_utf8_left_ > 0) {
        --string_utf8_left_;
    } else {
        string_utf8_left_ = utf8_continuations(byte);
    }
    string_last_ = byte;
    ++string_length_;
    if (!ends) return;
    reset_bytes();
    queue(empty_key(), KeyStep::report);
}

// The length of the opening of an old-style mouse report at the front of
// the bytes held, its Alt escapes with it, while its three bytes have not
// all come; 0 when the bytes held begin no such report.
size_t KeyDecoder::mouse_opening() const {
    if (mode_ != Mode::bytes) return 0;
    const size_t escapes = leading_escapes();
    if (escapes == 0 || escapes == held_) return 0;
    const uint8_t* bytes = bytes_ + escapes - 1;
    const size_t count = held_ - (escapes - 1);
    size_t prefix = terminfo_.mouse_prefix_length();
    if (prefix == 0 || count < prefix ||
        terminfo_.match_mouse_prefix(bytes, prefix) != KeyMatch::whole) {
        if (count <= opening_length || bytes[1] != control_sequence ||
            bytes[opening_length] != old_mouse_final) {
            return 0;
        }
        prefix = opening_length + 1;
    }
    return count < prefix + old_mouse_bytes ? escapes - 1 + prefix : 0;
}

// A mouse report's opening alone: st's Ctrl+Delete when it is ESC [ M,
// with Alt for an Esc before it; a report for any other.
Unit KeyDecoder::opening_unit(size_t length) const {
    const size_t escapes = leading_escapes();
    const size_t own = length - (escapes - 1);
    const uint8_t* bytes = bytes_ + escapes - 1;
    if (own != opening_length + 1 || bytes[1] != control_sequence ||
        bytes[opening_length] != old_mouse_final) {
        return report_unit(length);
    }
    return after_escapes(key_unit(own, named_key(NamedKey::del, key_mod_ctrl)), escapes - 1);
}

size_t KeyDecoder::leading_escapes() const {
    size_t escapes = 0;
    while (escapes < held_ && bytes_[escapes] == escape_byte) ++escapes;
    return escapes;
}

// The unit at the front of the bytes held. Esc bytes before the last one
// stand for Alt.
Unit KeyDecoder::scan() const {
    const size_t escapes = leading_escapes();
    if (escapes == held_) return incomplete_unit();
    if (escapes == 0) return scan_character(bytes_, held_);
    const size_t opening = escapes - 1;
    const Unit unit = scan_escape(bytes_ + opening, held_ - opening);
    // The Esc bytes before an answer are typed keys, not part of it.
    if (unit.answer.kind != Answer::Kind::none && opening > 0) return report_unit(opening);
    return after_escapes(unit, opening);
}

// Bytes from an Esc on, with at least one byte after it that is no Esc.
// rxvt's forms come first, then the terminal's own key strings, then the
// common sequences; a key string that may still follow waits.
Unit KeyDecoder::scan_escape(const uint8_t* bytes, size_t count) const {
    const size_t mouse_prefix = terminfo_.mouse_prefix_length();
    if (mouse_prefix > 0 && count >= mouse_prefix &&
        terminfo_.match_mouse_prefix(bytes, mouse_prefix) == KeyMatch::whole) {
        const size_t whole = mouse_prefix + old_mouse_bytes;
        return count < whole ? incomplete_unit() : report_unit(whole);
    }
    const bool mouse_may_follow = terminfo_.match_mouse_prefix(bytes, count) == KeyMatch::prefix;
    Unit common = incomplete_unit();
    switch (bytes[1]) {
        case control_sequence:
            common = scan_control_sequence(bytes, count);
            break;
        case single_shift_three:
            common = scan_ss3(bytes, count);
            break;
        default:
            if (opens_string(bytes[1])) return string_unit();
            return after_escapes(scan_character(bytes + 1, count - 1), 1);
    }
    // A late position reply that is awaited is no key, whatever key string
    // it reads as (xterm's F15 is ESC [ 1 ; 2 R).
    if (common.rxvt || common.answer.kind != Answer::Kind::none) return common;
    if (mouse_may_follow) return incomplete_unit();
    DecodedKey key{};
    switch (terminfo_.match(bytes, count, &key)) {
        case KeyMatch::whole:
            return key_unit(count, key);
        case KeyMatch::prefix:
            return incomplete_unit();
        case KeyMatch::none:
            break;
    }
    // Held beyond where the common sequence ends for a key string that did
    // not come: the bytes go whole, up to a byte that no sequence holds.
    if (common.kind != UnitKind::incomplete && common.length < count &&
        terminfo_.match(bytes, count - 1, &key) == KeyMatch::prefix) {
        const uint8_t last = bytes[count - 1];
        return is_final(last) || is_parameter(last) || is_intermediate(last)
                   ? report_unit(count)
                   : cut_at(count - 1, last);
    }
    return common;
}

// ESC [ private-marker parameters intermediates final; rxvt's $ ends one
// of digits alone. ESC [ M takes the three bytes of a mouse report after it.
Unit KeyDecoder::scan_control_sequence(const uint8_t* bytes, size_t count) const {
    if (count == opening_length) return incomplete_unit();
    if (bytes[opening_length] == old_mouse_final) {
        const size_t whole = opening_length + 1 + old_mouse_bytes;
        return count < whole ? incomplete_unit() : report_unit(whole);
    }
    bool digits_only = true;
    for (size_t at = opening_length; at < count; ++at) {
        const uint8_t byte = bytes[at];
        if (is_digit(byte)) continue;
        if (is_final(byte) || (byte == '$' && digits_only && at > opening_length)) {
            return read_control_sequence(bytes, at);
        }
        if (is_parameter(byte) || is_intermediate(byte)) {
            digits_only = false;
            continue;
        }
        return cut_at(at, byte);
    }
    return incomplete_unit();
}

// A whole control sequence, its final byte at `final_at`; bytes after it
// start anew.
Unit KeyDecoder::read_control_sequence(const uint8_t* bytes, size_t final_at) const {
    const size_t length = final_at + 1;
    Unit unit = report_unit(length);
    DecodedKey key{};
    switch (rxvt_key(bytes + 1, length - 1, rxvt_numbering_, &key)) {
        case RxvtForm::key:
            unit = key_unit(length, key);
            unit.rxvt = true;
            return unit;
        case RxvtForm::discarded:
            unit = key_unit(length, key);
            unit.has_code = false;
            unit.rxvt = true;
            return unit;
        case RxvtForm::none:
            break;
    }
    const uint8_t* parameters = bytes + opening_length;
    const size_t parameter_length = final_at - opening_length;
    const uint8_t final = bytes[final_at];
    if ((final == 'R' && read_position_reply(parameters, parameter_length, &unit.answer)) ||
        (final == mode_report_final &&
         read_mode_report(parameters, parameter_length, &unit.answer))) {
        return unit;
    }
    SequenceParameters read{};
    if (read_parameters(parameters, parameter_length, &read) && csi_key(read, final, &key)) {
        return key_unit(length, key);
    }
    return unit;
}

bool KeyDecoder::read_position_reply(const uint8_t* parameters, size_t length,
                                     Answer* answer) const {
    if (!reply_expected_ ||
        !read_two_numbers(parameters, 0, length, &answer->first, &answer->second)) {
        return false;
    }
    answer->kind = Answer::Kind::position;
    return true;
}

// ESC O, a modifier digit or none, and a final byte.
Unit KeyDecoder::scan_ss3(const uint8_t* bytes, size_t count) const {
    for (size_t at = opening_length; at < count; ++at) {
        const uint8_t byte = bytes[at];
        if ((is_digit(byte) || byte == ';') && at - opening_length < ss3_parameters_max) continue;
        if (!is_final(byte)) return cut_at(at, byte);
        const size_t length = at + 1;
        DecodedKey key{};
        if (at == opening_length &&
            rxvt_key(bytes + 1, length - 1, rxvt_numbering_, &key) == RxvtForm::key) {
            Unit unit = key_unit(length, key);
            unit.rxvt = true;
            return unit;
        }
        SequenceParameters read{};
        if (read_parameters(bytes + opening_length, at - opening_length, &read) &&
            ss3_key(read, byte, &key)) {
            return key_unit(length, key);
        }
        return report_unit(length);
    }
    return incomplete_unit();
}

// One character: a byte below 0x80, or UTF-8 whole and well formed.
Unit KeyDecoder::scan_character(const uint8_t* bytes, size_t count) const {
    const uint8_t lead = bytes[0];
    if (lead < ascii_end) return key_unit(1, byte_key(lead));
    if (!starts_character(lead)) return report_unit(1);
    const size_t continuations = utf8_continuations(lead);
    for (size_t at = 1; at < count && at <= continuations; ++at) {
        if (!is_continuation(bytes[at])) return cut_at(at, bytes[at]);
    }
    if (count <= continuations) return incomplete_unit();
    uint32_t code_point = 0;
    if (!decode_utf8(bytes, continuations, &code_point)) return report_unit(continuations + 1);
    return key_unit(continuations + 1, character_key(code_point));
}

KeyStep KeyDecoder::next(KeyString* key) {
    if (!open_) return KeyStep::none;
    if (ready_count_ > 0) {
        const Ready ready = ready_[0];
        --ready_count_;
        memmove(ready_, ready_ + 1, ready_count_ * sizeof ready_[0]);
        *key = ready.key;
        last_answer_ = ready.answer;
        return ready.step;
    }
    return held_ > 0 || mode_ != Mode::bytes ? KeyStep::incomplete : KeyStep::none;
}

// What the bytes held are once nothing more comes: Esc alone, Alt with the
// one byte after it (ESC [ is Alt+[, ESC O Alt+O, ESC ESC Alt+Esc), or a
// sequence or character cut short, which is dropped.
KeyStep KeyDecoder::forced_key(KeyString* key) const {
    *key = empty_key();
    const bool lone_string_opening = mode_ == Mode::string && string_length_ == 0;
    if (mode_ != Mode::bytes && !lone_string_opening) return KeyStep::report;
    if (held_ == 1 && bytes_[0] == escape_byte) {
        *key = key_string_for(byte_key(escape_byte));
        return KeyStep::key;
    }
    if (held_ == opening_length && bytes_[0] == escape_byte && bytes_[1] < ascii_end) {
        DecodedKey alt = byte_key(bytes_[1]);
        alt.modifiers = static_cast<uint8_t>(alt.modifiers | key_mod_alt);
        *key = key_string_for(alt);
        return KeyStep::key;
    }
    return KeyStep::report;
}

KeyStep KeyDecoder::force(KeyString* key) {
    *key = empty_key();
    last_answer_ = Answer{};
    if (!open_) return KeyStep::report;
    const KeyStep waiting = next(key);
    if (waiting == KeyStep::key || waiting == KeyStep::report) return waiting;
    const size_t opening = mouse_opening();
    if (opening > 0) {
        // The report's bytes did not come with its opening: the opening is
        // a unit of its own, and what followed it starts anew.
        take_unit(opening_unit(opening));
        settle();
        return force(key);
    }
    const KeyStep forced = forced_key(key);
    reset_bytes();
    return forced;
}

size_t KeyDecoder::bytes_in_progress() const {
    switch (mode_) {
        case Mode::bytes:
            return held_;
        case Mode::string:
            return held_ + string_length_;
        case Mode::skipping:
            return skipped_;
    }
    return held_;
}

void KeyDecoder::discard() {
    reset_bytes();
    ready_count_ = 0;
}

// Held bytes can only be a sequence once a parameter, a separator, a
// private marker or an intermediate byte follows ESC [ or ESC O, or inside
// a control string. An old-style mouse report begun is not yet one: st
// sends ESC [ M alone for Ctrl+Delete.
bool KeyDecoder::only_a_sequence() const {
    if (mode_ == Mode::skipping) return true;
    if (mode_ == Mode::string) return string_length_ > 0;
    const size_t escapes = leading_escapes();
    if (escapes == 0 || held_ < escapes + 2) return false;
    const uint8_t opener = bytes_[escapes];
    const uint8_t after = bytes_[escapes + 1];
    if (opener == control_sequence) return is_parameter(after) || is_intermediate(after);
    return opener == single_shift_three && is_digit(after);
}

int KeyDecoder::escape_wait_ms() const {
    if (!open_ || ready_count_ > 0) return 0;
    return only_a_sequence() ? sequence_wait_ms : key_wait_ms;
}

}  // namespace posix
}  // namespace versw
