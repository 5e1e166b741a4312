#include "runtime/posix/keys/forms.h"

#include <string.h>

#include "runtime/posix/terminal/bytes.h"

namespace versw {
namespace posix {
namespace {

// A number beyond this names no key; reading stops growing it there.
constexpr uint32_t parameter_limit = 0x110000;
constexpr uint32_t no_parameter = 0;

// Keys told by their final byte alone; the second parameter, where there
// is one, is the modifier (ESC [ 1 ; 5 D is Ctrl+Left).
struct FinalKey {
    uint8_t final;
    DecodedKey key;
};

// The cursor keys and F1 to F4, in both CSI and SS3 forms.
constexpr FinalKey cursor_final_keys[] = {
    {'A', named_key(NamedKey::up)},
    {'B', named_key(NamedKey::down)},
    {'C', named_key(NamedKey::right)},
    {'D', named_key(NamedKey::left)},
    {'E', named_key(NamedKey::centre)},
    {'F', named_key(NamedKey::end)},
    {'H', named_key(NamedKey::home)},
    {'P', function_key(1)},
    {'Q', function_key(2)},
    {'R', function_key(3)},
    {'S', function_key(4)},
};

// CSI only.
constexpr FinalKey csi_final_keys[] = {
    {'Z', named_key(NamedKey::tab, key_mod_shift)},
};

// Forms with one fixed parameter or none, which st sends while its keypad
// is in its normal mode (ANSI insert mode for Insert, delete character for
// Delete, erase in display for Shift+Home and Ctrl+End, erase in line for
// Shift+End). They come before the table above: ESC [ P is no F1.
struct FixedForm {
    uint8_t final;
    uint32_t parameter;  // no_parameter: the form has none
    DecodedKey key;
};

constexpr FixedForm csi_fixed_forms[] = {
    {'P', no_parameter, named_key(NamedKey::del)},
    {'h', 4, named_key(NamedKey::insert)},
    {'l', 4, named_key(NamedKey::insert, key_mod_shift)},
    {'K', 2, named_key(NamedKey::del, key_mod_shift)},
    {'L', no_parameter, named_key(NamedKey::insert, key_mod_ctrl)},
    {'J', 2, named_key(NamedKey::home, key_mod_shift)},
    {'K', no_parameter, named_key(NamedKey::end, key_mod_shift)},
    {'J', no_parameter, named_key(NamedKey::end, key_mod_ctrl)},
};

// One row of ESC [ n ~: the key of the VT220's numbering, and the one of
// rxvt's, which has the shifted function keys from 25 up.
struct TildeKey {
    uint8_t number;
    DecodedKey vt220;
    DecodedKey rxvt;
};

// ESC [ n ~ in the VT220's numbering, and rxvt's beside it. rxvt's F11 to
// F20 are also its Shift+F1 to Shift+F10: F11 and F12 keep their own names,
// the rest are the shifted keys that a PC keyboard types.
constexpr TildeKey tilde_keys[] = {
    {1, named_key(NamedKey::find), named_key(NamedKey::find)},
    {2, named_key(NamedKey::insert), named_key(NamedKey::insert)},
    {3, named_key(NamedKey::del), named_key(NamedKey::del)},
    {4, named_key(NamedKey::select), named_key(NamedKey::select)},
    {5, named_key(NamedKey::page_up), named_key(NamedKey::page_up)},
    {6, named_key(NamedKey::page_down), named_key(NamedKey::page_down)},
    {7, named_key(NamedKey::home), named_key(NamedKey::home)},
    {8, named_key(NamedKey::end), named_key(NamedKey::end)},
    {11, function_key(1), function_key(1)},
    {12, function_key(2), function_key(2)},
    {13, function_key(3), function_key(3)},
    {14, function_key(4), function_key(4)},
    {15, function_key(5), function_key(5)},
    {17, function_key(6), function_key(6)},
    {18, function_key(7), function_key(7)},
    {19, function_key(8), function_key(8)},
    {20, function_key(9), function_key(9)},
    {21, function_key(10), function_key(10)},
    {23, function_key(11), function_key(11)},
    {24, function_key(12), function_key(12)},
    {25, function_key(13), function_key(3, key_mod_shift)},
    {26, function_key(14), function_key(4, key_mod_shift)},
    {28, function_key(15), function_key(5, key_mod_shift)},
    {29, function_key(16), function_key(6, key_mod_shift)},
    {31, function_key(17), function_key(7, key_mod_shift)},
    {32, function_key(18), function_key(8, key_mod_shift)},
    {33, function_key(19), function_key(9, key_mod_shift)},
    {34, function_key(20), function_key(10, key_mod_shift)},
};

// The row of ESC [ number ~; nullptr where no key has that number.
const TildeKey* tilde_key_row(uint32_t number) {
    for (const TildeKey& entry : tilde_keys) {
        if (entry.number == number) return &entry;
    }
    return nullptr;
}

// A key's ESC [ ... R is F3 alone (no parameter) or ESC [ 1 ; modifier R
// with a modifier of 2 to 16 (Shift, Alt, Ctrl and Meta in any mix): any
// other is a report, a cursor position report that no question of this run
// asked for among them (ESC [ 24 ; 1 R).
constexpr uint8_t f3_final = 'R';
constexpr uint32_t fewest_modifier = 2;
constexpr uint32_t most_modifier = 16;

// xterm's modifyOtherKeys: ESC [ 27 ; modifier ; character ~.
constexpr uint32_t other_keys_number = 27;
constexpr size_t other_keys_count = 3;

// SS3 only: the keypad in its application mode.
constexpr FinalKey ss3_final_keys[] = {
    {'M', keypad_key('\r')}, {'X', keypad_key('=')}, {'j', keypad_key('*')}, {'k', keypad_key('+')},
    {'l', keypad_key(',')},  {'m', keypad_key('-')}, {'n', keypad_key('.')}, {'o', keypad_key('/')},
    {'p', keypad_key('0')},  {'q', keypad_key('1')}, {'r', keypad_key('2')}, {'s', keypad_key('3')},
    {'t', keypad_key('4')},  {'u', keypad_key('5')}, {'v', keypad_key('6')}, {'w', keypad_key('7')},
    {'x', keypad_key('8')},  {'y', keypad_key('9')},
};

template <size_t N>
const FinalKey* find_in(const FinalKey (&table)[N], uint8_t final) {
    for (const FinalKey& entry : table) {
        if (entry.final == final) return &entry;
    }
    return nullptr;
}

// The cursor keys' table first, then the one of the form's own keys.
template <size_t N>
const FinalKey* find_final(const FinalKey (&own)[N], uint8_t final) {
    const FinalKey* entry = find_in(cursor_final_keys, final);
    return entry != nullptr ? entry : find_in(own, final);
}

uint32_t parameter(const SequenceParameters& parameters, size_t index) {
    return index < parameters.count ? parameters.values[index] : no_parameter;
}

DecodedKey with_modifiers(DecodedKey key, uint32_t modifier_parameter) {
    key.modifiers = static_cast<uint8_t>(key.modifiers | modifier_bits(modifier_parameter));
    return key;
}

bool fixed_form_key(const SequenceParameters& parameters, uint8_t final, DecodedKey* key) {
    for (const FixedForm& form : csi_fixed_forms) {
        if (form.final != final) continue;
        const size_t count = form.parameter == no_parameter ? 0 : 1;
        if (parameters.count != count || parameter(parameters, 0) != form.parameter) continue;
        *key = form.key;
        return true;
    }
    return false;
}

// A character with modifiers (ESC [ code ; modifier u, and xterm's other
// keys): a control code among them is the key that sends it.
DecodedKey character_with_modifiers(uint32_t code_point, uint32_t modifier_parameter) {
    const DecodedKey key = code_point < ascii_end ? byte_key(static_cast<uint8_t>(code_point))
                                                  : character_key(code_point);
    return with_modifiers(key, modifier_parameter);
}

bool may_be_f3(const SequenceParameters& parameters) {
    if (parameters.count == 0) return true;
    const uint32_t modifier = parameter(parameters, 1);
    return parameters.count == 2 && parameter(parameters, 0) == 1 && modifier >= fewest_modifier &&
           modifier <= most_modifier;
}

bool tilde_key(const SequenceParameters& parameters, DecodedKey* key) {
    const uint32_t number = parameter(parameters, 0);
    if (number == other_keys_number && parameters.count == other_keys_count) {
        *key = character_with_modifiers(parameter(parameters, 2), parameter(parameters, 1));
        return true;
    }
    const TildeKey* entry = tilde_key_row(number);
    if (entry == nullptr) return false;
    *key = with_modifiers(entry->vt220, parameter(parameters, 1));
    return true;
}

}  // namespace

bool read_parameters(const uint8_t* bytes, size_t length, SequenceParameters* out) {
    out->count = 0;
    if (length == 0) return true;
    uint32_t value = 0;
    for (size_t i = 0; i <= length; ++i) {
        if (i == length || bytes[i] == ';') {
            if (out->count == SequenceParameters::max_count) return false;
            out->values[out->count++] = value;
            value = 0;
            continue;
        }
        if (!is_digit(bytes[i])) return false;
        if (value < parameter_limit) value = value * 10 + static_cast<uint32_t>(bytes[i] - '0');
    }
    return true;
}

uint8_t modifier_bits(uint32_t parameter) {
    if (parameter <= 1) return 0;
    return parameter - 1 <= 0xFF ? static_cast<uint8_t>(parameter - 1) : key_mod_other;
}

bool csi_key(const SequenceParameters& parameters, uint8_t final, DecodedKey* key) {
    if (fixed_form_key(parameters, final, key)) return true;
    if (final == '~') return tilde_key(parameters, key);
    if (final == 'u' && parameters.count >= 1) {
        *key = character_with_modifiers(parameter(parameters, 0), parameter(parameters, 1));
        return true;
    }
    if (final == f3_final && !may_be_f3(parameters)) return false;
    const FinalKey* entry = find_final(csi_final_keys, final);
    if (entry == nullptr) return false;
    *key = with_modifiers(entry->key, parameter(parameters, 1));
    return true;
}

bool ss3_key(const SequenceParameters& parameters, uint8_t final, DecodedKey* key) {
    const FinalKey* entry = find_final(ss3_final_keys, final);
    if (entry == nullptr) return false;
    const uint32_t modifier =
        parameters.count == 1 ? parameter(parameters, 0) : parameter(parameters, 1);
    *key = with_modifiers(entry->key, modifier);
    return true;
}

// ---- rxvt's forms.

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
    if (modifier == nullptr || (modifier->modifiers == 0 && !rxvt_numbering)) {
        return RxvtForm::none;
    }
    if (count == 0 || count > most_digits) return RxvtForm::none;
    int number = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!is_digit(digits[i])) return RxvtForm::none;
        number = number * 10 + (digits[i] - '0');
    }
    const TildeKey* entry = tilde_key_row(static_cast<uint32_t>(number));
    if (entry == nullptr) return modifier->modifiers == 0 ? RxvtForm::none : RxvtForm::discarded;
    // A shifted key that rxvt marks as shifted once more: no PC key.
    const bool shifted = (entry->rxvt.modifiers & key_mod_shift) != 0;
    if (shifted && (modifier->modifiers & key_mod_shift) != 0) return RxvtForm::discarded;
    *key = entry->rxvt;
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
    return numbered_key(bytes + 1, count - 2, bytes[count - 1], rxvt_numbering, key);
}

}  // namespace posix
}  // namespace versw
