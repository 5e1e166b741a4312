// Byte strings with an explicit length, and the two string operations of the
// main routine. Freestanding: no heap, no library beyond <stdint.h>.
#ifndef VERSW_BYTE_STRING_H
#define VERSW_BYTE_STRING_H

#include <stddef.h>
#include <stdint.h>

namespace versw {

// A constant text: its bytes and their count. Texts carry no line end.
struct Text {
    const char* bytes;
    uint16_t length;
};

// Makes a Text from a string literal, its length counted by the compiler.
template <size_t N>
constexpr Text text(const char (&literal)[N]) {
    return Text{literal, static_cast<uint16_t>(N - 1)};
}

// The line end that the program writes as bytes.
inline constexpr uint8_t line_end[] = {0x0D, 0x0A};

// The result of one poll key: empty, one character code, or 0 and an
// extended key's code.
struct KeyString {
    uint8_t length;
    uint8_t bytes[2];
};

constexpr KeyString empty_key() {
    return KeyString{0, {0, 0}};
}
constexpr KeyString char_key(uint8_t code) {
    return KeyString{1, {code, 0}};
}
constexpr KeyString extended_key(uint8_t code) {
    return KeyString{2, {0, code}};
}

// Only "a" to "z" change; every other byte, 0x80 to 0xFF included, stays.
constexpr uint8_t upper_case_byte(uint8_t byte) {
    return (byte >= 0x61 && byte <= 0x7A) ? static_cast<uint8_t>(byte - 0x20) : byte;
}

// Same length and the same bytes in the same order; case-sensitive.
bool bytes_equal(const uint8_t* a, uint16_t a_length, const uint8_t* b, uint16_t b_length);
bool keys_equal(const KeyString& a, const KeyString& b);
bool key_equals_text(const KeyString& key, Text text);

// A new key string of the same length with "a" to "z" upper-cased.
KeyString upper_cased_copy(const KeyString& key);

// Copies `length` bytes with "a" to "z" upper-cased into `out`.
void upper_case_bytes(const uint8_t* in, uint16_t length, uint8_t* out);

}  // namespace versw

#endif
