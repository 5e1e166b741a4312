/*
 * Recognises rxvt's key sequences and rewrites them as the common decoded keys. rxvt_key sorts by
 * length: two bytes can only be an arrow, while longer ones go to numbered_key, which reads the
 * modifier from the last byte and the key from the number. A result of none lets the caller try
 * other tables, whereas discarded claims the sequence without giving a key.
 */
#include "runtime/posix/keys/rxvt_forms.h"

#include <string.h>

#include "runtime/posix/keys/forms.h"
#include "runtime/posix/terminal/bytes.h"

namespace versw {
namespace posix {
namespace {

struct ModifierFinal {
    uint8_t final;
    uint8_t modifiers;
};

constexpr ModifierFinal modifier_finals[] = {
    {'~', 0},
    {'^', key_mod_ctrl},
    {'$', key_mod_shift},
    {'@', static_cast<uint8_t>(key_mod_ctrl | key_mod_shift)},
};

// The lower-case arrows, a to d, in rxvt's order.
constexpr NamedKey arrows[] = {NamedKey::up, NamedKey::down, NamedKey::right, NamedKey::left};
constexpr uint8_t first_arrow = 'a';
constexpr size_t arrow_count = sizeof arrows / sizeof arrows[0];
constexpr int most_digits = 2;

RxvtForm arrow_key(uint8_t letter, uint8_t modifiers, DecodedKey* key) {
    // 'c' - 'a' is 2, which is right. Upper-case letters fall outside the range and are left to
    // the common tables.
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
    // The finals that carry a modifier are accepted on every terminal, but ~ only with rxvt
    // numbering.
    if (modifier == nullptr || (modifier->modifiers == 0 && !rxvt_numbering)) {
        return RxvtForm::none;
    }
    // At most two digits keep the number below 100, so the sum cannot overflow.
    if (count == 0 || count > most_digits) return RxvtForm::none;
    int number = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!is_digit(digits[i])) return RxvtForm::none;
        number = number * 10 + (digits[i] - '0');
    }
    const TildeKey* entry = tilde_key_row(static_cast<uint32_t>(number));
    // An unknown number before ~ may still be known to the common tables; before ^, $ or @ the
    // sequence is dropped.
    if (entry == nullptr) return modifier->modifiers == 0 ? RxvtForm::none : RxvtForm::discarded;
    // A shifted key that rxvt marks as shifted once more: no PC key.
    const bool shifted = (entry->rxvt.modifiers & key_mod_shift) != 0;
    if (shifted && (modifier->modifiers & key_mod_shift) != 0) return RxvtForm::discarded;
    *key = entry->rxvt;
    // Ctrl from the final byte joins a Shift from the row, giving Ctrl+Shift.
    key->modifiers = static_cast<uint8_t>(modifier->modifiers | entry->rxvt.modifiers);
    return RxvtForm::key;
}

}  // namespace

bool uses_rxvt_numbering(const char* term) {
    return term != nullptr && strstr(term, "rxvt") != nullptr;
}

RxvtForm rxvt_key(const uint8_t* bytes, size_t count, bool rxvt_numbering, DecodedKey* key) {
    *key = DecodedKey{};
    if (count == 2 && bytes[0] == 'O') return arrow_key(bytes[1], key_mod_ctrl, key);
    if (count < 2 || bytes[0] != '[') return RxvtForm::none;
    if (count == 2) return arrow_key(bytes[1], key_mod_shift, key);
    // ESC [ 5 ^ arrives as three bytes, leaving one digit between the bracket and the final.
    return numbered_key(bytes + 1, count - 2, bytes[count - 1], rxvt_numbering, key);
}

}  // namespace posix
}  // namespace versw
