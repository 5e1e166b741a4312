// What every test suite shares: the program's texts, the map header bytes
// of the fixtures, and the check of a step that sets a test up.
#ifndef VERSW_TESTS_SUPPORT_TEST_SUPPORT_H
#define VERSW_TESTS_SUPPORT_TEST_SUPPORT_H

#include <errno.h>
#include <string.h>

#include <stdexcept>
#include <string>

#include "program_texts.h"

// Bytes 80h, 81h, ..., 0FFh, 80h, ...: no zero byte and no 08h, so every
// patched byte shows.
inline std::string Pattern(size_t length) {
    std::string bytes(length, '\0');
    for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>(0x80 | (i & 0x7f));
    return bytes;
}

// The bytes with the 4-byte entry at offsets 2 to 5, grown with zeros to 6
// bytes if shorter.
inline std::string WithEntry(std::string bytes, const std::string& entry) {
    if (bytes.size() < 6) bytes.resize(6, '\0');
    bytes.replace(2, 4, entry);
    return bytes;
}

// Bytes as hex pairs, for comparisons whose failure shows every byte.
inline std::string Hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (char c : bytes) {
        const unsigned byte = static_cast<unsigned char>(c);
        if (!text.empty()) text += ' ';
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }
    return text;
}

// A step that sets a test up must work. When it does not, the test fails
// with errno's text, and the stack unwinds, so that every scratch
// directory made so far is removed.
inline void Check(bool ok, const std::string& what) {
    if (ok) return;
    const int error = errno;
    throw std::runtime_error(what + ": " + strerror(error));
}

#endif
