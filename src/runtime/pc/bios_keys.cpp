#include "runtime/pc/bios_keys.h"

#include "runtime/extended_keys.h"

namespace versw {
namespace pc {
namespace {

constexpr uint8_t grey_key_prefix = 0xE0;
constexpr uint8_t enhanced_alt_prefix = 0xF0;

}  // namespace

KeyString key_string_of(uint16_t word) {
    const uint8_t scan = static_cast<uint8_t>(word >> 8);
    const uint8_t character = static_cast<uint8_t>(word & 0xFF);
    // Grey keys of the enhanced keyboard: E0h in place of the character,
    // and the same scan code as their twins on the numeric keypad. The
    // enhanced functions give F0h for some Alt keys that have no character.
    // With scan code 0, either byte is a character typed on the keypad.
    const bool prefixed =
        (character == grey_key_prefix || character == enhanced_alt_prefix) && scan != 0;
    if (character != 0 && !prefixed) return char_key(character);
    return is_listed_extended_code(scan) ? extended_key(scan) : empty_key();
}

}  // namespace pc
}  // namespace versw
