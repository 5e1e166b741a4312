/*
 * Turns decoded keys into what a PC keyboard gives for them: a character code, an extended code,
 * or an empty string when the combination has neither. key_string_for first refuses modifiers that
 * no PC key has, then hands the key to a helper for its kind, and each helper decides which of the
 * remaining modifiers count. byte_key stands at the other end and makes a decoded key from a lone
 * byte, so that control codes follow the same rules as keys told by longer sequences. Nothing here
 * keeps state between calls.
 */
#include "runtime/posix/keys/pc_codes.h"

#include "runtime/extended_keys.h"
#include "runtime/pc/cp437.h"
#include "runtime/posix/terminal/bytes.h"

namespace versw {
namespace posix {
namespace {

// Named keys. A character key gives its code alone or with Shift; a cursor
// key gives the code of its CursorKey.
enum class SymKind : uint8_t { character, tab, cursor, none };
// The kind selects the rule in sym_key and also says how to read value: a character code for
// character and tab, a CursorKey for cursor, unused for none.
struct SymEntry {
    NamedKey key;
    SymKind kind;
    uint8_t value;
};

constexpr uint8_t cursor(CursorKey key) {
    return static_cast<uint8_t>(key);
}

// Searched by key, so the order of the rows carries no meaning. A key of kind none ends as an
// empty string, just as a key without a row would.
constexpr SymEntry sym_table[] = {
    {NamedKey::enter, SymKind::character, 13},
    {NamedKey::backspace, SymKind::character, 8},
    {NamedKey::escape, SymKind::character, 27},
    {NamedKey::tab, SymKind::tab, 9},
    {NamedKey::home, SymKind::cursor, cursor(CursorKey::home)},
    {NamedKey::find, SymKind::cursor, cursor(CursorKey::home)},
    {NamedKey::up, SymKind::cursor, cursor(CursorKey::up)},
    {NamedKey::page_up, SymKind::cursor, cursor(CursorKey::page_up)},
    {NamedKey::left, SymKind::cursor, cursor(CursorKey::left)},
    {NamedKey::right, SymKind::cursor, cursor(CursorKey::right)},
    {NamedKey::end, SymKind::cursor, cursor(CursorKey::end)},
    {NamedKey::select, SymKind::cursor, cursor(CursorKey::end)},
    {NamedKey::down, SymKind::cursor, cursor(CursorKey::down)},
    {NamedKey::page_down, SymKind::cursor, cursor(CursorKey::page_down)},
    {NamedKey::insert, SymKind::cursor, cursor(CursorKey::insert)},
    {NamedKey::del, SymKind::cursor, cursor(CursorKey::del)},
    {NamedKey::centre, SymKind::none, 0},
};

// The control codes that stand for a key of their own rather than Ctrl with
// a letter.
struct ByteEntry {
    uint8_t byte;
    DecodedKey key;
};

constexpr ByteEntry byte_table[] = {
    {0x00, character_key(' ', key_mod_ctrl)}, {0x08, named_key(NamedKey::backspace)},
    {0x09, named_key(NamedKey::tab)},         {0x0D, named_key(NamedKey::enter)},
    {0x1B, named_key(NamedKey::escape)},      {0x7F, named_key(NamedKey::backspace)},
};

// Terminfo names modified function keys as further function keys, twelve
// to a modifier: F13 to F24 are Shift+F1 to F12, F25 to F36 Ctrl+F1 to F12,
// then Ctrl+Shift, Alt, Alt+Shift.
constexpr uint8_t function_key_groups[] = {0,
                                           key_mod_shift,
                                           key_mod_ctrl,
                                           key_mod_ctrl | key_mod_shift,
                                           key_mod_alt,
                                           key_mod_alt | key_mod_shift};
constexpr uint32_t keys_per_group = 12;
constexpr uint32_t group_count = sizeof function_key_groups / sizeof function_key_groups[0];

// Ctrl with these characters gives their control code: Ctrl+@ is 0, Ctrl+A
// is 1, up to Ctrl+_ at 31.
constexpr uint32_t first_control_char = '@';
constexpr uint32_t last_control_char = '_';
constexpr uint8_t control_offset = 0x40;
constexpr uint8_t lower_case_offset = 0x20;

// The one modifier the PC keyboard's tables know; false for combinations.
bool single_modifier(uint8_t modifiers, Modifier* out) {
    switch (modifiers) {
        case 0:
            *out = Modifier::none;
            return true;
        case key_mod_shift:
            *out = Modifier::shift;
            return true;
        case key_mod_ctrl:
            *out = Modifier::ctrl;
            return true;
        case key_mod_alt:
            *out = Modifier::alt;
            return true;
        default:
            return false;
    }
}

// A looked-up code of 0 means that the combination has no code, so it must not become an extended
// key.
KeyString extended_or_empty(uint8_t code) {
    return code == 0 ? empty_key() : extended_key(code);
}

// Code points below ascii_end are their own code; higher ones need a CP437 equivalent. Code point
// 0 is refused on both paths, as a 0 introduces an extended key.
KeyString plain_character(uint32_t code_point) {
    if (code_point > 0 && code_point < ascii_end) return char_key(static_cast<uint8_t>(code_point));
    uint8_t code = 0;
    if (code_point > 0 && pc::cp437_from_unicode(code_point, &code)) return char_key(code);
    return empty_key();
}

KeyString control_character(uint32_t code_point) {
    // By the subtraction below, Ctrl+@ would come out as character 0, so it leaves here as an
    // extended key, together with Space and 2.
    if (code_point == ' ' || code_point == '@' || code_point == '2') {
        return extended_key(code_ctrl_2);
    }
    // Both cases give one control code: 'c' is 0x63, folded to 0x43, less 0x40 is 3. Characters
    // still outside the range, such as '1' or '{', give nothing.
    if (code_point >= 'a' && code_point <= 'z') code_point -= lower_case_offset;
    if (code_point > first_control_char && code_point <= last_control_char) {
        return char_key(static_cast<uint8_t>(code_point - first_control_char));
    }
    return empty_key();
}

KeyString unicode_key(const DecodedKey& key) {
    const uint32_t code_point = key.code;
    // Shift is ignored for characters, so Ctrl+Shift with a letter acts as Ctrl alone. Ctrl+Alt
    // matches no test below and gives an empty string.
    const uint8_t modifiers = static_cast<uint8_t>(key.modifiers & ~key_mod_shift);
    if (modifiers == 0) return plain_character(code_point);
    if (modifiers == key_mod_ctrl) return control_character(code_point);
    if (modifiers == key_mod_alt && code_point > 0 && code_point < ascii_end) {
        return extended_or_empty(alt_char_code(static_cast<uint8_t>(code_point)));
    }
    return empty_key();
}

KeyString numbered_function_key(const DecodedKey& key) {
    // Only a key without modifiers of its own is renumbered: F25 alone becomes Ctrl+F1, but F25
    // told with Ctrl keeps its number and fails the range test.
    const DecodedKey unnumbered = key.modifiers == 0 ? unnumbered_function_key(key) : key;
    const uint32_t number = unnumbered.code;
    const uint8_t modifiers = unnumbered.modifiers;
    Modifier modifier = Modifier::none;
    // Shift is not stripped here, unlike for cursor keys: F37 becomes Ctrl+Shift+F1, which is no
    // single modifier, and gives nothing.
    if (number < 1 || number > keys_per_group || !single_modifier(modifiers, &modifier)) {
        return empty_key();
    }
    return extended_or_empty(function_key_code(static_cast<uint8_t>(number), modifier));
}

KeyString sym_key(const SymEntry& entry, uint8_t modifiers) {
    Modifier modifier = Modifier::none;
    switch (entry.kind) {
        case SymKind::character:
            return (modifiers & ~key_mod_shift) == 0 ? char_key(entry.value) : empty_key();
        case SymKind::tab:
            if (modifiers == 0) return char_key(entry.value);
            return modifiers == key_mod_shift ? extended_key(code_shift_tab) : empty_key();
        case SymKind::cursor:
            // Ctrl+Shift+Left gives the code of Ctrl+Left, while Ctrl+Alt+Left still fails and
            // gives nothing.
            if (!single_modifier(static_cast<uint8_t>(modifiers & ~key_mod_shift), &modifier)) {
                return empty_key();
            }
            return extended_or_empty(
                cursor_key_code(static_cast<CursorKey>(entry.value), modifier));
        case SymKind::none:
            break;
    }
    return empty_key();
}

KeyString named_key_string(const DecodedKey& key) {
    for (const SymEntry& entry : sym_table) {
        if (static_cast<uint32_t>(entry.key) == key.code) return sym_key(entry, key.modifiers);
    }
    return empty_key();
}

// The keypad's keys type their character, alone or with Shift.
KeyString keypad_key_string(const DecodedKey& key) {
    if ((key.modifiers & ~key_mod_shift) != 0 || key.code == 0 || key.code >= ascii_end) {
        return empty_key();
    }
    return char_key(static_cast<uint8_t>(key.code));
}

}  // namespace

DecodedKey unnumbered_function_key(const DecodedKey& key) {
    // Returning early for small numbers also keeps code 0 away from the subtraction below, where
    // it would wrap round.
    if (key.kind != KeyKind::function || key.code <= keys_per_group) return key;
    const uint32_t group = (key.code - 1) / keys_per_group;
    // Beyond the groups: a number that names no PC key.
    if (group >= group_count) return function_key(0);
    // F30: 29 / 12 is group 2, which is Ctrl, and 29 % 12 + 1 is 6, so the result is Ctrl+F6.
    // Modifiers the key already had are kept.
    return function_key((key.code - 1) % keys_per_group + 1,
                        static_cast<uint8_t>(key.modifiers | function_key_groups[group]));
}

DecodedKey byte_key(uint8_t byte) {
    for (const ByteEntry& entry : byte_table) {
        if (entry.byte == byte) return entry.key;
    }
    if (byte < ' ') {
        // 0x01 becomes 'A' and then 'a' with Ctrl; 0x1C becomes a backslash and skips the case
        // change. control_character reverses this and gives the same byte again.
        uint8_t character = static_cast<uint8_t>(byte + control_offset);
        if (character >= 'A' && character <= 'Z') {
            character = static_cast<uint8_t>(character + lower_case_offset);
        }
        return character_key(character, key_mod_ctrl);
    }
    return character_key(byte);
}

KeyString key_string_for(const DecodedKey& key) {
    // Tested before the kind, so the helpers meet only Shift, Alt and Ctrl bits.
    if ((key.modifiers & key_mod_other) != 0) return empty_key();
    switch (key.kind) {
        case KeyKind::character:
            return unicode_key(key);
        case KeyKind::function:
            return numbered_function_key(key);
        case KeyKind::named:
            return named_key_string(key);
        case KeyKind::keypad:
            return keypad_key_string(key);
    }
    return empty_key();
}

}  // namespace posix
}  // namespace versw
