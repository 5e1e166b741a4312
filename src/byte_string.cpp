/*
 * Compares and upper-cases counted byte strings. The key comparisons all end in one test of length
 * and then bytes, and both upper-casing functions apply the same byte rule.
 */
#include "byte_string.h"

namespace versw {

bool bytes_equal(const uint8_t* a, uint16_t a_length, const uint8_t* b, uint16_t b_length) {
    if (a_length != b_length) return false;
    for (uint16_t i = 0; i < a_length; ++i) {
        if (a[i] != b[i]) return false;
    }
    return true;
}

bool keys_equal(const KeyString& a, const KeyString& b) {
    return bytes_equal(a.bytes, a.length, b.bytes, b.length);
}

bool key_equals_text(const KeyString& key, Text text) {
    return bytes_equal(key.bytes, key.length, reinterpret_cast<const uint8_t*>(text.bytes),
                       text.length);
}

KeyString upper_cased_copy(const KeyString& key) {
    KeyString copy = key;
    // The second bound keeps the loop inside the array whatever the length says. An extended key
    // {0, 0x6C} becomes {0, 0x4C} but keeps its length of 2.
    for (uint8_t i = 0; i < key.length && i < sizeof key.bytes; ++i) {
        copy.bytes[i] = upper_case_byte(key.bytes[i]);
    }
    return copy;
}

void upper_case_bytes(const uint8_t* in, uint16_t length, uint8_t* out) {
    for (uint16_t i = 0; i < length; ++i) out[i] = upper_case_byte(in[i]);
}

}  // namespace versw
