// The PC character set (code page 437) against Unicode: keys typed as UTF-8
// become PC character codes, and PC codes written to the screen become UTF-8.
// Shared by the hosts whose keys and screen speak Unicode.
#ifndef VERSW_RUNTIME_PC_CP437_H
#define VERSW_RUNTIME_PC_CP437_H

#include <stddef.h>
#include <stdint.h>

namespace versw {
namespace pc {

// The character that the PC shows for a code: 0 to 31 and 127 as their
// symbols, 32 to 126 as ASCII, 128 to 255 as the PC's letters and graphics.
uint32_t cp437_to_unicode(uint8_t code);

// The PC code 128 to 255 of a character outside ASCII; false when the PC
// character set has no place for it.
bool cp437_from_unicode(uint32_t code_point, uint8_t* code);

// The UTF-8 bytes of a PC code as the screen shows it; at most 3 bytes.
size_t cp437_to_utf8(uint8_t code, uint8_t* out);

}  // namespace pc
}  // namespace versw

#endif
