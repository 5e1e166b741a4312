#include "key_events.h"

#include "runtime/extended_keys.h"
#include "runtime/pc/bios_keys.h"
#include "runtime/pc/cp437.h"

namespace versw {
namespace windows {
namespace {

// dwControlKeyState bits.
constexpr uint32_t right_alt_pressed = 0x0001;
constexpr uint32_t left_alt_pressed = 0x0002;
constexpr uint32_t right_ctrl_pressed = 0x0004;
constexpr uint32_t left_ctrl_pressed = 0x0008;
constexpr uint32_t shift_pressed = 0x0010;
constexpr uint32_t enhanced_key = 0x0100;

// Virtual-key codes.
constexpr uint16_t vk_cancel = 0x03;  // Ctrl+Break
constexpr uint16_t vk_back = 0x08;
constexpr uint16_t vk_tab = 0x09;
constexpr uint16_t vk_return = 0x0D;
constexpr uint16_t vk_menu = 0x12;  // Alt
constexpr uint16_t vk_space = 0x20;
constexpr uint16_t vk_snapshot = 0x2C;  // Print Screen
constexpr uint16_t vk_f1 = 0x70;
constexpr uint16_t vk_oem_plus = 0xBB;
constexpr uint16_t vk_oem_minus = 0xBD;

// Keys that are no key press of their own: Shift, Ctrl, Alt (also as
// their left and right twins), Pause, Caps Lock, the Windows keys, Num Lock
// and Scroll Lock.
constexpr uint16_t pass_over_keys[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x5B, 0x5C, 0x90,
                                       0x91, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, vk_cancel};

// The cursor and editing keys in CursorKey order.
constexpr uint16_t cursor_keys[] = {0x24, 0x26, 0x21, 0x25, 0x27, 0x23, 0x28, 0x22, 0x2D, 0x2E};

// Keys whose BIOS word Windows gives no character for, or another one.
struct SpecialWord {
    uint16_t virtual_key;
    Modifier modifier;
    uint16_t word;
};
constexpr SpecialWord special_words[] = {
    {vk_tab, Modifier::shift, code_shift_tab << 8},
    {'2', Modifier::ctrl, code_ctrl_2 << 8},
    {'6', Modifier::ctrl, 0x071E},
    {vk_oem_minus, Modifier::ctrl, 0x0C1F},
    {vk_back, Modifier::ctrl, 0x0E7F},
    {vk_return, Modifier::ctrl, 0x1C0A},
    {vk_snapshot, Modifier::ctrl, code_ctrl_print_screen << 8},
    // Alt with Tab, Esc, Backspace and Enter: BIOS words that poll key
    // discards.
    {vk_tab, Modifier::alt, 0xA500},
    {0x1B, Modifier::alt, 0x0100},
    {vk_back, Modifier::alt, 0x0E00},
    {vk_return, Modifier::alt, 0x1C00},
};

constexpr uint8_t grey_key_prefix = 0xE0;

template <class T, unsigned N>
int index_of(const T (&list)[N], uint16_t value) {
    for (unsigned i = 0; i < N; ++i) {
        if (list[i] == value) return static_cast<int>(i);
    }
    return -1;
}

// Alt is taken first, then Ctrl, then Shift, as the BIOS does.
Modifier modifier_of(uint32_t state) {
    if ((state & (left_alt_pressed | right_alt_pressed)) != 0) return Modifier::alt;
    if ((state & (left_ctrl_pressed | right_ctrl_pressed)) != 0) return Modifier::ctrl;
    if ((state & shift_pressed) != 0) return Modifier::shift;
    return Modifier::none;
}

// AltGr is Ctrl and Alt at once; the keyboard layout gives the character.
bool is_alt_gr_character(const KeyEvent& event) {
    const uint32_t state = event.control_state;
    return event.character != 0 && (state & (left_alt_pressed | right_alt_pressed)) != 0 &&
           (state & (left_ctrl_pressed | right_ctrl_pressed)) != 0;
}

// A character's BIOS word: the PC code with scan code 0, or 0 when the PC
// character set has no place for it.
uint16_t character_word(uint16_t character) {
    if (character < 0x80) return character;
    uint8_t code = 0;
    return pc::cp437_from_unicode(character, &code) ? code : 0;
}

// The ASCII of a letter or number key, minus or equals, from its virtual key.
uint8_t alt_key_ascii(uint16_t virtual_key) {
    if ((virtual_key >= 'A' && virtual_key <= 'Z') || (virtual_key >= '0' && virtual_key <= '9')) {
        return static_cast<uint8_t>(virtual_key);
    }
    if (virtual_key == vk_oem_minus) return '-';
    if (virtual_key == vk_oem_plus) return '=';
    return 0;
}

bool is_numeric_keypad(const KeyEvent& event) {
    const bool numbers = event.virtual_key >= 0x60 && event.virtual_key <= 0x69;
    const bool unlocked =
        index_of(cursor_keys, event.virtual_key) >= 0 && (event.control_state & enhanced_key) == 0;
    return numbers || unlocked || event.virtual_key == 0x0C;  // 0Ch: keypad 5
}

// The BIOS word of a key pressed: scan code high, character low. A key
// that the BIOS would not report is 0, which poll key passes over; a key
// without a listed code comes out as an empty key string.
uint16_t bios_word(const KeyEvent& event, bool* pass_over) {
    const uint16_t vk = event.virtual_key;
    const Modifier modifier = modifier_of(event.control_state);
    *pass_over = false;
    for (const SpecialWord& special : special_words) {
        if (special.virtual_key == vk && special.modifier == modifier) return special.word;
    }
    if (vk >= vk_f1 && vk < vk_f1 + 12) {
        return static_cast<uint16_t>(
            function_key_code(static_cast<uint8_t>(vk - vk_f1 + 1), modifier) << 8);
    }
    if (modifier == Modifier::alt && !is_alt_gr_character(event)) {
        // Alt with keypad numbers types a character code; it comes when Alt
        // is let go.
        if (is_numeric_keypad(event)) {
            *pass_over = true;
            return 0;
        }
        if (vk == vk_space) return ' ';
    }
    const int cursor = index_of(cursor_keys, vk);
    if (cursor >= 0) {
        const uint8_t code = cursor_key_code(static_cast<CursorKey>(cursor), modifier);
        const bool grey = (event.control_state & enhanced_key) != 0;
        return static_cast<uint16_t>(code << 8 | (grey && code != 0 ? grey_key_prefix : 0));
    }
    if (modifier == Modifier::alt && !is_alt_gr_character(event)) {
        return static_cast<uint16_t>(alt_char_code(alt_key_ascii(vk)) << 8);
    }
    return event.character != 0 ? character_word(event.character) : 0;
}

}  // namespace

bool key_string_of_event(const KeyEvent& event, KeyString* key) {
    if (!event.key_down) {
        // The character typed as Alt and keypad numbers.
        if (event.virtual_key != vk_menu || event.character == 0) return false;
        *key = pc::key_string_of(character_word(event.character));
        return true;
    }
    if (index_of(pass_over_keys, event.virtual_key) >= 0) return false;
    bool pass_over = false;
    const uint16_t word = bios_word(event, &pass_over);
    if (pass_over) return false;
    *key = pc::key_string_of(word);
    return true;
}

}  // namespace windows
}  // namespace versw
