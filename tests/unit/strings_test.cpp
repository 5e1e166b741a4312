// The string operations, the entry made from an integer, and the table of
// extended keys.
#include <gtest/gtest.h>

#include <set>

#include "byte_string.h"
#include "map_header.h"
#include "runtime/extended_keys.h"

namespace versw_test {
namespace {

using versw::KeyString;

// Checks the small building blocks directly, without running the program: copying a key string in
// upper case, comparing key strings, laying out an integer as the bytes of a file entry, and the
// lookups that give extended key codes. The first tests compare single results with fixed values.
// The last one gathers every code the lookups can give and compares that set with the list of
// accepted codes, so the two cannot drift apart. Here the source and the expected copy are
// compared as whole key strings.
TEST(UpperCasedCopy, ChangesOnlyAToZ) {
    // The backquote and the brace are the neighbours of a and z, so a range that is off by one
    // shows up. In an extended key the code byte is changed as well, from 0x6C to 0x4C.
    const std::vector<std::pair<KeyString, KeyString>> cases = {
        {versw::empty_key(), versw::empty_key()},
        {versw::char_key('l'), versw::char_key('L')},
        {versw::char_key('L'), versw::char_key('L')},
        {versw::char_key('a'), versw::char_key('A')},
        {versw::char_key('z'), versw::char_key('Z')},
        {versw::char_key('`'), versw::char_key('`')},
        {versw::char_key('{'), versw::char_key('{')},
        {versw::char_key(0xEC), versw::char_key(0xEC)},
        {versw::extended_key('l'), versw::extended_key('L')},
    };
    for (const auto& [in, expected] : cases) {
        const KeyString before = in;
        EXPECT_TRUE(versw::keys_equal(versw::upper_cased_copy(in), expected));
        EXPECT_TRUE(versw::keys_equal(in, before)) << "the source is not changed";
    }
}

TEST(StringEquality, LengthAndBytes) {
    EXPECT_TRUE(versw::key_equals_text(versw::char_key('L'), versw::text("L")));
    EXPECT_FALSE(versw::key_equals_text(versw::char_key('l'), versw::text("L")));
    EXPECT_FALSE(versw::key_equals_text(versw::extended_key('L'), versw::text("L")));
    // A key string holding one zero byte is still a key, and must not pass for the empty one that
    // means no key has come.
    EXPECT_FALSE(versw::keys_equal(versw::char_key(0), versw::empty_key()));
}

TEST(EntryFromInteger, LittleEndianTwosComplement) {
    EXPECT_EQ(versw::long_to_bytes(8).bytes[0], 8);
    const versw::LongBytes minus = versw::long_to_bytes(-2);
    // -2 is 0xFFFFFFFE in 32 bits, and the lowest byte is stored first.
    EXPECT_EQ(std::vector<uint8_t>(minus.bytes, minus.bytes + 4),
              (std::vector<uint8_t>{0xFE, 0xFF, 0xFF, 0xFF}));
    versw::FieldBuffer field{};
    versw::set_entry_from_integer(0x01020304, &field);
    EXPECT_EQ(std::vector<uint8_t>(field.bytes, field.bytes + 4),
              (std::vector<uint8_t>{4, 3, 2, 1}));
    uint8_t padded[4];
    const uint8_t two[2] = {'a', 'b'};
    // A source shorter than its field is filled up with spaces, and no terminator is added, so the
    // check gives the length 4 itself.
    versw::fixed_length_assign(two, 2, padded, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(padded), 4), "ab  ");
}

TEST(ExtendedKeys, TableCodes) {
    using versw::Modifier;
    EXPECT_EQ(versw::function_key_code(1, Modifier::none), 0x3B);
    EXPECT_EQ(versw::function_key_code(10, Modifier::none), 0x44);
    // F1 to F10 run on from 0x3B to 0x44, but F11 does not continue at 0x45; it and F12 have a
    // range of their own for each modifier.
    EXPECT_EQ(versw::function_key_code(11, Modifier::none), 0x85);
    EXPECT_EQ(versw::function_key_code(12, Modifier::none), 0x86);
    EXPECT_EQ(versw::function_key_code(1, Modifier::shift), 0x54);
    EXPECT_EQ(versw::function_key_code(10, Modifier::alt), 0x71);
    EXPECT_EQ(versw::function_key_code(11, Modifier::shift), 0x87);
    EXPECT_EQ(versw::function_key_code(12, Modifier::alt), 0x8C);
    // Zero means that the combination has no code.
    EXPECT_EQ(versw::function_key_code(13, Modifier::none), 0);
    EXPECT_EQ(versw::cursor_key_code(versw::CursorKey::up, Modifier::shift), 0x48);
    EXPECT_EQ(versw::cursor_key_code(versw::CursorKey::page_up, Modifier::ctrl), 0x84);
    EXPECT_EQ(versw::cursor_key_code(versw::CursorKey::left, Modifier::ctrl), 0x73);
    EXPECT_EQ(versw::cursor_key_code(versw::CursorKey::home, Modifier::ctrl), 0x77);
    EXPECT_EQ(versw::cursor_key_code(versw::CursorKey::up, Modifier::ctrl), 0);
    EXPECT_EQ(versw::cursor_key_code(versw::CursorKey::del, Modifier::alt), 0);
    EXPECT_EQ(versw::alt_char_code('l'), 0x26);
    EXPECT_EQ(versw::alt_char_code('Q'), 0x10);
    EXPECT_EQ(versw::alt_char_code('m'), 0x32);
    // The digits follow their order on the keyboard, so 0 comes after 9: 0x78 for 1 and nine
    // further on, 0x81, for 0.
    EXPECT_EQ(versw::alt_char_code('1'), 0x78);
    EXPECT_EQ(versw::alt_char_code('0'), 0x81);
    EXPECT_EQ(versw::alt_char_code('='), 0x83);
    EXPECT_EQ(versw::alt_char_code('['), 0);
}

TEST(ExtendedKeys, EveryCodeTheLookupsGiveIsListedAndNoOther) {
    std::set<int> given = {versw::code_ctrl_2, versw::code_shift_tab,
                           versw::code_ctrl_print_screen};
    for (uint8_t n = 1; n <= 12; ++n) {
        for (auto m : {versw::Modifier::none, versw::Modifier::shift, versw::Modifier::ctrl,
                       versw::Modifier::alt}) {
            given.insert(versw::function_key_code(n, m));
            // The loop variable serves both lookups: 1 to 10 becomes the cursor key values 0 to 9,
            // while 11 and 12 are function keys only.
            if (n <= 10) given.insert(versw::cursor_key_code(versw::CursorKey(n - 1), m));
        }
    }
    for (int c = 0; c < 256; ++c) given.insert(versw::alt_char_code(static_cast<uint8_t>(c)));
    // Lookups without a result have put 0 in the set, and it is not a code.
    given.erase(0);
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
    // Testing all 256 values catches both missing and surplus entries in the list.
    for (int code = 0; code < 256; ++code) {
        EXPECT_EQ(versw::is_listed_extended_code(static_cast<uint8_t>(code)),
                  given.count(code) == 1)
            << std::hex << code;
    }
}

}  // namespace
}  // namespace versw_test
