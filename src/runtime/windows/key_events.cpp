#include "runtime/windows/key_events.h"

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

// Virtual-key codes of the keys that are no key press of their own:
// Ctrl+Break, Shift, Ctrl, Alt, Pause, Caps Lock, the Windows keys, Num
// Lock, Scroll Lock, and Shift, Ctrl and Alt as their left and right twins.
constexpr uint16_t pass_over_keys[] = {vk_cancel, 0x10, 0x11, 0x12, 0x13, 0x14, 0x5B, 0x5C,
                                       0x90,      0x91, 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5};
constexpr uint16_t vk_menu = 0x12;    // Alt
constexpr uint16_t vk_escape = 0x1B;  // Esc

constexpr uint16_t escape_character = 0x1B;

// Scan codes of the PC keyboard.
constexpr uint8_t scan_escape = 0x01;
constexpr uint8_t scan_1 = 0x02;
constexpr uint8_t scan_2 = 0x03;
constexpr uint8_t scan_6 = 0x07;
constexpr uint8_t scan_equals = 0x0D;
constexpr uint8_t scan_minus = 0x0C;
constexpr uint8_t scan_backspace = 0x0E;
constexpr uint8_t scan_tab = 0x0F;
constexpr uint8_t scan_enter = 0x1C;
constexpr uint8_t scan_print_screen = 0x37;  // with the enhanced-key flag
constexpr uint8_t scan_space = 0x39;
constexpr uint8_t scan_f1 = 0x3B;
constexpr uint8_t scan_f10 = 0x44;
constexpr uint8_t scan_f11 = 0x57;
constexpr uint8_t scan_f12 = 0x58;
// Alt+1 to Alt+= come as 78h to 83h.
constexpr uint8_t alt_number_offset = 0x76;

// The cursor and editing keys, on the keypad and grey, in CursorKey order.
constexpr uint8_t cursor_scans[] = {0x47, 0x48, 0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53};
// The keypad's own keys besides: minus, 5 and plus.
constexpr uint8_t keypad_other_scans[] = {0x4A, 0x4C, 0x4E};
// The keypad's digits 0 to 9, which type a character code while Alt is held.
constexpr uint8_t keypad_digit_scans[] = {0x52, 0x4F, 0x50, 0x51, 0x4B,
                                          0x4C, 0x4D, 0x47, 0x48, 0x49};

// Keys whose BIOS word Windows gives no character for, or another one.
struct SpecialWord {
    uint8_t scan;
    Modifier modifier;
    uint16_t word;
};
constexpr SpecialWord special_words[] = {
    {scan_tab, Modifier::shift, code_shift_tab << 8},
    {scan_2, Modifier::ctrl, code_ctrl_2 << 8},
    {scan_6, Modifier::ctrl, 0x071E},
    {scan_minus, Modifier::ctrl, 0x0C1F},
    {scan_backspace, Modifier::ctrl, 0x0E7F},
    {scan_enter, Modifier::ctrl, 0x1C0A},
    {scan_print_screen, Modifier::ctrl, code_ctrl_print_screen << 8},
    // Alt with Tab, Esc, Backspace, Enter and Space.
    {scan_tab, Modifier::alt, 0xA500},
    {scan_escape, Modifier::alt, 0x0100},
    {scan_backspace, Modifier::alt, 0x0E00},
    {scan_enter, Modifier::alt, 0x1C00},
    {scan_space, Modifier::alt, 0x3920},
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

// The character the key types: Esc is 1Bh also when the console gives it
// without one (Wine's console on a terminal does so).
uint16_t typed_character(const KeyEvent& event) {
    if (event.character == 0 && event.virtual_key == vk_escape) return escape_character;
    return event.character;
}

uint8_t function_key_number(uint8_t scan) {
    if (scan >= scan_f1 && scan <= scan_f10) return static_cast<uint8_t>(scan - scan_f1 + 1);
    if (scan == scan_f11) return 11;
    if (scan == scan_f12) return 12;
    return 0;
}

// Alt with a key of the typing area: its scan code, the number row moved up
// to its own codes; poll key keeps the letters, the digits, minus and
// equals, and discards the rest.
uint16_t alt_typing_word(uint8_t scan) {
    if (scan >= scan_1 && scan <= scan_equals) {
        return static_cast<uint16_t>((scan + alt_number_offset) << 8);
    }
    if (scan >= scan_print_screen) return 0;
    return static_cast<uint16_t>(scan << 8);
}

// The BIOS word of a key pressed, scan code high and character low, as the
// BIOS makes it from the same scan code, enhanced-key flag, modifiers and
// character. Sets `typed_on_keypad` for Alt with a keypad key, which types
// a character code that comes when Alt is let go.
uint16_t bios_word(const KeyEvent& event, bool* typed_on_keypad) {
    const uint8_t scan = static_cast<uint8_t>(event.scan_code);
    const bool grey = (event.control_state & enhanced_key) != 0;
    const Modifier modifier = modifier_of(event.control_state);
    const bool alt = modifier == Modifier::alt && !is_alt_gr_character(event);
    const uint16_t character = typed_character(event);
    *typed_on_keypad = false;
    // Without a scan code (typed by a program, or a character with no key
    // of its own) only the character counts.
    if (scan == 0) return character_word(character);
    for (const SpecialWord& special : special_words) {
        if (special.scan == scan && special.modifier == modifier &&
            (scan != scan_print_screen || grey)) {
            return special.word;
        }
    }
    const uint8_t function_key = function_key_number(scan);
    if (function_key != 0) {
        return static_cast<uint16_t>(function_key_code(function_key, modifier) << 8);
    }
    const int cursor = index_of(cursor_scans, scan);
    const bool keypad = !grey && (cursor >= 0 || index_of(keypad_other_scans, scan) >= 0);
    if (alt && keypad) {
        *typed_on_keypad = true;
        return 0;
    }
    // With Num Lock on, the keypad types its digits and point.
    if (cursor >= 0 && (grey || character == 0)) {
        const uint8_t code = cursor_key_code(static_cast<CursorKey>(cursor), modifier);
        return static_cast<uint16_t>(code << 8 | (grey && code != 0 ? grey_key_prefix : 0));
    }
    if (alt) return grey ? 0 : alt_typing_word(scan);
    return character_word(character);
}

}  // namespace

bool is_ctrl_break(const KeyEvent& event) {
    return event.key_down && event.virtual_key == vk_cancel;
}

bool key_string_of_event(const KeyEvent& event, KeyEventState* state, KeyString* key) {
    if (!event.key_down) {
        if (event.virtual_key != vk_menu) return false;
        // Alt let go: the character typed as its keypad code, if any. A
        // console may also put the character of a key pressed with Alt on
        // Alt's release (Wine does, when Alt goes first); that is no key.
        const bool typed = state->alt_keypad_digits;
        state->alt_keypad_digits = false;
        if (!typed || event.character == 0) return false;
        *key = pc::key_string_of(character_word(event.character));
        return true;
    }
    if (index_of(pass_over_keys, event.virtual_key) >= 0) return false;
    bool typed_on_keypad = false;
    const uint16_t word = bios_word(event, &typed_on_keypad);
    // Only digits, one after another, make a keypad code; any other key
    // pressed in between starts it anew.
    state->alt_keypad_digits =
        typed_on_keypad && index_of(keypad_digit_scans, static_cast<uint8_t>(event.scan_code)) >= 0;
    if (typed_on_keypad) return false;
    *key = pc::key_string_of(word);
    return true;
}

}  // namespace windows
}  // namespace versw
