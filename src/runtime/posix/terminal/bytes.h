// Bytes that the terminal sends and that versw writes, named once for every
// part of the Linux host that reads or writes them.
#ifndef VERSW_RUNTIME_POSIX_TERMINAL_BYTES_H
#define VERSW_RUNTIME_POSIX_TERMINAL_BYTES_H

#include <stdint.h>

namespace versw {
namespace posix {

constexpr uint8_t escape_byte = 0x1b;
// The first code point past ASCII: a byte below it is a character on its own.
constexpr uint32_t ascii_end = 0x80;

constexpr bool is_digit(uint8_t byte) {
    return byte >= '0' && byte <= '9';
}

}  // namespace posix
}  // namespace versw

#endif
