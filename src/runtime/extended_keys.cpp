/*
 * Maps named keys with their modifiers to extended key codes, and checks codes that arrive
 * ready-made. The lookups index small tables by modifier or key order, or add a key's place in its
 * row to the code of the row's first key. A result of 0 means that the key has no code.
 */
#include "runtime/extended_keys.h"

namespace versw {
namespace {

// F1 to F10 and F11, F12 by modifier: none, shift, ctrl, alt.
constexpr uint8_t f1_to_f10_first[4] = {0x3B, 0x54, 0x5E, 0x68};
constexpr uint8_t f11_code[4] = {0x85, 0x87, 0x89, 0x8B};

// Cursor keys in CursorKey order: alone (and with Shift), with Ctrl.
constexpr uint8_t cursor_plain[10] = {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53};
// The zeros are up, down, insert and delete, which have no code with Ctrl.
constexpr uint8_t cursor_ctrl[10] = {0x77, 0, 0x84, 0x73, 0x74, 0x75, 0, 0x76, 0, 0};

// The letter rows of the keyboard, each with the code of its first key.
struct LetterRow {
    const char* letters;
    uint8_t first_code;
};
constexpr LetterRow alt_letter_rows[3] = {
    {"QWERTYUIOP", 0x10},
    {"ASDFGHJKL", 0x1E},
    {"ZXCVBNM", 0x2C},
};
// Alt+1 to Alt+9, Alt+0, Alt+minus, Alt+equals.
constexpr const char alt_number_row[] = "1234567890-=";
constexpr uint8_t alt_number_first = 0x78;

// The enumerator's value is the column in the function key tables, so the order of Modifier must
// match theirs.
constexpr uint8_t modifier_index(Modifier modifier) {
    return static_cast<uint8_t>(modifier);
}

// The search stops at the terminator, so an ascii value of 0 matches nothing and gives 0.
uint8_t code_in_row(const char* keys, uint8_t first_code, uint8_t ascii) {
    for (uint8_t i = 0; keys[i] != '\0'; ++i) {
        if (static_cast<uint8_t>(keys[i]) == ascii) return static_cast<uint8_t>(first_code + i);
    }
    return 0;
}

}  // namespace

uint8_t function_key_code(uint8_t number, Modifier modifier) {
    const uint8_t m = modifier_index(modifier);
    // Ctrl+F3 gives 0x5E + 3 - 1 = 0x60.
    if (number >= 1 && number <= 10) return static_cast<uint8_t>(f1_to_f10_first[m] + number - 1);
    if (number == 11 || number == 12) {
        return static_cast<uint8_t>(f11_code[m] + number - 11);
    }
    return 0;
}

uint8_t cursor_key_code(CursorKey key, Modifier modifier) {
    const uint8_t k = static_cast<uint8_t>(key);
    if (k >= sizeof cursor_plain) return 0;
    switch (modifier) {
        case Modifier::none:
        case Modifier::shift:
            return cursor_plain[k];
        case Modifier::ctrl:
            return cursor_ctrl[k];
        default:
            return 0;
    }
}

uint8_t alt_char_code(uint8_t ascii) {
    // The rows hold capitals only, so small letters are folded first: Alt+s is found at index 1 of
    // the second row, 0x1E + 1 = 0x1F.
    if (ascii >= 'a' && ascii <= 'z') ascii = static_cast<uint8_t>(ascii - 0x20);
    for (const LetterRow& row : alt_letter_rows) {
        const uint8_t code = code_in_row(row.letters, row.first_code, ascii);
        if (code != 0) return code;
    }
    return code_in_row(alt_number_row, alt_number_first, ascii);
}

// These ranges restate the tables above by hand, so a code added there must be covered here too.
bool is_listed_extended_code(uint8_t code) {
    if (code == code_ctrl_2 || code == code_shift_tab) return true;
    if (code >= 0x10 && code <= 0x19) return true;
    if (code >= 0x1E && code <= 0x26) return true;
    if (code >= 0x2C && code <= 0x32) return true;
    if (code >= 0x3B && code <= 0x44) return true;
    if (code >= 0x47 && code <= 0x49) return true;
    if (code == 0x4B || code == 0x4D) return true;
    // One unbroken run from the End key, 0x4F, to Alt+F12, 0x8B + 1 = 0x8C.
    return code >= 0x4F && code <= 0x8C;
}

}  // namespace versw
