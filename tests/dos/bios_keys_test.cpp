// The DOS host's translation of BIOS key words into key strings.
#include "runtime/pc/bios_keys.h"
#include "case_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using versw::KeyString;

// Builds the string from the stored length rather than up to a terminator, because an extended key
// such as AltL starts with a zero byte that would otherwise end it at once.
std::string bytes_of(const KeyString& key) {
    return std::string(reinterpret_cast<const char*>(key.bytes), key.length);
}

struct KeyCase {
    const char* name;
    // Scan code in the high byte, character in the low byte, as INT 16h returns them in AX.
    uint16_t word;
    std::string key;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class BiosKey : public testing::TestWithParam<KeyCase> {};

TEST_P(BiosKey, GivesItsKeyString) {
    EXPECT_EQ(bytes_of(versw::pc::key_string_of(GetParam().word)), GetParam().key);
}

// A low byte of E0 or F0 is a character only when the high byte is 0: 00E0 gives "\xE0", but 48E0
// gives zero and 48, and 1AF0 gives nothing. Two-byte keys need the explicit length 2, since a
// plain literal would stop at its leading zero.
const KeyCase kCases[] = {
    {"LowerL", 0x266C, "l"},
    {"UpperL", 0x264C, "L"},
    {"Enter", 0x1C0D, "\r"},
    {"CtrlC", 0x2E03, "\x03"},
    {"Escape", 0x011B, "\x1B"},
    {"KeypadEnter", 0xE00D, "\r"},
    {"KeypadSlash", 0xE02F, "/"},
    {"AltKeypad224", 0x00E0, "\xE0"},
    {"AltKeypad240", 0x00F0, "\xF0"},
    {"AltKeypad253", 0x00FD, "\xFD"},
    {"AltL", 0x2600, std::string("\0\x26", 2)},
    {"F1", 0x3B00, std::string("\0\x3B", 2)},
    {"F12", 0x8600, std::string("\0\x86", 2)},
    {"AltF12", 0x8C00, std::string("\0\x8C", 2)},
    {"KeypadUp", 0x4800, std::string("\0\x48", 2)},
    {"GreyUp", 0x48E0, std::string("\0\x48", 2)},
    {"GreyDelete", 0x53E0, std::string("\0\x53", 2)},
    {"GreyCtrlHome", 0x77E0, std::string("\0\x77", 2)},
    {"Ctrl2", 0x0300, std::string("\0\x03", 2)},
    {"ShiftTab", 0x0F00, std::string("\0\x0F", 2)},
    {"AltBackspace", 0x0E00, ""},
    {"AltEnter", 0x1C00, ""},
    {"KeypadCentre", 0x4C00, ""},
    {"CtrlUp", 0x8D00, ""},
    {"GreyCtrlUp", 0x8DE0, ""},
    {"GreyAltUp", 0x9800, ""},
    {"AltLeftBracketEnhanced", 0x1AF0, ""},
};

INSTANTIATE_TEST_SUITE_P(Dos, BiosKey, testing::ValuesIn(kCases), CaseName());

}  // namespace
