/*
 * Decodes the key sequences particular to rxvt from the bytes that follow Esc. rxvt_key sorts them
 * by shape: two bytes go to arrow_key, longer ones starting with '[' to numbered_key, which reads
 * the digits as a key number and the final byte as the modifiers. The answer is a key, a form to
 * be discarded, or none when the bytes are not of these forms.
 */
#include "runtime/posix/rxvt_keys.h"

#include <string.h>

#include "runtime/posix/terminal_bytes.h"

namespace versw {
namespace posix {
namespace {

constexpr uint8_t shift = key_mod_shift;
constexpr uint8_t ctrl = key_mod_ctrl;

// rxvt's numbered keys. Its F11 to F20 are also its Shift+F1 to Shift+F10:
// F11 and F12 keep their own names, the rest are the shifted keys that a
// PC keyboard types.
struct NumberedKey {
    uint8_t number;
    DecodedKey key;
    // The number alone already implies Shift: 25 is F3 with Shift whatever the final byte adds.
    bool shifted;
};

constexpr NumberedKey numbered_keys[] = {
    {1, named_key(NamedKey::find), false},
    {2, named_key(NamedKey::insert), false},
    {3, named_key(NamedKey::del), false},
    {4, named_key(NamedKey::select), false},
    {5, named_key(NamedKey::page_up), false},
    {6, named_key(NamedKey::page_down), false},
    {7, named_key(NamedKey::home), false},
    {8, named_key(NamedKey::end), false},
    {11, function_key(1), false},
    {12, function_key(2), false},
    {13, function_key(3), false},
    {14, function_key(4), false},
    {15, function_key(5), false},
    {17, function_key(6), false},
    {18, function_key(7), false},
    {19, function_key(8), false},
    {20, function_key(9), false},
    {21, function_key(10), false},
    {23, function_key(11), false},
    {24, function_key(12), false},
    {25, function_key(3), true},
    {26, function_key(4), true},
    {28, function_key(5), true},
    {29, function_key(6), true},
    {31, function_key(7), true},
    {32, function_key(8), true},
    {33, function_key(9), true},
    {34, function_key(10), true},
};

struct ModifierFinal {
    uint8_t final;
    uint8_t modifiers;
};

constexpr ModifierFinal modifier_finals[] = {
    {'~', 0},
    {'^', ctrl},
    {'$', shift},
    {'@', static_cast<uint8_t>(ctrl | shift)},
};

// The lower-case arrows, a to d, in rxvt's order.
constexpr NamedKey arrows[] = {NamedKey::up, NamedKey::down, NamedKey::right, NamedKey::left};
constexpr uint8_t first_arrow = 'a';
constexpr size_t arrow_count = sizeof arrows / sizeof arrows[0];
constexpr int most_digits = 2;

RxvtForm arrow_key(uint8_t letter, uint8_t modifiers, DecodedKey* key) {
    // The range check keeps the index inside arrows: 'a' to 'd' give 0 to 3, and other letters are
    // left as none.
    if (letter < first_arrow || letter >= first_arrow + arrow_count) return RxvtForm::none;
    *key = named_key(arrows[letter - first_arrow], modifiers);
    return RxvtForm::key;
}

const ModifierFinal* modifier_final(uint8_t byte) {
    for (const ModifierFinal& entry : modifier_finals) {
        if (entry.final == byte) return &entry;
    }
    return nullptr;
}

// ESC [ digits final.
RxvtForm numbered_key(const uint8_t* digits, size_t count, uint8_t final, bool rxvt_numbering,
                      DecodedKey* key) {
    const ModifierFinal* modifier = modifier_final(final);
    // A final '~' is taken only under rxvt's numbering, since other terminals end numbered keys
    // with it too; '^', '$' and '@' are taken either way.
    if (modifier == nullptr || (modifier->modifiers == 0 && !rxvt_numbering)) {
        return RxvtForm::none;
    }
    // Two digits at most, so the number stays within 99.
    if (count == 0 || count > most_digits) return RxvtForm::none;
    int number = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!is_digit(digits[i])) return RxvtForm::none;
        number = number * 10 + (digits[i] - '0');
    }
    for (const NumberedKey& entry : numbered_keys) {
        if (entry.number != number) continue;
        // A shifted key that rxvt marks as shifted once more: no PC key.
        if (entry.shifted && (modifier->modifiers & shift) != 0) return RxvtForm::discarded;
        *key = entry.key;
        // Shift can come from the number and Ctrl from the final byte: 25 with '^' gives F3 with
        // Ctrl and Shift.
        key->modifiers = static_cast<uint8_t>(modifier->modifiers | (entry.shifted ? shift : 0));
        return RxvtForm::key;
    }
    // A number without an entry is none after '~', but discarded after the other finals, whose
    // form was recognised though it names no key.
    return modifier->modifiers == 0 ? RxvtForm::none : RxvtForm::discarded;
}

}  // namespace

bool uses_rxvt_numbering(const char* term) {
    return term != nullptr && strstr(term, "rxvt") != nullptr;
}

// The key is cleared first, so a caller finds a default key in it unless the result is
// RxvtForm::key.
RxvtForm rxvt_key(const uint8_t* bytes, size_t count, bool rxvt_numbering, DecodedKey* key) {
    *key = DecodedKey{};
    if (count == 2 && bytes[0] == 'O') return arrow_key(bytes[1], ctrl, key);
    if (count < 2 || bytes[0] != '[') return RxvtForm::none;
    // The introducer picks the modifier: 'O' before 'a' is Ctrl+Up, '[' before 'a' is Shift+Up.
    if (count == 2) return arrow_key(bytes[1], shift, key);
    return numbered_key(bytes + 1, count - 2, bytes[count - 1], rxvt_numbering, key);
}

}  // namespace posix
}  // namespace versw
