// Key words of the BIOS type-ahead (scan code high, character low) as the
// key strings of poll key, shared by the hosts that see keys as the BIOS
// gives them.
#ifndef VERSW_RUNTIME_PC_BIOS_KEYS_H
#define VERSW_RUNTIME_PC_BIOS_KEYS_H

#include <stdint.h>

#include "byte_string.h"

namespace versw {
namespace pc {

// What Ctrl+Break leaves in the type-ahead: poll key passes over it.
constexpr uint16_t ctrl_break_word = 0x0000;

// A character key gives its character; an extended key gives 0 and its
// scan code when it is listed, else the empty key string (discarded).
KeyString key_string_of(uint16_t word);

}  // namespace pc
}  // namespace versw

#endif
