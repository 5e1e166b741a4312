/*
 * Turns one key decoded by libtermkey into the key string that a PC keyboard would give.
 * key_string_for picks a path by the key's type: characters go through unicode_key, numbered
 * function keys through function_key, and named keys through keysym_key, which looks them up in
 * sym_table and leaves the rest to named_key. The paths work out a character code or an extended
 * code from the key and its modifiers, and give the empty key string when the PC has no such
 * combination. Nothing is kept between calls, so the result depends on the key alone.
 */
#include "runtime/posix/key_table.h"

#include <string.h>

#include "runtime/extended_keys.h"
#include "runtime/pc/cp437.h"

namespace versw {
namespace posix {
namespace {

constexpr int shift = TERMKEY_KEYMOD_SHIFT;
constexpr int alt = TERMKEY_KEYMOD_ALT;
constexpr int ctrl = TERMKEY_KEYMOD_CTRL;

// Named keys. A character key gives its code alone or with Shift; a cursor
// key gives the code of its CursorKey.
enum class SymKind : uint8_t { character, tab, cursor };
// The meaning of value depends on kind: for character and tab it is the character code itself, for
// cursor it is a CursorKey stored as a number, which named_key casts back.
struct SymEntry {
    TermKeySym sym;
    SymKind kind;
    uint8_t value;
};

constexpr uint8_t cursor(CursorKey key) {
    return static_cast<uint8_t>(key);
}

// Searched from the top, and the first entry with the same symbol wins. Several symbols may share
// a result, as Backspace and Del both give 8.
constexpr SymEntry sym_table[] = {
    {TERMKEY_SYM_ENTER, SymKind::character, 13},
    {TERMKEY_SYM_KPENTER, SymKind::character, 13},
    {TERMKEY_SYM_BACKSPACE, SymKind::character, 8},
    {TERMKEY_SYM_DEL, SymKind::character, 8},
    {TERMKEY_SYM_ESCAPE, SymKind::character, 27},
    {TERMKEY_SYM_SPACE, SymKind::character, ' '},
    {TERMKEY_SYM_TAB, SymKind::tab, 9},
    {TERMKEY_SYM_KP0, SymKind::character, '0'},
    {TERMKEY_SYM_KP1, SymKind::character, '1'},
    {TERMKEY_SYM_KP2, SymKind::character, '2'},
    {TERMKEY_SYM_KP3, SymKind::character, '3'},
    {TERMKEY_SYM_KP4, SymKind::character, '4'},
    {TERMKEY_SYM_KP5, SymKind::character, '5'},
    {TERMKEY_SYM_KP6, SymKind::character, '6'},
    {TERMKEY_SYM_KP7, SymKind::character, '7'},
    {TERMKEY_SYM_KP8, SymKind::character, '8'},
    {TERMKEY_SYM_KP9, SymKind::character, '9'},
    {TERMKEY_SYM_KPPLUS, SymKind::character, '+'},
    {TERMKEY_SYM_KPMINUS, SymKind::character, '-'},
    {TERMKEY_SYM_KPMULT, SymKind::character, '*'},
    {TERMKEY_SYM_KPDIV, SymKind::character, '/'},
    {TERMKEY_SYM_KPCOMMA, SymKind::character, ','},
    {TERMKEY_SYM_KPPERIOD, SymKind::character, '.'},
    {TERMKEY_SYM_KPEQUALS, SymKind::character, '='},
    {TERMKEY_SYM_HOME, SymKind::cursor, cursor(CursorKey::home)},
    {TERMKEY_SYM_FIND, SymKind::cursor, cursor(CursorKey::home)},  // VT220 keypad
    {TERMKEY_SYM_UP, SymKind::cursor, cursor(CursorKey::up)},
    {TERMKEY_SYM_PAGEUP, SymKind::cursor, cursor(CursorKey::page_up)},
    {TERMKEY_SYM_LEFT, SymKind::cursor, cursor(CursorKey::left)},
    {TERMKEY_SYM_RIGHT, SymKind::cursor, cursor(CursorKey::right)},
    {TERMKEY_SYM_END, SymKind::cursor, cursor(CursorKey::end)},
    {TERMKEY_SYM_SELECT, SymKind::cursor, cursor(CursorKey::end)},  // VT220 keypad
    {TERMKEY_SYM_DOWN, SymKind::cursor, cursor(CursorKey::down)},
    {TERMKEY_SYM_PAGEDOWN, SymKind::cursor, cursor(CursorKey::page_down)},
    {TERMKEY_SYM_INSERT, SymKind::cursor, cursor(CursorKey::insert)},
    {TERMKEY_SYM_DELETE, SymKind::cursor, cursor(CursorKey::del)},
};

// Terminfo names modified function keys as further function keys, twelve
// to a modifier: F13 to F24 are Shift+F1 to F12, F25 to F36 Ctrl+F1 to F12,
// then Ctrl+Shift, Alt, Alt+Shift.
constexpr int function_key_groups[] = {0, shift, ctrl, ctrl | shift, alt, alt | shift};
constexpr int keys_per_group = 12;

// Ctrl with these characters gives their control code: Ctrl+@ is 0, Ctrl+A
// is 1, up to Ctrl+_ at 31.
constexpr long first_control_char = '@';
constexpr long last_control_char = '_';

// The one modifier the PC keyboard's tables know; false for combinations.
bool single_modifier(int modifiers, Modifier* out) {
    // Compares the whole set of modifier bits, so Ctrl with Shift matches no case; *out is then
    // left as it was.
    switch (modifiers) {
        case 0:
            *out = Modifier::none;
            return true;
        case shift:
            *out = Modifier::shift;
            return true;
        case ctrl:
            *out = Modifier::ctrl;
            return true;
        case alt:
            *out = Modifier::alt;
            return true;
        default:
            return false;
    }
}

// Code 0 from the code tables means that the combination has no extended code.
KeyString extended_or_empty(uint8_t code) {
    return code == 0 ? empty_key() : extended_key(code);
}

KeyString plain_character(long code_point) {
    // ASCII is passed on unchanged; code points from 0x80 up need a place in code page 437, and
    // those without one give no key. Zero and negative values fail both tests.
    if (code_point > 0 && code_point < 0x80) return char_key(static_cast<uint8_t>(code_point));
    uint8_t code = 0;
    if (code_point > 0 && pc::cp437_from_unicode(static_cast<uint32_t>(code_point), &code)) {
        return char_key(code);
    }
    return empty_key();
}

KeyString control_character(long code_point) {
    // Tested before the range below, which starts above '@': these three give an extended key
    // rather than a character of code 0.
    if (code_point == ' ' || code_point == '@' || code_point == '2') {
        return extended_key(code_ctrl_2);
    }
    // Small letters are folded to capitals first, so that Ctrl+c and Ctrl+C agree: 'c' is 0x63,
    // becomes 0x43, and less 0x40 gives 3.
    if (code_point >= 'a' && code_point <= 'z') code_point -= 0x20;
    if (code_point > first_control_char && code_point <= last_control_char) {
        return char_key(static_cast<uint8_t>(code_point - first_control_char));
    }
    return empty_key();
}

KeyString unicode_key(const TermKeyKey& key) {
    const long code_point = key.code.codepoint;
    // Shift is dropped because the code point already shows it: a shifted a comes as 'A'.
    const int modifiers = key.modifiers & ~shift;
    if (modifiers == 0) return plain_character(code_point);
    if (modifiers == ctrl) return control_character(code_point);
    // The bound keeps the cast to one byte exact. Alt with a character beyond ASCII, or together
    // with Ctrl, falls through to the empty key.
    if (modifiers == alt && code_point > 0 && code_point < 0x80) {
        return extended_or_empty(alt_char_code(static_cast<uint8_t>(code_point)));
    }
    return empty_key();
}

KeyString function_key(const TermKeyKey& key) {
    int number = key.code.number;
    int modifiers = key.modifiers;
    // Only a number without modifiers is unfolded into a group. F13 that comes with a modifier of
    // its own keeps its number and fails the range check below.
    if (number > keys_per_group && modifiers == 0) {
        // Counting from zero makes the twelfth key stay in its group. F26 gives (26 - 1) / 12 = 2,
        // which is Ctrl, and 25 % 12 + 1 = 2, so it is Ctrl+F2; F24 gives group 1 and number 12.
        const int group = (number - 1) / keys_per_group;
        // Six groups reach up to F72; F73 would index past the end of the array.
        if (group >= static_cast<int>(sizeof function_key_groups / sizeof(int))) {
            return empty_key();
        }
        modifiers = function_key_groups[group];
        number = (number - 1) % keys_per_group + 1;
    }
    Modifier modifier = Modifier::none;
    // The groups with two modifiers end here: F37 to F48 and F61 to F72 are recognised, but
    // single_modifier refuses them and they give no key.
    if (number < 1 || number > keys_per_group || !single_modifier(modifiers, &modifier)) {
        return empty_key();
    }
    return extended_or_empty(function_key_code(static_cast<uint8_t>(number), modifier));
}

KeyString named_key(const SymEntry& entry, int modifiers) {
    Modifier modifier = Modifier::none;
    switch (entry.kind) {
        case SymKind::character:
            return (modifiers & ~shift) == 0 ? char_key(entry.value) : empty_key();
        case SymKind::tab:
            // Tab differs from the other characters in that Shift changes its result, so the
            // modifiers are compared whole.
            if (modifiers == 0) return char_key(entry.value);
            return modifiers == shift ? extended_key(code_shift_tab) : empty_key();
        case SymKind::cursor:
            // Shift is ignored for cursor keys: Shift+Home gives what Home gives, and
            // Ctrl+Shift+Left what Ctrl+Left gives.
            if (!single_modifier(modifiers & ~shift, &modifier)) return empty_key();
            return extended_or_empty(
                cursor_key_code(static_cast<CursorKey>(entry.value), modifier));
    }
    return empty_key();
}

// libtermkey's enums are read as the numbers they hold: a value outside the
// enum is no key.
template <class Enum>
int enum_value(const Enum& field) {
    int value = 0;
    // Copies the smaller of the two sizes, so neither object is overrun; when the enum is narrower
    // than int, the other bytes of value stay zero.
    memcpy(&value, &field, sizeof value < sizeof field ? sizeof value : sizeof field);
    return value;
}

KeyString keysym_key(const TermKeyKey& key) {
    const int sym = enum_value(key.code.sym);
    for (const SymEntry& entry : sym_table) {
        if (entry.sym == sym) return named_key(entry, key.modifiers);
    }
    return empty_key();
}

}  // namespace

KeyString key_string_for(const TermKeyKey& key) {
    // The type says which member of key.code holds the data, so each helper may be called only for
    // its own type.
    switch (enum_value(key.type)) {
        case TERMKEY_TYPE_UNICODE:
            return unicode_key(key);
        case TERMKEY_TYPE_FUNCTION:
            return function_key(key);
        case TERMKEY_TYPE_KEYSYM:
            return keysym_key(key);
        default:
            return empty_key();
    }
}

}  // namespace posix
}  // namespace versw
