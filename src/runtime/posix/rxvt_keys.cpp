#include "runtime/posix/rxvt_keys.h"

#include <string.h>

namespace versw {
namespace posix {
namespace {

constexpr int shift = TERMKEY_KEYMOD_SHIFT;
constexpr int ctrl = TERMKEY_KEYMOD_CTRL;

// rxvt's numbered keys. Its F11 to F20 are also its Shift+F1 to Shift+F10:
// F11 and F12 keep their own names, the rest are the shifted keys that a
// PC keyboard types.
struct NumberedKey {
    uint8_t number;
    TermKeyType type;
    int code;  // function key number or TermKeySym
    bool shifted;
};

constexpr NumberedKey numbered_keys[] = {
    {1, TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_FIND, false},
    {2, TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_INSERT, false},
    {3, TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_DELETE, false},
    {4, TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_SELECT, false},
    {5, TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_PAGEUP, false},
    {6, TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_PAGEDOWN, false},
    {7, TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_HOME, false},
    {8, TERMKEY_TYPE_KEYSYM, TERMKEY_SYM_END, false},
    {11, TERMKEY_TYPE_FUNCTION, 1, false},
    {12, TERMKEY_TYPE_FUNCTION, 2, false},
    {13, TERMKEY_TYPE_FUNCTION, 3, false},
    {14, TERMKEY_TYPE_FUNCTION, 4, false},
    {15, TERMKEY_TYPE_FUNCTION, 5, false},
    {17, TERMKEY_TYPE_FUNCTION, 6, false},
    {18, TERMKEY_TYPE_FUNCTION, 7, false},
    {19, TERMKEY_TYPE_FUNCTION, 8, false},
    {20, TERMKEY_TYPE_FUNCTION, 9, false},
    {21, TERMKEY_TYPE_FUNCTION, 10, false},
    {23, TERMKEY_TYPE_FUNCTION, 11, false},
    {24, TERMKEY_TYPE_FUNCTION, 12, false},
    {25, TERMKEY_TYPE_FUNCTION, 3, true},
    {26, TERMKEY_TYPE_FUNCTION, 4, true},
    {28, TERMKEY_TYPE_FUNCTION, 5, true},
    {29, TERMKEY_TYPE_FUNCTION, 6, true},
    {31, TERMKEY_TYPE_FUNCTION, 7, true},
    {32, TERMKEY_TYPE_FUNCTION, 8, true},
    {33, TERMKEY_TYPE_FUNCTION, 9, true},
    {34, TERMKEY_TYPE_FUNCTION, 10, true},
};

struct ModifierFinal {
    uint8_t final;
    int modifiers;
};

constexpr ModifierFinal modifier_finals[] = {
    {'~', 0},
    {'^', ctrl},
    {'$', shift},
    {'@', ctrl | shift},
};

// The lower-case arrows, a to d, in rxvt's order.
constexpr TermKeySym arrows[] = {TERMKEY_SYM_UP, TERMKEY_SYM_DOWN, TERMKEY_SYM_RIGHT,
                                 TERMKEY_SYM_LEFT};
constexpr uint8_t first_arrow = 'a';
constexpr size_t arrow_count = sizeof arrows / sizeof arrows[0];
constexpr int most_digits = 2;

bool is_digit(uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

void set_code(TermKeyType type, int code, TermKeyKey* key) {
    key->type = type;
    if (type == TERMKEY_TYPE_FUNCTION) {
        key->code.number = code;
    } else {
        key->code.sym = static_cast<TermKeySym>(code);
    }
}

RxvtForm arrow_key(uint8_t letter, int modifiers, TermKeyKey* key) {
    if (letter < first_arrow || letter >= first_arrow + arrow_count) return RxvtForm::none;
    set_code(TERMKEY_TYPE_KEYSYM, arrows[letter - first_arrow], key);
    key->modifiers = modifiers;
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
                      TermKeyKey* key) {
    const ModifierFinal* modifier = modifier_final(final);
    if (modifier == nullptr || (modifier->modifiers == 0 && !rxvt_numbering)) {
        return RxvtForm::none;
    }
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
        set_code(entry.type, entry.code, key);
        key->modifiers = modifier->modifiers | (entry.shifted ? shift : 0);
        return RxvtForm::key;
    }
    return modifier->modifiers == 0 ? RxvtForm::none : RxvtForm::discarded;
}

}  // namespace

bool uses_rxvt_numbering(const char* term) {
    return term != nullptr && strstr(term, "rxvt") != nullptr;
}

bool ends_rxvt_sequence(const uint8_t* parameters, size_t count, uint8_t byte) {
    if (byte != '$' || count == 0) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!is_digit(parameters[i])) return false;
    }
    return true;
}

RxvtForm rxvt_key(const uint8_t* bytes, size_t count, bool rxvt_numbering, TermKeyKey* key) {
    *key = TermKeyKey{};
    if (count == 2 && bytes[0] == 'O') return arrow_key(bytes[1], ctrl, key);
    if (count < 2 || bytes[0] != '[') return RxvtForm::none;
    if (count == 2) return arrow_key(bytes[1], shift, key);
    return numbered_key(bytes + 1, count - 2, bytes[count - 1], rxvt_numbering, key);
}

}  // namespace posix
}  // namespace versw
