// Console key events as the Windows host turns them into key strings, and
// what the program chooses when a player types them, through the fake host.
#include "runtime/windows/key_events.h"
#include "case_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fake_host.h"
#include "unit_support.h"

namespace versw_test {
namespace {

using versw::windows::KeyEvent;

// dwControlKeyState bits.
constexpr uint32_t kRightAlt = 0x01;
constexpr uint32_t kLeftAlt = 0x02;
constexpr uint32_t kLeftCtrl = 0x08;
constexpr uint32_t kShift = 0x10;
constexpr uint32_t kNumLock = 0x20;
constexpr uint32_t kEnhanced = 0x100;

KeyEvent Down(uint16_t vk, uint16_t scan, uint16_t character, uint32_t state = 0) {
    return KeyEvent{true, vk, scan, character, state};
}
KeyEvent Up(KeyEvent event) {
    event.key_down = false;
    return event;
}

std::string Extended(uint8_t code) {
    return std::string(1, '\0') + static_cast<char>(code);
}

std::string Bytes(const versw::KeyString& key) {
    return std::string(reinterpret_cast<const char*>(key.bytes), key.length);
}

// nullopt: the event is no key press and poll key passes over it. Each
// event is the first of its keyboard's.
std::optional<std::string> KeyOf(const KeyEvent& event) {
    versw::windows::KeyEventState state{};
    versw::KeyString key = versw::empty_key();
    if (!versw::windows::key_string_of_event(event, &state, &key)) return std::nullopt;
    return Bytes(key);
}

struct EventCase {
    const char* name;
    KeyEvent event;
    std::optional<std::string> key;
};

void PrintTo(const EventCase& c, std::ostream* out) {
    *out << c.name;
}

const EventCase kCases[] = {
    {"LowerL", Down('L', 0x26, 'l'), "l"},
    {"ShiftL", Down('L', 0x26, 'L', kShift), "L"},
    {"CapsLockL", Down('L', 0x26, 'L', 0x80), "L"},
    {"CtrlC", Down('C', 0x2E, 0x03, kLeftCtrl), "\x03"},
    {"CtrlZ", Down('Z', 0x2C, 0x1A, kLeftCtrl), "\x1A"},
    {"Enter", Down(0x0D, 0x1C, '\r'), "\r"},
    {"KeypadEnter", Down(0x0D, 0x1C, '\r', kEnhanced), "\r"},
    {"CtrlEnter", Down(0x0D, 0x1C, '\n', kLeftCtrl), "\n"},
    {"Escape", Down(0x1B, 0x01, 0x1B), "\x1B"},
    // Wine's console on a terminal gives Esc without its character.
    {"EscapeWithoutCharacter", Down(0x1B, 0x01, 0), "\x1B"},
    {"EscapeWithoutScanCodeOrCharacter", Down(0x1B, 0, 0), "\x1B"},
    {"CtrlEscapeWithoutCharacter", Down(0x1B, 0x01, 0, kLeftCtrl), "\x1B"},
    {"AltEscapeWithoutCharacter", Down(0x1B, 0x01, 0, kLeftAlt), ""},
    {"Backspace", Down(0x08, 0x0E, 0x08), "\x08"},
    {"CtrlBackspace", Down(0x08, 0x0E, 0x7F, kLeftCtrl), "\x7F"},
    {"Tab", Down(0x09, 0x0F, '\t'), "\t"},
    {"ShiftTab", Down(0x09, 0x0F, '\t', kShift), Extended(0x0F)},
    {"Ctrl2", Down('2', 0x03, 0, kLeftCtrl), Extended(0x03)},
    {"Ctrl6", Down('6', 0x07, 0, kLeftCtrl), "\x1E"},
    {"CtrlMinus", Down(0xBD, 0x0C, 0, kLeftCtrl), "\x1F"},
    {"CtrlSpace", Down(0x20, 0x39, ' ', kLeftCtrl), " "},
    {"KeypadDigitNumLock", Down(0x68, 0x48, '8', kNumLock), "8"},
    {"EAcute", Down(0xDE, 0x28, 0xE9), "\x82"},
    {"Superscript2", Down(0xDE, 0x29, 0xB2), "\xFD"},
    {"EuroHasNoPlace", Down('E', 0x12, 0x20AC, kRightAlt | kLeftCtrl), ""},
    {"AltGrAt", Down('Q', 0x10, '@', kRightAlt | kLeftCtrl), "@"},
    {"AltL", Down('L', 0x26, 'l', kLeftAlt), Extended(0x26)},
    {"RightAltL", Down('L', 0x26, 0, kRightAlt), Extended(0x26)},
    {"AltShiftL", Down('L', 0x26, 'L', kLeftAlt | kShift), Extended(0x26)},
    {"AltQ", Down('Q', 0x10, 'q', kLeftAlt), Extended(0x10)},
    {"AltM", Down('M', 0x32, 'm', kLeftAlt), Extended(0x32)},
    {"Alt1", Down('1', 0x02, '1', kLeftAlt), Extended(0x78)},
    {"Alt0", Down('0', 0x0B, '0', kLeftAlt), Extended(0x81)},
    {"AltMinus", Down(0xBD, 0x0C, '-', kLeftAlt), Extended(0x82)},
    {"AltEquals", Down(0xBB, 0x0D, '=', kLeftAlt), Extended(0x83)},
    {"AltLeftBracket", Down(0xDB, 0x1A, '[', kLeftAlt), ""},
    {"AltSpace", Down(0x20, 0x39, ' ', kLeftAlt), " "},
    {"AltEnter", Down(0x0D, 0x1C, '\r', kLeftAlt), ""},
    {"AltTab", Down(0x09, 0x0F, '\t', kLeftAlt), ""},
    {"AltBackspace", Down(0x08, 0x0E, 0x08, kLeftAlt), ""},
    {"AltEscape", Down(0x1B, 0x01, 0x1B, kLeftAlt), ""},
    {"F1", Down(0x70, 0x3B, 0), Extended(0x3B)},
    {"F10", Down(0x79, 0x44, 0), Extended(0x44)},
    {"F11", Down(0x7A, 0x57, 0), Extended(0x85)},
    {"F12", Down(0x7B, 0x58, 0), Extended(0x86)},
    {"ShiftF1", Down(0x70, 0x3B, 0, kShift), Extended(0x54)},
    {"CtrlF1", Down(0x70, 0x3B, 0, kLeftCtrl), Extended(0x5E)},
    {"AltF4", Down(0x73, 0x3E, 0, kLeftAlt), Extended(0x6B)},
    {"CtrlF12", Down(0x7B, 0x58, 0, kLeftCtrl), Extended(0x8A)},
    {"AltF12", Down(0x7B, 0x58, 0, kLeftAlt), Extended(0x8C)},
    {"F13", Down(0x7C, 0x64, 0), ""},
    // Alt with a key past PrtSc that has no Alt code: discarded, as the
    // BIOS word it makes has no character.
    {"AltF13", Down(0x7C, 0x64, 0, kLeftAlt), ""},
    {"AltKeypadStar", Down(0x6A, 0x37, '*', kLeftAlt), ""},
    {"GreyUp", Down(0x26, 0x48, 0, kEnhanced), Extended(0x48)},
    {"KeypadUp", Down(0x26, 0x48, 0), Extended(0x48)},
    {"ShiftKeypadUpNumLock", Down(0x26, 0x48, 0, kShift | kNumLock), Extended(0x48)},
    {"GreyHome", Down(0x24, 0x47, 0, kEnhanced), Extended(0x47)},
    {"GreyPageDown", Down(0x22, 0x51, 0, kEnhanced), Extended(0x51)},
    {"GreyInsert", Down(0x2D, 0x52, 0, kEnhanced), Extended(0x52)},
    {"GreyDelete", Down(0x2E, 0x53, 0, kEnhanced), Extended(0x53)},
    {"CtrlLeft", Down(0x25, 0x4B, 0, kLeftCtrl | kEnhanced), Extended(0x73)},
    {"CtrlHome", Down(0x24, 0x47, 0, kLeftCtrl | kEnhanced), Extended(0x77)},
    {"CtrlUp", Down(0x26, 0x48, 0, kLeftCtrl | kEnhanced), ""},
    {"AltGreyUp", Down(0x26, 0x48, 0, kLeftAlt | kEnhanced), ""},
    {"KeypadCentre", Down(0x0C, 0x4C, 0), ""},
    {"AppsKey", Down(0x5D, 0x5D, 0, kEnhanced), ""},
    {"CtrlPrintScreen", Down(0x2C, 0x37, 0, kLeftCtrl | kEnhanced), Extended(0x72)},
    {"KeyUp", Up(Down('L', 0x26, 'l')), std::nullopt},
    {"ShiftAlone", Down(0x10, 0x2A, 0, kShift), std::nullopt},
    {"CtrlAlone", Down(0x11, 0x1D, 0, kLeftCtrl), std::nullopt},
    {"AltAlone", Down(0x12, 0x38, 0, kLeftAlt), std::nullopt},
    {"CapsLock", Down(0x14, 0x3A, 0), std::nullopt},
    {"WindowsKey", Down(0x5B, 0x5B, 0, kEnhanced), std::nullopt},
    {"CtrlBreak", Down(0x03, 0x46, 0x03, kLeftCtrl | kEnhanced), std::nullopt},
    {"Pause", Down(0x13, 0x45, 0), std::nullopt},
    {"AltKeypadDigit", Down(0x62, 0x50, 0, kLeftAlt | kNumLock), std::nullopt},
    {"AltKeypadDigitNumLockOff", Down(0x22, 0x51, 0, kLeftAlt), std::nullopt},
    {"AltReleasedPlain", Up(Down(0x12, 0x38, 0)), std::nullopt},
    // The key's place, as the BIOS tells it by the scan code: Alt with the
    // key left of S is Alt+A on a US keyboard, whatever its label.
    {"AltWithTheKeyLeftOfS", Down('Q', 0x1E, 'q', kLeftAlt), Extended(0x1E)},
    // Without a scan code, only the character counts.
    {"CharacterWithoutScanCode", Down(0, 0, 'l'), "l"},
    {"FunctionKeyWithoutScanCode", Down(0x70, 0, 0), ""},
};

class KeyEventTranslation : public testing::TestWithParam<EventCase> {};

TEST_P(KeyEventTranslation, GivesTheBiosKeyString) {
    EXPECT_EQ(KeyOf(GetParam().event), GetParam().key);
}

INSTANTIATE_TEST_SUITE_P(Windows, KeyEventTranslation, testing::ValuesIn(kCases), CaseName());

// Ctrl+Break is no key for poll key, but ends the return prompt's wait.
struct BreakCase {
    const char* name;
    KeyEvent event;
    bool ctrl_break;
};

void PrintTo(const BreakCase& c, std::ostream* out) {
    *out << c.name;
}

const BreakCase kBreakCases[] = {
    {"CtrlBreakFromTheKeyboard", Down(0x03, 0x46, 0x03, kLeftCtrl | kEnhanced), true},
    {"CtrlBreakFromTheConsoleEvent", Down(0x03, 0x46, 0, kLeftCtrl | kEnhanced), true},
    {"CtrlBreakReleased", Up(Down(0x03, 0x46, 0x03, kLeftCtrl | kEnhanced)), false},
    {"CtrlC", Down('C', 0x2E, 0x03, kLeftCtrl), false},
    {"Pause", Down(0x13, 0x45, 0), false},
};

class CtrlBreak : public testing::TestWithParam<BreakCase> {};

TEST_P(CtrlBreak, IsAKeyOnlyAtTheReturnPrompt) {
    EXPECT_EQ(versw::windows::is_ctrl_break(GetParam().event), GetParam().ctrl_break);
    if (GetParam().ctrl_break) {
        EXPECT_EQ(KeyOf(GetParam().event), std::nullopt);
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, CtrlBreak, testing::ValuesIn(kBreakCases), CaseName());

// The key strings of the events of one typing, one keyboard's, in order.
std::vector<versw::KeyString> KeysOf(const std::vector<KeyEvent>& events) {
    versw::windows::KeyEventState state{};
    std::vector<versw::KeyString> keys;
    for (const KeyEvent& event : events) {
        versw::KeyString key = versw::empty_key();
        if (versw::windows::key_string_of_event(event, &state, &key)) keys.push_back(key);
    }
    return keys;
}

// The events of one typing, as the console delivers them, become the fake
// keyboard's queue the way the host's poll takes them.
std::deque<versw::KeyString> QueueOf(const std::vector<KeyEvent>& events) {
    const std::vector<versw::KeyString> keys = KeysOf(events);
    return std::deque<versw::KeyString>(keys.begin(), keys.end());
}

const KeyEvent kAltDown = Down(0x12, 0x38, 0, kLeftAlt);
// Alt let go, with the character the console puts on it.
KeyEvent AltUp(uint16_t character) {
    return Up(Down(0x12, 0x38, character));
}
// A keypad digit typed with Alt held (Num Lock on), pressed and let go.
std::vector<KeyEvent> AltKeypad(const char* digits) {
    constexpr uint16_t kScans[] = {0x52, 0x4F, 0x50, 0x51, 0x4B, 0x4C, 0x4D, 0x47, 0x48, 0x49};
    std::vector<KeyEvent> events;
    for (const char* digit = digits; *digit != '\0'; ++digit) {
        const int value = *digit - '0';
        const KeyEvent down =
            Down(static_cast<uint16_t>(0x60 + value), kScans[value], 0, kLeftAlt | kNumLock);
        events.push_back(down);
        events.push_back(Up(down));
    }
    return events;
}
std::vector<KeyEvent> Join(std::initializer_list<std::vector<KeyEvent>> parts) {
    std::vector<KeyEvent> events;
    for (const std::vector<KeyEvent>& part : parts)
        events.insert(events.end(), part.begin(), part.end());
    return events;
}

// Alt and another key, as a console may deliver them: Alt goes down, the
// key goes down with Alt held, Alt is let go first and its release carries
// the key's character (Wine's console window does so), then the key is let
// go. The release of Alt gives a character only after keypad digits.
struct SequenceCase {
    const char* name;
    std::vector<KeyEvent> events;
    std::vector<std::string> keys;
};

void PrintTo(const SequenceCase& c, std::ostream* out) {
    *out << c.name;
}

std::vector<KeyEvent> AltFirstReleased(KeyEvent key) {
    return {kAltDown, key, AltUp(key.character), Up(key)};
}

const KeyEvent kAltEnter = Down(0x0D, 0x1C, '\r', kLeftAlt);

const SequenceCase kSequences[] = {
    {"AltEnter", AltFirstReleased(kAltEnter), {""}},
    {"AltBackspace", AltFirstReleased(Down(0x08, 0x0E, 0x08, kLeftAlt)), {""}},
    {"AltEscape", AltFirstReleased(Down(0x1B, 0x01, 0x1B, kLeftAlt)), {""}},
    {"AltTab", AltFirstReleased(Down(0x09, 0x0F, '\t', kLeftAlt)), {""}},
    {"AltL", AltFirstReleased(Down('L', 0x26, 'l', kLeftAlt)), {Extended(0x26)}},
    {"AltEnterKeyReleasedFirst", {kAltDown, kAltEnter, Up(kAltEnter), AltUp(0)}, {""}},
    {"AltKeypad253", Join({{kAltDown}, AltKeypad("253"), {AltUp(0xB2)}}), {"\xFD"}},
    {"AltKeypad108", Join({{kAltDown}, AltKeypad("108"), {AltUp('l')}}), {"l"}},
    // Another key after the digits ends the keypad code.
    {"AltKeypadDigitThenAltEnter",
     Join({{kAltDown}, AltKeypad("6"), {kAltEnter, AltUp('\r'), Up(kAltEnter)}}),
     {""}},
    // The digits count for one release of Alt only.
    {"AltKeypad65CountsForOneRelease",
     Join({{kAltDown}, AltKeypad("65"), {AltUp('A'), kAltDown, AltUp('A')}}),
     {"A"}},
    {"AltKeypadMinusIsNoDigit",
     {kAltDown, Down(0x6D, 0x4A, 0, kLeftAlt | kNumLock), AltUp('-')},
     {}},
};

class KeyEventSequence : public testing::TestWithParam<SequenceCase> {};

TEST_P(KeyEventSequence, GivesTheBiosKeyStrings) {
    std::vector<std::string> keys;
    for (const versw::KeyString& key : KeysOf(GetParam().events)) keys.push_back(Bytes(key));
    EXPECT_EQ(keys, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(Windows, KeyEventSequence, testing::ValuesIn(kSequences), CaseName());

struct TypingCase {
    const char* name;
    std::vector<KeyEvent> events;
    bool low_memory;
};

void PrintTo(const TypingCase& c, std::ostream* out) {
    *out << c.name;
}

const KeyEvent kAltL = Down('L', 0x26, 'l', kLeftAlt);
const KeyEvent kLowerL = Down('L', 0x26, 'l');
const KeyEvent kShiftDown = Down(0x10, 0x2A, 0, kShift);
const KeyEvent kUp = Down(0x26, 0x48, 0, kEnhanced);
const KeyEvent kEuro = Down('E', 0x12, 0x20AC, kRightAlt | kLeftCtrl);

const TypingCase kTypings[] = {
    {"L", {kLowerL, Up(kLowerL)}, true},
    {"ShiftL", {kShiftDown, Down('L', 0x26, 'L', kShift), Up(kShiftDown)}, true},
    {"AltL", {kAltDown, kAltL, Up(kAltL), Up(kAltDown)}, false},
    {"Up", {kUp, Up(kUp)}, false},
    {"F1", {Down(0x70, 0x3B, 0)}, false},
    {"CtrlC", {Down('C', 0x2E, 0x03, kLeftCtrl)}, false},
    {"KeyPassedOverThenL", {kEuro, Up(kEuro), kLowerL}, true},
    {"CtrlBreakThenL", {Down(0x03, 0x46, 0x03, kLeftCtrl | kEnhanced), kLowerL}, true},
    {"EscapeWithoutCharacter", {Down(0x1B, 0x01, 0), kLowerL}, false},
    // Alt+Enter is discarded and the wait goes on, Alt let go first or not.
    {"AltEnterAltReleasedFirstThenL", Join({AltFirstReleased(kAltEnter), {kLowerL}}), true},
    {"AltKeypad108", Join({{kAltDown}, AltKeypad("108"), {AltUp('l')}}), true},
};

class Typing : public testing::TestWithParam<TypingCase> {};

TEST_P(Typing, ChoosesTheVersion) {
    FakeHost host;
    host.stdin_console = host.stdout_console = true;
    host.keys = QueueOf(GetParam().events);
    host.idle_polls_before_hang_up = 3;
    host.file = counting_file(100);
    EXPECT_EQ(run_program(host), 0);
    EXPECT_EQ(host.out, kPrompt + (GetParam().low_memory ? kLowLine : kNormalLine));
}

INSTANTIATE_TEST_SUITE_P(Windows, Typing, testing::ValuesIn(kTypings), CaseName());

}  // namespace
}  // namespace versw_test
