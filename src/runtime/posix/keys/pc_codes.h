// What a decoded key gives to poll key: the PC keyboard's character code, 0
// and an extended key's code, or nothing.
#ifndef VERSW_RUNTIME_POSIX_KEYS_PC_CODES_H
#define VERSW_RUNTIME_POSIX_KEYS_PC_CODES_H

#include <stdint.h>

#include "byte_string.h"

namespace versw {
namespace posix {

// Modifier bits as terminals number them: a parameter m of a sequence holds
// the bits of m - 1.
constexpr uint8_t key_mod_shift = 1;
constexpr uint8_t key_mod_alt = 2;
constexpr uint8_t key_mod_ctrl = 4;
// Meta and the modifiers beyond it: no PC key has them.
constexpr uint8_t key_mod_other = 0xF8;

enum class KeyKind : uint8_t {
    character,  // a Unicode character; code is its code point
    function,   // a function key; code is its number, F1 = 1
    named,      // a key without a character; code is a NamedKey
    keypad,     // a key of the numeric keypad; code is the character it types
};

enum class NamedKey : uint8_t {
    enter,
    backspace,
    escape,
    tab,
    home,
    find,  // the VT220 keypad's, where a PC has Home
    up,
    page_up,
    left,
    right,
    end,
    select,  // the VT220 keypad's, where a PC has End
    down,
    page_down,
    insert,
    del,
    centre,  // the keypad's 5 without Num Lock: no PC code
};

// One key as the terminal told it: what it is and which modifiers it had.
struct DecodedKey {
    KeyKind kind;
    uint8_t modifiers;
    uint32_t code;
};

constexpr DecodedKey character_key(uint32_t code_point, uint8_t modifiers = 0) {
    return DecodedKey{KeyKind::character, modifiers, code_point};
}
constexpr DecodedKey function_key(uint32_t number, uint8_t modifiers = 0) {
    return DecodedKey{KeyKind::function, modifiers, number};
}
constexpr DecodedKey named_key(NamedKey key, uint8_t modifiers = 0) {
    return DecodedKey{KeyKind::named, modifiers, static_cast<uint32_t>(key)};
}
constexpr DecodedKey keypad_key(uint8_t character, uint8_t modifiers = 0) {
    return DecodedKey{KeyKind::keypad, modifiers, character};
}

// The key that one byte below 0x80 makes on its own: Ctrl with a letter for
// the control codes, Enter, Tab, Backspace and Esc by name.
DecodedKey byte_key(uint8_t byte);

// Terminfo's numbering of modified function keys, F13 and up, as F1 to F12
// with their modifier; other keys stay as they are.
DecodedKey unnumbered_function_key(const DecodedKey& key);

// The key string of one key; empty for a key the PC keyboard has no code
// for.
KeyString key_string_for(const DecodedKey& key);

}  // namespace posix
}  // namespace versw

#endif
