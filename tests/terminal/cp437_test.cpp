// The PC character set against Unicode.
#include <gtest/gtest.h>

#include <string>

#include "runtime/pc/cp437.h"

namespace {

using namespace versw::pc;

std::string Utf8Of(uint8_t code) {
    // Three bytes are enough: UTF-8 needs no more for any character below U+10000, and the PC set
    // has none above that.
    uint8_t bytes[3];
    const size_t length = cp437_to_utf8(code, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

TEST(Cp437Test, EveryUpperCodeComesBackFromItsCharacter) {
    // The counter is an int because a uint8_t would wrap from 255 to 0 and never reach 256.
    for (int code = 128; code < 256; ++code) {
        uint8_t back = 0;
        // Coming back to the same code also proves that no two upper codes share a character.
        ASSERT_TRUE(cp437_from_unicode(cp437_to_unicode(static_cast<uint8_t>(code)), &back))
            << code;
        EXPECT_EQ(back, code);
    }
}

TEST(Cp437Test, KnownCharacters) {
    EXPECT_EQ(cp437_to_unicode(0x82), 0xE9u);    // é
    EXPECT_EQ(cp437_to_unicode(0xE1), 0xDFu);    // ß
    EXPECT_EQ(cp437_to_unicode(0xFD), 0xB2u);    // ²
    EXPECT_EQ(cp437_to_unicode(0xFF), 0xA0u);    // no-break space
    EXPECT_EQ(cp437_to_unicode(0x01), 0x263Au);  // ☺
    EXPECT_EQ(cp437_to_unicode(0x7F), 0x2302u);  // ⌂
    EXPECT_EQ(cp437_to_unicode('A'), static_cast<uint32_t>('A'));
}

TEST(Cp437Test, CharactersWithoutAPlace) {
    uint8_t code = 0;
    EXPECT_FALSE(cp437_from_unicode(0x20AC, &code));  // €
    EXPECT_FALSE(cp437_from_unicode(0x4E00, &code));
    EXPECT_FALSE(cp437_from_unicode('A', &code));  // ASCII is no upper code
}

TEST(Cp437Test, WritesUtf8AndNoControlBytes) {
    EXPECT_EQ(Utf8Of('x'), "x");
    // U+00E9 splits into 00011 and 101001, giving C3 A9.
    EXPECT_EQ(Utf8Of(0x82), "\xc3\xa9");
    EXPECT_EQ(Utf8Of(0xDB), "\xe2\x96\x88");
    EXPECT_EQ(Utf8Of(0x00), " ");
    for (int code = 0; code < 32; ++code) {
        // Without the unsigned cast, a lead byte such as E2h would be negative where char is
        // signed and fail the comparison.
        EXPECT_GE(static_cast<unsigned char>(Utf8Of(static_cast<uint8_t>(code))[0]), 0x20u);
    }
}

}  // namespace
