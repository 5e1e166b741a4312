// The PC keyboard's extended keys that poll key delivers as 0 and a code.
// Hosts that see keys by name (a terminal) look codes up here; hosts that see
// scan codes (the BIOS) check them against the same table.
#ifndef VERSW_RUNTIME_EXTENDED_KEYS_H
#define VERSW_RUNTIME_EXTENDED_KEYS_H

#include <stdint.h>

namespace versw {

enum class Modifier : uint8_t { none, shift, ctrl, alt };

enum class CursorKey : uint8_t {
    home,
    up,
    page_up,
    left,
    right,
    end,
    down,
    page_down,
    insert,
    del,
};

// Codes of single keys, outside the tables below.
constexpr uint8_t code_ctrl_2 = 0x03;
constexpr uint8_t code_shift_tab = 0x0F;
constexpr uint8_t code_ctrl_print_screen = 0x72;

// 0 means the key is not listed: poll key discards it.
uint8_t function_key_code(uint8_t number, Modifier modifier);  // F1 to F12
uint8_t cursor_key_code(CursorKey key, Modifier modifier);     // Shift changes nothing
uint8_t alt_char_code(uint8_t ascii);  // letters of either case, digits, '-', '='

bool is_listed_extended_code(uint8_t code);

}  // namespace versw

#endif
