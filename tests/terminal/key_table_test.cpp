// The key table through the decoder: the bytes that terminals send for a
// key, fed one at a time, the key strings they give and what each does at
// the prompt.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "case_name.h"
#include "runtime/pc/cp437.h"
#include "runtime/posix/keys/decoder.h"
#include "runtime/posix/keys/pc_codes.h"

namespace {

using versw::KeyString;
using versw::posix::KeyDecoder;
using versw::posix::KeyStep;

std::string Show(const KeyString& key) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out = "[";
    for (uint8_t i = 0; i < key.length; ++i) {
        if (i > 0) out += ' ';
        out += digits[key.bytes[i] >> 4];
        out += digits[key.bytes[i] & 0xF];
    }
    return out + "]";
}

std::string Show(const std::vector<KeyString>& keys) {
    std::string out;
    for (const KeyString& key : keys) out += Show(key);
    return out;
}

KeyString Char(uint8_t code) {
    return versw::char_key(code);
}
KeyString Ext(uint8_t code) {
    return versw::extended_key(code);
}
KeyString None() {
    return versw::empty_key();
}

bool Taken(KeyStep step) {
    return step == KeyStep::key || step == KeyStep::report;
}

// Every key that the bytes make; a sequence still incomplete at the end is
// ended as the escape wait would end it. `last` gets the step of the last
// key or report taken.
std::vector<KeyString> Decode(KeyDecoder& decoder, const std::string& bytes,
                              KeyStep* last = nullptr) {
    std::vector<KeyString> keys;
    KeyString key{};
    KeyStep step = KeyStep::none;
    auto take = [&](KeyStep taken) {
        keys.push_back(key);
        if (last != nullptr) *last = taken;
    };
    for (char byte : bytes) {
        decoder.push(static_cast<uint8_t>(byte));
        while (Taken(step = decoder.next(&key))) take(step);
    }
    if (decoder.holds_bytes()) take(decoder.force(&key));
    while (Taken(step = decoder.next(&key))) take(step);
    return keys;
}

struct KeyCase {
    const char* name;
    std::string bytes;
    std::vector<KeyString> keys;
};

// Failures name the case, not its bytes.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

const KeyCase kCases[] = {
    // Characters and control keys.
    {"Letter", "l", {Char('l')}},
    {"ShiftedLetter", "L", {Char('L')}},
    {"Space", " ", {Char(' ')}},
    {"CtrlA", "\x01", {Char(1)}},
    {"CtrlC", "\x03", {Char(3)}},
    {"CtrlS", "\x13", {Char(19)}},
    {"CtrlZ", "\x1a", {Char(26)}},
    {"CtrlBackslash", "\x1c", {Char(28)}},
    {"CtrlUnderscore", "\x1f", {Char(31)}},
    {"Enter", "\r", {Char(13)}},
    {"Tab", "\t", {Char(9)}},
    {"BackspaceAsDel", "\x7f", {Char(8)}},
    {"BackspaceAsCtrlH", "\x08", {Char(8)}},
    {"EscapeAlone", "\x1b", {Char(27)}},
    {"CtrlSpace", std::string(1, '\0'), {Ext(0x03)}},
    {"ShiftTab", "\x1b[Z", {Ext(0x0F)}},
    // Characters outside ASCII, as UTF-8, by their PC code.
    {"EAcute", "\xc3\xa9", {Char(0x82)}},
    {"SharpS", "\xc3\x9f", {Char(0xE1)}},
    {"SuperscriptTwo", "\xc2\xb2", {Char(0xFD)}},
    {"FullBlock", "\xe2\x96\x88", {Char(0xDB)}},
    {"EuroHasNoPlace", "\xe2\x82\xac", {None()}},
    {"InvalidUtf8", "\xff", {None()}},
    // Alt with letters, digits, minus and equals.
    {"AltL", "\x1bl", {Ext(0x26)}},
    {"AltShiftL", "\x1bL", {Ext(0x26)}},
    {"AltQ", "\x1bq", {Ext(0x10)}},
    {"AltP", "\x1bp", {Ext(0x19)}},
    {"AltA",
     "\x1b"
     "a",
     {Ext(0x1E)}},
    {"AltZ", "\x1bz", {Ext(0x2C)}},
    {"AltM", "\x1bm", {Ext(0x32)}},
    {"AltO", "\x1bO", {Ext(0x18)}},
    {"Alt1",
     "\x1b"
     "1",
     {Ext(0x78)}},
    {"Alt0",
     "\x1b"
     "0",
     {Ext(0x81)}},
    {"AltMinus", "\x1b-", {Ext(0x82)}},
    {"AltEquals", "\x1b=", {Ext(0x83)}},
    {"AltExclamation", "\x1b!", {None()}},
    {"AltBackspace", "\x1b\x7f", {None()}},
    {"AltEnter", "\x1b\r", {None()}},
    {"AltEscape", "\x1b\x1b", {None()}},
    {"CtrlAltA", "\x1b\x01", {None()}},
    // Function keys, alone and with one modifier.
    {"F1", "\x1bOP", {Ext(0x3B)}},
    {"F4", "\x1bOS", {Ext(0x3E)}},
    {"F5", "\x1b[15~", {Ext(0x3F)}},
    {"F10", "\x1b[21~", {Ext(0x44)}},
    {"F11", "\x1b[23~", {Ext(0x85)}},
    {"F12", "\x1b[24~", {Ext(0x86)}},
    {"ShiftF1", "\x1b[1;2P", {Ext(0x54)}},
    {"ShiftF3", "\x1b[1;2R", {Ext(0x56)}},
    {"ShiftF10", "\x1b[21;2~", {Ext(0x5D)}},
    {"ShiftF11", "\x1b[23;2~", {Ext(0x87)}},
    {"ShiftF12", "\x1b[24;2~", {Ext(0x88)}},
    {"CtrlF1", "\x1b[1;5P", {Ext(0x5E)}},
    {"CtrlF10", "\x1b[21;5~", {Ext(0x67)}},
    {"CtrlF11", "\x1b[23;5~", {Ext(0x89)}},
    {"CtrlF12", "\x1b[24;5~", {Ext(0x8A)}},
    {"AltF1", "\x1b[1;3P", {Ext(0x68)}},
    {"AltF10", "\x1b[21;3~", {Ext(0x71)}},
    {"AltF11", "\x1b[23;3~", {Ext(0x8B)}},
    {"AltF12", "\x1b[24;3~", {Ext(0x8C)}},
    {"CtrlShiftF1", "\x1b[1;6P", {None()}},
    {"AltShiftF5", "\x1b[15;4~", {None()}},
    // Cursor and editing keys; Shift makes no difference.
    {"Up", "\x1b[A", {Ext(0x48)}},
    {"UpInApplicationMode", "\x1bOA", {Ext(0x48)}},
    {"Down", "\x1b[B", {Ext(0x50)}},
    {"Left", "\x1b[D", {Ext(0x4B)}},
    {"Right", "\x1b[C", {Ext(0x4D)}},
    {"Home", "\x1b[H", {Ext(0x47)}},
    {"End", "\x1b[F", {Ext(0x4F)}},
    {"HomeOfTheVt220Keypad", "\x1b[1~", {Ext(0x47)}},
    {"EndOfTheVt220Keypad", "\x1b[4~", {Ext(0x4F)}},
    {"PageUp", "\x1b[5~", {Ext(0x49)}},
    {"PageDown", "\x1b[6~", {Ext(0x51)}},
    {"Insert", "\x1b[2~", {Ext(0x52)}},
    {"Delete", "\x1b[3~", {Ext(0x53)}},
    {"ShiftUp", "\x1b[1;2A", {Ext(0x48)}},
    {"ShiftDelete", "\x1b[3;2~", {Ext(0x53)}},
    {"CtrlLeft", "\x1b[1;5D", {Ext(0x73)}},
    {"CtrlRight", "\x1b[1;5C", {Ext(0x74)}},
    {"CtrlEnd", "\x1b[1;5F", {Ext(0x75)}},
    {"CtrlPageDown", "\x1b[6;5~", {Ext(0x76)}},
    {"CtrlHome", "\x1b[1;5H", {Ext(0x77)}},
    {"CtrlPageUp", "\x1b[5;5~", {Ext(0x84)}},
    {"CtrlShiftLeft", "\x1b[1;6D", {Ext(0x73)}},
    {"CtrlUp", "\x1b[1;5A", {None()}},
    {"CtrlDown", "\x1b[1;5B", {None()}},
    {"CtrlInsert", "\x1b[2;5~", {None()}},
    {"CtrlDelete", "\x1b[3;5~", {None()}},
    {"AltUp", "\x1b[1;3A", {None()}},
    {"KeypadCentre", "\x1b[E", {None()}},
    {"KeypadCentreInApplicationMode", "\x1bOE", {None()}},
    {"KeypadEnter", "\x1bOM", {Char(13)}},
    // Anything else the terminal sends is discarded whole.
    {"MouseClick", "\x1b[<0;12;5M", {None()}},
    {"MouseRelease", "\x1b[<0;12;5m", {None()}},
    {"OldMouseClick", "\x1b[M !!", {None()}},
    {"FocusIn", "\x1b[I", {None()}},
    {"UnknownSequence", "\x1b[99x", {None()}},
    {"SequenceCutOff", "\x1b[1;", {None()}},
    // Sequences that no key sends: a private marker, an intermediate byte, more than 16
    // parameters.
    {"PrivateMarker", "\x1b[?1;2D", {None()}},
    {"PrivateMarkerAfterAlt", "\x1b\x1b[?D", {None()}},
    {"IntermediateByte", "\x1b[)D", {None()}},
    // 16 parameters are still read, the first two of them (Home, unmodified).
    {"SixteenParameters", "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1~a", {Ext(0x47), Char('a')}},
    {"TooManyParameters", "\x1b[1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1~", {None()}},
    {"SingleByteControlSequence",
     "\x9b"
     "A",
     {None(), Char('A')}},
    {"SingleByteDeviceString", "\x90%", {None(), Char('%')}},
    // The strings of terminal replies are dropped whole, whatever they hold; Esc and the
    // opening alone are Alt with that key.
    {"OperatingSystemReply", "\x1b]11;rgb:0000/0000/0000\x07l", {None(), Char('l')}},
    {"DeviceStringReply", "\x1bP1$r0m\x1b\\l", {None(), Char('l')}},
    {"LongStringReply", "\x1b]" + std::string(200, 'x') + "\x07l", {None(), Char('l')}},
    {"CutOffStringHoldingAnUnsafeSequence", "\x1b]\x1b[\"Z", {None()}},
    {"CutOffStringHoldingASingleByteSequence", "\x1b][k[[\x1b[\";ZO[\x9br.vtZOO;", {None()}},
    {"SingleByteStringAfterSs3", "\x1bO\x9d\x1b[#Al", {None(), None(), Char('l')}},
    {"ControlAfterACharacter",
     "\xc3\xa9\x9b"
     "A",
     {Char(0x82), None(), Char('A')}},
    {"ControlAfterAnInvalidByte", "\xff\x9d\x1b[/Zl", {None(), None(), None(), Char('l')}},
    {"CharacterCutShortByTheWait", "\xd3", {None()}},
    {"AltShiftP", "\x1bP", {Ext(0x19)}},
    {"AltRightBracket", "\x1b]", {None()}},
    // Konsole's modified F1 to F4: SS3 with a modifier digit.
    {"KonsoleCtrlF1", "\x1bO5P", {Ext(0x5E)}},
    {"KonsoleShiftF1", "\x1bO2P", {Ext(0x54)}},
    {"KonsoleAltF1", "\x1bO3P", {Ext(0x68)}},
    {"KonsoleShiftF3", "\x1bO2R", {Ext(0x56)}},
    {"KonsoleCtrlF4", "\x1bO5S", {Ext(0x61)}},
    {"KonsoleCtrlShiftF2", "\x1bO6Q", {None()}},
    {"Ss3ModifierCutByAByte", "\x1bO5\x7f", {None(), Char(8)}},
    // st's Insert and Delete while its keypad is in its normal mode.
    {"StInsert", "\x1b[4h", {Ext(0x52)}},
    {"StDelete", "\x1b[P", {Ext(0x53)}},
    {"StShiftInsert", "\x1b[4l", {Ext(0x52)}},
    {"StShiftDelete", "\x1b[2K", {Ext(0x53)}},
    {"StCtrlInsert", "\x1b[L", {None()}},
    // mlterm sends Alt as an Esc before the modified form.
    {"MltermAltF1", "\x1b\x1b[1;3P", {Ext(0x68)}},
    {"MltermAltF12", "\x1b\x1b[24;3~", {Ext(0x8C)}},
    // Characters with modifiers as kitty and xterm's modifyOtherKeys send them.
    {"CsiUCtrlA", "\x1b[97;5u", {Char(1)}},
    {"CsiUAltL", "\x1b[108;3u", {Ext(0x26)}},
    {"CsiUEnter", "\x1b[13u", {Char(13)}},
    {"OtherKeysCtrlA", "\x1b[27;5;97~", {Char(1)}},
    // Reports: focus out, urxvt's mouse form, an old-style report whose three bytes
    // look like keys, a sequence that an Esc cuts.
    {"FocusOut", "\x1b[O", {None()}},
    {"UrxvtMouseClick", "\x1b[32;10;5M", {None()}},
    {"OldMouseReportOfKeyBytes", "\x1b[M\x1b[Al", {None(), Char('l')}},
    {"OldMouseReportOfHighBytes", "\x1b[M\xff\xc3\x80l", {None(), Char('l')}},
    {"SequenceCutByEsc", "\x1b[1;\x1b[A", {None(), Ext(0x48)}},
    {"OverlongSequenceDroppedWhole", "\x1b[" + std::string(300, '1') + "~l", {None(), Char('l')}},
    // UTF-8 whole, cut short, malformed.
    {"InvertedQuestionMark", "\xc2\xbf", {Char(0xA8)}},
    {"TwoByteCharacterCutShort", "\xc3l", {None(), Char('l')}},
    {"FourByteCharacterHasNoPlace", "\xf0\x9f\x98\x80l", {None(), Char('l')}},
    {"OverlongThreeByteForm", "\xe0\x80\xafl", {None(), Char('l')}},
    {"Surrogate", "\xed\xa0\x80l", {None(), Char('l')}},
    {"BeyondUnicode", "\xf4\x90\x80\x80l", {None(), Char('l')}},
    {"OverlongTwoByteLead", "\xc0\xafl", {None(), None(), Char('l')}},
    // Strings end at BEL or ST in each of its forms; 0x9C inside a character is no ST.
    {"ApplicationString", "\x1b_Gi=1\x1b\\l", {None(), Char('l')}},
    {"PrivacyMessage", "\x1b^x\x07l", {None(), Char('l')}},
    {"StringEndedByC1Terminator", "\x1b]0;t\x9cl", {None(), Char('l')}},
    {"StringEndedByUtf8Terminator", "\x1b]0;t\xc2\x9cl", {None(), Char('l')}},
    {"StringHoldingUUmlaut", "\x1b]0;\xc3\x9c\x07l", {None(), Char('l')}},
    // Several keys in a row stay apart.
    {"KeysInARow",
     "ab\x1b[Al\x1bOP\x03",
     {Char('a'), Char('b'), Ext(0x48), Char('l'), Ext(0x3B), Char(3)}},
};

class KeyTableTest : public testing::TestWithParam<KeyCase> {
  protected:
    void SetUp() override { ASSERT_TRUE(decoder_.open("xterm")); }
    KeyDecoder decoder_;
};

TEST_P(KeyTableTest, GivesTheKeyStrings) {
    const std::vector<KeyString> keys = Decode(decoder_, GetParam().bytes);
    EXPECT_EQ(Show(keys), Show(GetParam().keys));
    EXPECT_FALSE(decoder_.holds_bytes());
}

INSTANTIATE_TEST_SUITE_P(Xterm, KeyTableTest, testing::ValuesIn(kCases), CaseName());

// The same keys as rxvt sends them: each gives what xterm's form gives.
struct RxvtCase {
    const char* name;
    std::string rxvt;
    std::string xterm;
    std::vector<KeyString> keys;
};

// Failures name the case, not its bytes.
void PrintTo(const RxvtCase& c, std::ostream* os) {
    *os << c.name;
}

const RxvtCase kRxvtCases[] = {
    {"F1", "\x1b[11~", "\x1bOP", {Ext(0x3B)}},
    {"F10", "\x1b[21~", "\x1b[21~", {Ext(0x44)}},
    {"F11", "\x1b[23~", "\x1b[23~", {Ext(0x85)}},
    {"F12", "\x1b[24~", "\x1b[24~", {Ext(0x86)}},
    {"ShiftF3", "\x1b[25~", "\x1b[1;2R", {Ext(0x56)}},
    {"ShiftF4", "\x1b[26~", "\x1b[1;2S", {Ext(0x57)}},
    {"ShiftF5", "\x1b[28~", "\x1b[15;2~", {Ext(0x58)}},
    {"ShiftF7", "\x1b[31~", "\x1b[18;2~", {Ext(0x5A)}},
    {"ShiftF10", "\x1b[34~", "\x1b[21;2~", {Ext(0x5D)}},
    {"ShiftF11", "\x1b[23$", "\x1b[23;2~", {Ext(0x87)}},
    {"ShiftF12", "\x1b[24$", "\x1b[24;2~", {Ext(0x88)}},
    {"CtrlF1", "\x1b[11^", "\x1b[1;5P", {Ext(0x5E)}},
    {"CtrlF6", "\x1b[17^", "\x1b[17;5~", {Ext(0x63)}},
    {"CtrlF10", "\x1b[21^", "\x1b[21;5~", {Ext(0x67)}},
    {"CtrlF11", "\x1b[23^", "\x1b[23;5~", {Ext(0x89)}},
    {"CtrlF12", "\x1b[24^", "\x1b[24;5~", {Ext(0x8A)}},
    {"CtrlShiftF3", "\x1b[25^", "\x1b[1;6R", {None()}},
    {"CtrlShiftF11", "\x1b[23@", "\x1b[23;6~", {None()}},
    {"ShiftF13IsNoPcKey", "\x1b[25$", "\x1b[1;6R", {None()}},
    {"AltF1", "\x1b\x1b[11~", "\x1b[1;3P", {Ext(0x68)}},
    {"AltF12", "\x1b\x1b[24~", "\x1b[24;3~", {Ext(0x8C)}},
    {"AltShiftF3", "\x1b\x1b[25~", "\x1b[1;4R", {None()}},
    {"AltCtrlF1", "\x1b\x1b[11^", "\x1b[1;7P", {None()}},
    {"Home", "\x1b[7~", "\x1b[H", {Ext(0x47)}},
    {"End", "\x1b[8~", "\x1b[F", {Ext(0x4F)}},
    {"ShiftHome", "\x1b[7$", "\x1b[1;2H", {Ext(0x47)}},
    {"CtrlHome", "\x1b[7^", "\x1b[1;5H", {Ext(0x77)}},
    {"CtrlEnd", "\x1b[8^", "\x1b[1;5F", {Ext(0x75)}},
    {"CtrlShiftHome", "\x1b[7@", "\x1b[1;6H", {Ext(0x77)}},
    {"CtrlPageUp", "\x1b[5^", "\x1b[5;5~", {Ext(0x84)}},
    {"CtrlPageDown", "\x1b[6^", "\x1b[6;5~", {Ext(0x76)}},
    {"CtrlInsert", "\x1b[2^", "\x1b[2;5~", {None()}},
    {"CtrlDelete", "\x1b[3^", "\x1b[3;5~", {None()}},
    {"ShiftDelete", "\x1b[3$", "\x1b[3;2~", {Ext(0x53)}},
    {"CtrlShiftDelete", "\x1b[3@", "\x1b[3;6~", {None()}},
    {"FindAsHome", "\x1b[1^", "\x1b[1;5H", {Ext(0x77)}},
    {"ShiftUp", "\x1b[a", "\x1b[1;2A", {Ext(0x48)}},
    {"ShiftDown", "\x1b[b", "\x1b[1;2B", {Ext(0x50)}},
    {"ShiftRight", "\x1b[c", "\x1b[1;2C", {Ext(0x4D)}},
    {"ShiftLeft", "\x1b[d", "\x1b[1;2D", {Ext(0x4B)}},
    {"CtrlUp", "\x1bOa", "\x1b[1;5A", {None()}},
    {"CtrlDown", "\x1bOb", "\x1b[1;5B", {None()}},
    {"CtrlRight", "\x1bOc", "\x1b[1;5C", {Ext(0x74)}},
    {"CtrlLeft", "\x1bOd", "\x1b[1;5D", {Ext(0x73)}},
    {"AltShiftUp", "\x1b\x1b[a", "\x1b[1;4A", {None()}},
    {"AltCtrlLeft", "\x1b\x1b\x1bOd", "\x1b[1;7D", {None()}},
    {"AltO", "\x1bO", "\x1bO", {Ext(0x18)}},
    {"Backspace", "\x08", "\x7f", {Char(8)}},
    {"AltBackspace", "\x1b\x08", "\x1b\x7f", {None()}},
    {"UnknownNumber", "\x1b[99^", "\x1b[99;5~", {None()}},
    {"ParametersBeforeTheModifier", "\x1b[1;5^", "\x1b[99;5~", {None()}},
    {"UnknownNumberEndedByDollar", "\x1b[112$Fl", "\x1b[99;5~Fl", {None(), Char('F'), Char('l')}},
    // The VT220 keypad's Select, rxvt's End, with rxvt's modifier finals.
    {"Select", "\x1b[4~", "\x1b[F", {Ext(0x4F)}},
    {"CtrlSelect", "\x1b[4^", "\x1b[1;5F", {Ext(0x75)}},
    {"ShiftSelect", "\x1b[4$", "\x1b[1;2F", {Ext(0x4F)}},
    {"CtrlShiftSelect", "\x1b[4@", "\x1b[1;6F", {Ext(0x75)}},
    {"AltSelect", "\x1b\x1b[4~", "\x1b[1;3F", {None()}},
    // F2 with each of rxvt's modifier forms.
    {"F2", "\x1b[12~", "\x1bOQ", {Ext(0x3C)}},
    {"CtrlF2", "\x1b[12^", "\x1b[1;5Q", {Ext(0x5F)}},
    {"ShiftF2Form", "\x1b[12$", "\x1b[1;2Q", {Ext(0x55)}},
    {"CtrlShiftF2", "\x1b[12@", "\x1b[1;6Q", {None()}},
    {"AltF2", "\x1b\x1b[12~", "\x1b[1;3Q", {Ext(0x69)}},
    {"AltCtrlF2", "\x1b\x1b[12^", "\x1b[1;7Q", {None()}},
    {"KeysInARow",
     "\x1b[11^l\x1bOd\x1b[23$\x1b[a",
     "\x1b[1;5Pl\x1b[1;5D\x1b[23;2~\x1b[1;2A",
     {Ext(0x5E), Char('l'), Ext(0x73), Ext(0x87), Ext(0x48)}},
};

class RxvtKeyTest : public testing::TestWithParam<RxvtCase> {};

TEST_P(RxvtKeyTest, GivesWhatXtermsFormGives) {
    const RxvtCase& c = GetParam();
    KeyDecoder rxvt;
    KeyDecoder xterm;
    ASSERT_TRUE(rxvt.open("rxvt-unicode-256color"));
    ASSERT_TRUE(xterm.open("xterm"));
    const std::vector<KeyString> keys = Decode(rxvt, c.rxvt);
    EXPECT_EQ(Show(keys), Show(Decode(xterm, c.xterm)));
    EXPECT_EQ(Show(keys), Show(c.keys));
    EXPECT_FALSE(rxvt.holds_bytes());
}

INSTANTIATE_TEST_SUITE_P(Rxvt, RxvtKeyTest, testing::ValuesIn(kRxvtCases), CaseName());

// rxvt sends Shift+F1 and Shift+F2 as its F11 and F12, and Ctrl+Shift or
// Alt with them as Ctrl or Alt with F11 and F12: those give F11's and F12's
// codes. Its final bytes for modifiers are read under any terminal type;
// its numbering of ESC [ n ~ only where the terminal type is rxvt's.
TEST(RxvtNumberingTest, HoldsOnlyForRxvtTerminalTypes) {
    KeyDecoder rxvt;
    KeyDecoder xterm;
    ASSERT_TRUE(rxvt.open("rxvt"));
    ASSERT_TRUE(xterm.open("xterm-256color"));
    EXPECT_EQ(Show(Decode(rxvt, "\x1b[23~\x1b[24^\x1b\x1b[23~")),
              Show({Ext(0x85), Ext(0x8A), Ext(0x8B)}));
    EXPECT_EQ(Show(Decode(xterm, "\x1b[11^\x1b[a\x1bOd")), Show({Ext(0x5E), Ext(0x48), Ext(0x73)}));
    // Elsewhere ESC [ 25 ~ is F13, that is Shift+F1.
    EXPECT_EQ(Show(Decode(xterm, "\x1b[25~")), Show(Ext(0x54)));
}

// The return prompt ends on any key, one without a code too, but not on
// what the terminal reports.
TEST(KeyDecoderTest, TellsKeysWithoutACodeFromReports) {
    struct Case {
        std::string bytes;
        bool key;
    };
    const Case cases[] = {
        {"l", true},
        {"\x1b[1;5A", true},         // Ctrl+Up
        {"\x1bOa", true},            // Ctrl+Up in rxvt
        {"\x1b\x7f", true},          // Alt+Backspace
        {"\x1b[<0;3;4M", false},     // mouse click
        {"\x1b[<0;3;4m", false},     // its release
        {"\x1b[M !!", false},        // the old form of a click
        {"\x1b[I", false},           // focus in
        {"\x1b[?1036;2$y", false},   // a mode report
        {"\x1b[99x", false},         // a sequence no key sends
        {"\xf0\x9f\x98\x80", true},  // a character without a PC code
        {"\xc3", false},             // a character cut short
        {"\x1b[4h", true},           // st's Insert
        {"\x1bO5", false},           // Konsole's Ctrl+F1 cut short
        {"\x1b", true},              // Esc, once the escape wait is over
        {"\x1b[", true},             // Alt+[, the same
        {"\x1b]11;", false},         // a control string cut short
        {"\xd0\xbb", true},          // Cyrillic el, a character without a PC code
        {"\x1b[112^", false},        // three digits: no rxvt form, no key
    };
    for (const Case& c : cases) {
        KeyDecoder decoder;
        ASSERT_TRUE(decoder.open("xterm"));
        KeyStep last = KeyStep::none;
        Decode(decoder, c.bytes, &last);
        EXPECT_EQ(last, c.key ? KeyStep::key : KeyStep::report) << "case " << (&c - cases);
    }
}

TEST(KeyDecoderTest, TakesNoMoreBytesThanOneKey) {
    KeyDecoder decoder;
    ASSERT_TRUE(decoder.open("xterm"));
    KeyString key{};
    const std::string up = "\x1b[A";
    for (size_t i = 0; i + 1 < up.size(); ++i) {
        decoder.push(static_cast<uint8_t>(up[i]));
        EXPECT_EQ(decoder.next(&key), KeyStep::incomplete);
    }
    decoder.push(static_cast<uint8_t>(up.back()));
    ASSERT_EQ(decoder.next(&key), KeyStep::key);
    EXPECT_EQ(Show(key), Show(Ext(0x48)));
    EXPECT_EQ(decoder.next(&key), KeyStep::none);
}

TEST(KeyDecoderTest, DropsOneLatePositionReplyThenSeesF3Again) {
    KeyDecoder decoder;
    ASSERT_TRUE(decoder.open("xterm"));
    // Row 1, column 2 reads like Shift+F3.
    EXPECT_EQ(Show(Decode(decoder, "\x1b[1;2R")), Show(Ext(0x56)));
    decoder.expect_position_reply();
    EXPECT_EQ(Show(Decode(decoder, "l\x1b[A\x1b[1;2R")), Show({Char('l'), Ext(0x48), None()}));
    EXPECT_EQ(Show(Decode(decoder, "\x1b[1;2R")), Show(Ext(0x56)));
}

// A byte that ends a character cut short and is a key itself: the key is
// there at once, and the key wait must not sleep on it.
TEST(KeyDecoderTest, AKeyAfterACutCharacterWaitsNoTime) {
    KeyDecoder decoder;
    ASSERT_TRUE(decoder.open("xterm"));
    KeyString key{};
    decoder.push(0xC3);
    decoder.push('l');
    ASSERT_EQ(decoder.next(&key), KeyStep::report);
    EXPECT_EQ(Show(key), Show(None()));
    EXPECT_TRUE(decoder.holds_bytes());
    EXPECT_EQ(decoder.escape_wait_ms(), 0);
    ASSERT_EQ(decoder.next(&key), KeyStep::key);
    EXPECT_EQ(Show(key), Show(Char('l')));
    EXPECT_EQ(decoder.next(&key), KeyStep::none);
    EXPECT_FALSE(decoder.holds_bytes());
}

TEST(KeyDecoderTest, DiscardForgetsAnIncompleteSequence) {
    KeyDecoder decoder;
    ASSERT_TRUE(decoder.open("xterm"));
    decoder.push(0x1B);
    decoder.push('[');
    EXPECT_TRUE(decoder.holds_bytes());
    decoder.discard();
    EXPECT_FALSE(decoder.holds_bytes());
    EXPECT_EQ(Show(Decode(decoder, "l")), Show(Char('l')));
}

TEST(KeyDecoderTest, ATerminalWithoutTerminfoStillGivesTheCommonKeys) {
    KeyDecoder decoder;
    ASSERT_TRUE(decoder.open("no-such-terminal"));
    EXPECT_EQ(Show(Decode(decoder, "\x1b[A\x1bOP\x1b[1;2P\x1b[24;5~l")),
              Show({Ext(0x48), Ext(0x3B), Ext(0x54), Ext(0x8A), Char('l')}));
}

TEST(KeyDecoderTest, AnOverlongSequenceGivesOnlyKeysTheTableAllows) {
    KeyDecoder decoder;
    ASSERT_TRUE(decoder.open("xterm"));
    const std::string bytes = "\x1b[" + std::string(300, '1') + "~l";
    for (const KeyString& key : Decode(decoder, bytes)) {
        EXPECT_TRUE(key.length == 0 || (key.length == 1 && key.bytes[0] != 0) ||
                    (key.length == 2 && key.bytes[0] == 0))
            << Show(key);
    }
    EXPECT_FALSE(decoder.holds_bytes());
}

// The terminal's own key strings from terminfo: the Linux console's F1 to
// F5, and key_mouse as the old-style prefix, after which three bytes are a
// report whatever they hold.
struct TermCase {
    const char* name;
    const char* term;
    std::string bytes;
    std::vector<KeyString> keys;
};

// Failures name the case, not its bytes.
void PrintTo(const TermCase& c, std::ostream* os) {
    *os << c.name;
}

const TermCase kTermCases[] = {
    {"LinuxF1", "linux", "\x1b[[A", {Ext(0x3B)}},
    {"LinuxF5", "linux", "\x1b[[E", {Ext(0x3F)}},
    {"LinuxAltF1", "linux", "\x1b\x1b[[A", {Ext(0x68)}},
    {"LinuxUnknownAfterPrefix", "linux", "\x1b[[Zl", {None(), Char('l')}},
    {"LinuxHome", "linux", "\x1b[1~", {Ext(0x47)}},
    {"ScreenOldMouseClick", "screen", "\x1b[M !!l", {None(), Char('l')}},
    {"ScreenOldMouseReportOfAnL", "screen", "\x1b[Mlll", {None()}},
    {"ScreenExtendedMouseClick", "screen", "\x1b[<0;12;5Ml", {None(), Char('l')}},
    {"XtermExtendedMousePrefix", "xterm", "\x1b[<0;12;5Ml", {None(), Char('l')}},
    // xtermm's key_mouse is ESC [ and a control code, which no common form
    // holds: a click is the prefix and three bytes all the same.
    {"XtermmOldMouseClick", "xtermm", "\x1b[\x1f !!l", {None(), Char('l')}},
};

class TerminfoKeyTest : public testing::TestWithParam<TermCase> {};

TEST_P(TerminfoKeyTest, GivesTheKeyStrings) {
    KeyDecoder decoder;
    ASSERT_TRUE(decoder.open(GetParam().term));
    EXPECT_EQ(Show(Decode(decoder, GetParam().bytes)), Show(GetParam().keys));
    EXPECT_FALSE(decoder.holds_bytes());
}

INSTANTIATE_TEST_SUITE_P(Terminfo, TerminfoKeyTest, testing::ValuesIn(kTermCases), CaseName());

// Bytes that may still be typed by a person wait the escape wait; once they
// can only be a sequence that the terminal sends, the longer sequence wait.
struct WaitCase {
    const char* name;
    std::string bytes;
    int wait_ms;
};

// Failures name the case, not its bytes.
void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

const WaitCase kWaitCases[] = {
    {"Esc", "\x1b", KeyDecoder::key_wait_ms},
    {"EscEsc", "\x1b\x1b", KeyDecoder::key_wait_ms},
    {"EscBracket", "\x1b[", KeyDecoder::key_wait_ms},
    {"AltEscBracket", "\x1b\x1b[", KeyDecoder::key_wait_ms},
    {"EscO", "\x1bO", KeyDecoder::key_wait_ms},
    {"StringOpening", "\x1b]", KeyDecoder::key_wait_ms},
    {"CharacterBegun", "\xe2\x82", KeyDecoder::key_wait_ms},
    {"Parameter", "\x1b[1", KeyDecoder::sequence_wait_ms},
    {"Separator", "\x1b[1;", KeyDecoder::sequence_wait_ms},
    {"PrivateMarker", "\x1b[<", KeyDecoder::sequence_wait_ms},
    {"MouseReportBegun", "\x1b[<0;10;", KeyDecoder::sequence_wait_ms},
    {"Intermediate", "\x1b[ ", KeyDecoder::sequence_wait_ms},
    // A report's bytes come with its opening; st's Ctrl+Delete is the
    // opening alone.
    {"OldMousePrefix", "\x1b[M", KeyDecoder::key_wait_ms},
    {"OldMouseReportBegun", "\x1b[M ", KeyDecoder::key_wait_ms},
    {"Ss3ModifierDigit", "\x1bO5", KeyDecoder::sequence_wait_ms},
    {"AltParameter", "\x1b\x1b[1", KeyDecoder::sequence_wait_ms},
    {"StringInside", "\x1b]11;", KeyDecoder::sequence_wait_ms},
    {"OverlongSequence", "\x1b[" + std::string(100, '1'), KeyDecoder::sequence_wait_ms},
};

class EscapeWaitTest : public testing::TestWithParam<WaitCase> {};

TEST_P(EscapeWaitTest, WaitsAsLongAsTheBytesCanBeAKey) {
    KeyDecoder decoder;
    ASSERT_TRUE(decoder.open("xterm"));
    KeyString key{};
    for (char byte : GetParam().bytes) {
        decoder.push(static_cast<uint8_t>(byte));
        ASSERT_EQ(decoder.next(&key), KeyStep::incomplete);
    }
    EXPECT_EQ(decoder.escape_wait_ms(), GetParam().wait_ms);
}

INSTANTIATE_TEST_SUITE_P(Held, EscapeWaitTest, testing::ValuesIn(kWaitCases), CaseName());

// A reply or report that a pause cut stays held and goes whole: no piece of
// it is a key.
TEST(KeyDecoderTest, ASplitReplyOrReportIsNoKey) {
    const char* const pieces[][2] = {
        {"\x1b[1;", "1R"},
        {"\x1b[<0;10;", "5M"},
        {"\x1b[M ", "!!"},
        {"\x1b]11;rgb:00", "00/0000/0000\x07"},
    };
    for (const auto& piece : pieces) {
        KeyDecoder decoder;
        ASSERT_TRUE(decoder.open("xterm"));
        decoder.expect_position_reply();
        KeyString key{};
        for (const char* at = piece[0]; *at != '\0'; ++at) decoder.push(static_cast<uint8_t>(*at));
        ASSERT_EQ(decoder.next(&key), KeyStep::incomplete) << piece[0];
        for (const char* at = piece[1]; *at != '\0'; ++at) decoder.push(static_cast<uint8_t>(*at));
        ASSERT_EQ(decoder.next(&key), KeyStep::report) << piece[0];
        EXPECT_EQ(key.length, 0) << piece[0];
        EXPECT_EQ(decoder.next(&key), KeyStep::none) << piece[0];
    }
}

// Terminfo names modified function keys as F13 and up, twelve to a
// modifier; ANSI sequences give F1 to F12 with the modifier itself.
struct FunctionCase {
    int number;
    int modifiers;
    KeyString key;
};

TEST(FunctionKeyTest, MapsFunctionKeyNumbersBackToModifiers) {
    const FunctionCase cases[] = {
        {13, 0, Ext(0x54)},
        {22, 0, Ext(0x5D)},
        {23, 0, Ext(0x87)},
        {24, 0, Ext(0x88)},
        {25, 0, Ext(0x5E)},
        {36, 0, Ext(0x8A)},
        {37, 0, None()},
        {49, 0, Ext(0x68)},
        {60, 0, Ext(0x8C)},
        {61, 0, None()},
        {73, 0, None()},
        {0, 0, None()},
        {1, versw::posix::key_mod_shift, Ext(0x54)},
        {13, versw::posix::key_mod_shift, None()},
        {1, versw::posix::key_mod_ctrl | versw::posix::key_mod_alt, None()},
    };
    for (const FunctionCase& c : cases) {
        const versw::posix::DecodedKey key = versw::posix::function_key(
            static_cast<uint32_t>(c.number), static_cast<uint8_t>(c.modifiers));
        EXPECT_EQ(Show(versw::posix::key_string_for(key)), Show(c.key))
            << "F" << c.number << " modifiers " << c.modifiers;
    }
}

}  // namespace

namespace {

// What the prompt's key wait makes of the bytes: the first key string that
// is not empty ends it, with the low memory version for "l" or "L".
enum class Outcome { normal, low, passed_over };

const char* Name(Outcome outcome) {
    switch (outcome) {
        case Outcome::normal:
            return "ends the wait, normal";
        case Outcome::low:
            return "ends the wait, low";
        case Outcome::passed_over:
            return "passed over";
    }
    return "?";
}

Outcome OutcomeOf(const std::vector<KeyString>& keys) {
    for (const KeyString& key : keys) {
        if (key.length == 0) continue;
        const bool l = key.length == 1 && (key.bytes[0] == 'l' || key.bytes[0] == 'L');
        return l ? Outcome::low : Outcome::normal;
    }
    return Outcome::passed_over;
}

struct OutcomeCase {
    const char* name;
    const char* term;
    std::string bytes;
    Outcome outcome;
};

void PrintTo(const OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

const OutcomeCase kOutcomeCases[] = {
    // SS3 and CSI sequences whose final byte names no key: dropped whole,
    // and the key after them chooses.
    {"Ss3UnknownFinalThenL", "xterm", "\x1bOzl", Outcome::low},
    {"Ss3UnknownLowerFinalThenL", "screen", "\x1bOal", Outcome::low},
    {"Ss3UnknownFinalWithModifierThenL", "xterm", "\x1bO5zl", Outcome::low},
    {"Ss3UnknownUpperFinalThenL", "xterm", "\x1bOWl", Outcome::low},
    {"Ss3UnknownFinalAlone", "xterm", "\x1bO~", Outcome::passed_over},
    {"CsiUnknownFinalThenL", "xterm", "\x1b[zl", Outcome::low},
    {"CsiUnknownFinalWithParametersThenL", "xterm", "\x1b[1;5zl", Outcome::low},
    {"CsiUnknownFinalAlone", "xterm", "\x1b[5y", Outcome::passed_over},
    {"CsiUnknownTildeNumberThenL", "xterm", "\x1b[99~l", Outcome::low},
    {"CsiUnknownFinalUnderRxvtThenL", "rxvt-unicode", "\x1b[7zl", Outcome::low},
    // Keys that have no PC code, in the forms of kitty and modifyOtherKeys:
    // passed over, never the letter of their low bits.
    {"CtrlNotSignAsCsiU", "xterm", "\x1b[172;5u", Outcome::passed_over},
    {"CtrlNotSignAsOtherKeys", "xterm", "\x1b[27;5;172~", Outcome::passed_over},
    {"CtrlNotSignThenEnter", "xterm", "\x1b[172;5u\r", Outcome::normal},
    {"CtrlLAsCsiU", "xterm", "\x1b[108;5u", Outcome::normal},
    {"AltLAsCsiU", "xterm", "\x1b[108;3u", Outcome::normal},
    {"MetaLAsCsiU", "xterm", "\x1b[108;9u", Outcome::passed_over},
    {"CtrlAltLAsOtherKeys", "xterm", "\x1b[27;7;108~", Outcome::passed_over},
    {"ShiftLAsCsiU", "xterm", "\x1b[108;2u", Outcome::low},
    {"LAsOtherKeys", "xterm", "\x1b[27;1;108~", Outcome::low},
    // The keypad 5 in application mode: a digit where the terminal type
    // names no centre key for it, the centre key (no code) where it does.
    {"Keypad5UnderScreen", "screen", "\x1bOu", Outcome::normal},
    {"Keypad5UnderScreen256Color", "screen-256color", "\x1bOu", Outcome::normal},
    {"KeypadCentreUnderXterm", "xterm", "\x1bOu", Outcome::passed_over},
    {"KeypadCentreUnderRxvt", "rxvt-unicode", "\x1bOu", Outcome::passed_over},
    {"KeypadCentreUnderLinux", "linux", "\x1b[G", Outcome::passed_over},
    {"ShiftKeypad5UnderScreen", "screen", "\x1bO2u", Outcome::normal},
    {"ShiftKeypad1UnderXterm", "xterm", "\x1bO2q", Outcome::normal},
    // rxvt's Shift+F4 and Shift+Find.
    {"RxvtShiftF4", "rxvt-unicode", "\x1b[14$", Outcome::normal},
    {"RxvtShiftF4AsF14", "rxvt-unicode", "\x1b[26~", Outcome::normal},
    {"RxvtShiftFind", "rxvt-unicode", "\x1b[1$", Outcome::normal},
    {"RxvtCtrlShiftFind", "rxvt-unicode", "\x1b[1@", Outcome::normal},
    // Characters: the degree sign has its PC code; the euro sign none.
    {"DegreeSign", "xterm", "\xc2\xb0", Outcome::normal},
    {"EuroSignThenL", "xterm", "\xe2\x82\xacl", Outcome::low},
    // Two-byte characters from U+0400 up have no PC code, whatever their
    // low bits (the barred o U+04E9 ends as the bits of é).
    {"CyrillicBarredOThenL", "xterm", "\xd3\xa9l", Outcome::low},
    {"NkoDigitZeroThenL", "xterm", "\xdf\x80l", Outcome::low},
    // rxvt's forms have one or two digits: with three, ESC [ 011 ^ is no
    // Ctrl+F1 but a sequence that no key sends.
    {"ThreeDigitRxvtFormThenL", "rxvt-unicode", "\x1b[011^l", Outcome::low},
    // U+0080, the first code point past ASCII, has no PC code; a lone
    // continuation byte is no character at all.
    {"FirstCodePointPastAsciiThenL", "xterm", "\xc2\x80l", Outcome::low},
    {"LoneContinuationByteThenL", "xterm", "\x80l", Outcome::low},
    // A colon opens a sub-parameter, never a digit: ESC [ 1 : ~ is no F9
    // (ESC [ 20 ~).
    {"SubParameterBeforeTildeThenL", "xterm", "\x1b[1:~l", Outcome::low},
};

class KeyOutcomeTest : public testing::TestWithParam<OutcomeCase> {};

TEST_P(KeyOutcomeTest, EndsTheWaitOrIsPassedOver) {
    const OutcomeCase& c = GetParam();
    KeyDecoder decoder;
    ASSERT_TRUE(decoder.open(c.term));
    const std::vector<KeyString> keys = Decode(decoder, c.bytes);
    EXPECT_STREQ(Name(OutcomeOf(keys)), Name(c.outcome)) << Show(keys);
    EXPECT_FALSE(decoder.holds_bytes());
}

INSTANTIATE_TEST_SUITE_P(AtThePrompt, KeyOutcomeTest, testing::ValuesIn(kOutcomeCases), CaseName());

// Code page 437 from its published table, written out here as the
// characters themselves: codes 80h to FFh, sixteen to a line.
const char* const kCp437HighHalf[8] = {
    "ÇüéâäàåçêëèïîìÄÅ", "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ", "áíóúñÑªº¿⌐¬½¼¡«»", "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧", "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀", "αßΓπΣσµτΦΘΩδ∞φε∩", "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0",
};
// Codes 1 to 1Fh and 7Fh as the PC shows them.
const char* const kCp437LowSymbols = "☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼";
const char* const kCp437House = "⌂";

// The UTF-8 characters of a string, one string each.
std::vector<std::string> Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t at = 0; at < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(at, length));
        at += length;
    }
    return out;
}

std::vector<std::string> HighHalf() {
    std::vector<std::string> all;
    for (const char* line : kCp437HighHalf) {
        const std::vector<std::string> characters = Characters(line);
        EXPECT_EQ(characters.size(), 16u) << line;
        all.insert(all.end(), characters.begin(), characters.end());
    }
    return all;
}

// Each character typed as UTF-8 gives its PC code, and so ends the wait.
TEST(Cp437KeyTest, EveryCharacterOfTheCodePageGivesItsCode) {
    const std::vector<std::string> high = HighHalf();
    ASSERT_EQ(high.size(), 128u);
    for (size_t i = 0; i < high.size(); ++i) {
        KeyDecoder decoder;
        ASSERT_TRUE(decoder.open("xterm"));
        const uint8_t code = static_cast<uint8_t>(0x80 + i);
        EXPECT_EQ(Show(Decode(decoder, high[i])), Show(Char(code))) << high[i];
    }
    for (int code = 0x20; code < 0x7F; ++code) {
        KeyDecoder decoder;
        ASSERT_TRUE(decoder.open("xterm"));
        const std::string typed(1, static_cast<char>(code));
        EXPECT_EQ(Show(Decode(decoder, typed)), Show(Char(static_cast<uint8_t>(code)))) << typed;
    }
}

std::string Utf8Of(uint8_t code) {
    uint8_t bytes[3];
    const size_t length = versw::pc::cp437_to_utf8(code, bytes);
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

// The screen shows each code as the same character.
TEST(Cp437KeyTest, EveryCodeShowsAsItsCharacter) {
    const std::vector<std::string> high = HighHalf();
    ASSERT_EQ(high.size(), 128u);
    for (size_t i = 0; i < high.size(); ++i) {
        EXPECT_EQ(Utf8Of(static_cast<uint8_t>(0x80 + i)), high[i]) << "code " << 0x80 + i;
    }
    const std::vector<std::string> low = Characters(kCp437LowSymbols);
    ASSERT_EQ(low.size(), 31u);
    for (size_t i = 0; i < low.size(); ++i) {
        EXPECT_EQ(Utf8Of(static_cast<uint8_t>(1 + i)), low[i]) << "code " << 1 + i;
    }
    EXPECT_EQ(Utf8Of(0x7F), kCp437House);
    for (int code = 0x20; code < 0x7F; ++code) {
        EXPECT_EQ(Utf8Of(static_cast<uint8_t>(code)), std::string(1, static_cast<char>(code)));
    }
}

// The PC keyboard's codes for a character typed with Ctrl or Alt, as its
// tables list them: Ctrl with a letter and @ [ \ ] ^ _ gives the control
// code, Ctrl+Space, Ctrl+@ and Ctrl+2 give 00 03; Alt with a letter, digit,
// minus or equals gives the key's scan code. Anything else has no code.
KeyString PcCtrlKey(uint32_t c) {
    if (c == ' ' || c == '@' || c == '2') return Ext(0x03);
    if (c >= 'a' && c <= 'z') return Char(static_cast<uint8_t>(c - 'a' + 1));
    if (c >= 'A' && c <= 'Z') return Char(static_cast<uint8_t>(c - 'A' + 1));
    const std::string punctuation = "[\\]^_";
    const size_t at = punctuation.find(static_cast<char>(c));
    if (c < 0x80 && at != std::string::npos) return Char(static_cast<uint8_t>(27 + at));
    return None();
}

KeyString PcAltKey(uint32_t c) {
    const struct {
        const char* keys;
        uint8_t first;
    } rows[] = {
        {"qwertyuiop", 0x10}, {"asdfghjkl", 0x1E}, {"zxcvbnm", 0x2C}, {"1234567890-=", 0x78}};
    const uint32_t lower = c >= 'A' && c <= 'Z' ? c + 0x20 : c;
    for (const auto& row : rows) {
        const std::string keys = row.keys;
        const size_t at = keys.find(static_cast<char>(lower));
        if (lower < 0x80 && lower != 0 && at != std::string::npos) {
            return Ext(static_cast<uint8_t>(row.first + at));
        }
    }
    return None();
}

// Every character from space to tilde and from A0h to FFh, as kitty's
// CSI u form and as xterm's modifyOtherKeys form, with Ctrl, Alt, both and
// Meta: the PC's code where its tables have one, else nothing.
TEST(ModifiedCharacterTest, CsiUAndOtherKeysGiveOnlyThePcCodes) {
    std::vector<uint32_t> code_points;
    for (uint32_t c = 0x20; c < 0x7F; ++c) code_points.push_back(c);
    for (uint32_t c = 0xA0; c < 0x100; ++c) code_points.push_back(c);
    for (uint32_t c : {0x20ACu, 0x2591u, 0x3B1u}) code_points.push_back(c);
    const struct {
        int parameter;
        KeyString (*expected)(uint32_t);
    } modifiers[] = {
        {5, PcCtrlKey},
        {6, PcCtrlKey},  // Ctrl+Shift: the shifted character is the one sent
        {3, PcAltKey},
        {4, PcAltKey},
        {7, [](uint32_t) { return None(); }},
        {9, [](uint32_t) { return None(); }},
    };
    KeyDecoder decoder;
    ASSERT_TRUE(decoder.open("xterm"));
    for (uint32_t c : code_points) {
        for (const auto& modifier : modifiers) {
            const std::string m = std::to_string(modifier.parameter);
            const std::string code = std::to_string(c);
            const std::string expected = Show(modifier.expected(c));
            EXPECT_EQ(Show(Decode(decoder, "\x1b[" + code + ";" + m + "u")), expected)
                << "CSI " << code << " ; " << m << " u";
            EXPECT_EQ(Show(Decode(decoder, "\x1b[27;" + m + ";" + code + "~")), expected)
                << "CSI 27 ; " << m << " ; " << code << " ~";
        }
    }
}

// Enter, Tab, Esc and Backspace as kitty and modifyOtherKeys send them
// with modifiers: the PC has codes for them alone, Shift+Tab and Shift with
// the others, and none with Ctrl or Alt.
TEST(ModifiedCharacterTest, EnterTabEscAndBackspaceInBothForms) {
    const struct {
        uint32_t code;
        KeyString plain;
        KeyString shifted;
    } keys[] = {
        {13, Char(13), Char(13)},
        {9, Char(9), Ext(0x0F)},
        {27, Char(27), Char(27)},
        {127, Char(8), Char(8)},
    };
    KeyDecoder decoder;
    ASSERT_TRUE(decoder.open("xterm"));
    for (const auto& key : keys) {
        const std::string code = std::to_string(key.code);
        EXPECT_EQ(Show(Decode(decoder, "\x1b[" + code + "u")), Show(key.plain)) << code;
        for (int m = 2; m <= 8; ++m) {
            const KeyString expected = m == 2 ? key.shifted : None();
            const std::string mod = std::to_string(m);
            EXPECT_EQ(Show(Decode(decoder, "\x1b[" + code + ";" + mod + "u")), Show(expected))
                << "CSI " << code << " ; " << mod << " u";
            EXPECT_EQ(Show(Decode(decoder, "\x1b[27;" + mod + ";" + code + "~")), Show(expected))
                << "CSI 27 ; " << mod << " ; " << code << " ~";
        }
    }
}

// xterm's forms of the function, cursor and editing keys, alone and with
// every modifier parameter from 2 to 8, read through xterm's entry and
// through the common tables alone (a type without terminfo): the PC's codes
// for one modifier, Shift making no difference to the cursor keys and Alt
// having no codes with them, nothing for any combination.
TEST(XtermModifiedKeyTest, EveryKeyWithEveryModifier) {
    struct Key {
        std::string plain;  // the form without a modifier
        std::string lead;   // the form with one: lead, the parameter, final
        char final;
        uint8_t codes[4];  // alone, Shift, Ctrl, Alt; 0: no code
    };
    const Key keys[] = {
        {"\x1b[A", "\x1b[1;", 'A', {0x48, 0x48, 0, 0}},
        {"\x1b[B", "\x1b[1;", 'B', {0x50, 0x50, 0, 0}},
        {"\x1b[C", "\x1b[1;", 'C', {0x4D, 0x4D, 0x74, 0}},
        {"\x1b[D", "\x1b[1;", 'D', {0x4B, 0x4B, 0x73, 0}},
        {"\x1b[H", "\x1b[1;", 'H', {0x47, 0x47, 0x77, 0}},
        {"\x1b[F", "\x1b[1;", 'F', {0x4F, 0x4F, 0x75, 0}},
        {"\x1b[E", "\x1b[1;", 'E', {0, 0, 0, 0}},
        {"\x1b[1~", "\x1b[1;", '~', {0x47, 0x47, 0x77, 0}},
        {"\x1b[2~", "\x1b[2;", '~', {0x52, 0x52, 0, 0}},
        {"\x1b[3~", "\x1b[3;", '~', {0x53, 0x53, 0, 0}},
        {"\x1b[4~", "\x1b[4;", '~', {0x4F, 0x4F, 0x75, 0}},
        {"\x1b[5~", "\x1b[5;", '~', {0x49, 0x49, 0x84, 0}},
        {"\x1b[6~", "\x1b[6;", '~', {0x51, 0x51, 0x76, 0}},
        {"\x1b[7~", "\x1b[7;", '~', {0x47, 0x47, 0x77, 0}},
        {"\x1b[8~", "\x1b[8;", '~', {0x4F, 0x4F, 0x75, 0}},
        {"\x1bOP", "\x1b[1;", 'P', {0x3B, 0x54, 0x5E, 0x68}},
        {"\x1bOQ", "\x1b[1;", 'Q', {0x3C, 0x55, 0x5F, 0x69}},
        {"\x1bOR", "\x1b[1;", 'R', {0x3D, 0x56, 0x60, 0x6A}},
        {"\x1bOS", "\x1b[1;", 'S', {0x3E, 0x57, 0x61, 0x6B}},
        {"\x1b[15~", "\x1b[15;", '~', {0x3F, 0x58, 0x62, 0x6C}},
        {"\x1b[17~", "\x1b[17;", '~', {0x40, 0x59, 0x63, 0x6D}},
        {"\x1b[18~", "\x1b[18;", '~', {0x41, 0x5A, 0x64, 0x6E}},
        {"\x1b[19~", "\x1b[19;", '~', {0x42, 0x5B, 0x65, 0x6F}},
        {"\x1b[20~", "\x1b[20;", '~', {0x43, 0x5C, 0x66, 0x70}},
        {"\x1b[21~", "\x1b[21;", '~', {0x44, 0x5D, 0x67, 0x71}},
        {"\x1b[23~", "\x1b[23;", '~', {0x85, 0x87, 0x89, 0x8B}},
        {"\x1b[24~", "\x1b[24;", '~', {0x86, 0x88, 0x8A, 0x8C}},
    };
    auto code = [](uint8_t c) { return c == 0 ? None() : Ext(c); };
    for (const char* term : {"xterm", "no-such-terminal"}) {
        KeyDecoder decoder;
        ASSERT_TRUE(decoder.open(term));
        for (const Key& key : keys) {
            EXPECT_EQ(Show(Decode(decoder, key.plain)), Show(code(key.codes[0])))
                << term << " ESC " << key.plain.substr(1);
            for (int m = 2; m <= 8; ++m) {
                int column = -1;
                if (m == 2) column = 1;
                if (m == 3) column = 3;
                if (m == 5) column = 2;
                // Ctrl+Shift with a cursor or editing key (the keys without
                // Alt codes) is Ctrl with it.
                const bool cursor_key = key.codes[3] == 0;
                if (m == 6 && cursor_key) column = 2;
                const KeyString expected = column < 0 ? None() : code(key.codes[column]);
                const std::string bytes = key.lead + std::to_string(m) + key.final;
                EXPECT_EQ(Show(Decode(decoder, bytes)), Show(expected))
                    << term << " ESC " << bytes.substr(1);
            }
        }
    }
}

// rxvt's numbered keys with each of its modifier finals, where TERM names
// rxvt: the codes of the PC's tables, Shift making no difference to the
// cursor and editing keys, and F13 to F20 standing for Shift+F3 to F10.
TEST(RxvtNumberedKeyTest, EveryNumberWithEveryModifierFinal) {
    struct Named {
        int number;
        uint8_t plain;
        uint8_t ctrl;  // 0: no code
    };
    const Named named[] = {
        {1, 0x47, 0x77}, {2, 0x52, 0},    {3, 0x53, 0},    {4, 0x4F, 0x75},
        {5, 0x49, 0x84}, {6, 0x51, 0x76}, {7, 0x47, 0x77}, {8, 0x4F, 0x75},
    };
    const int function_numbers[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21, 23, 24};
    const uint8_t plain_f[] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
                               0x41, 0x42, 0x43, 0x44, 0x85, 0x86};
    const uint8_t shift_f[] = {0x54, 0x55, 0x56, 0x57, 0x58, 0x59,
                               0x5A, 0x5B, 0x5C, 0x5D, 0x87, 0x88};
    const uint8_t ctrl_f[] = {0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63,
                              0x64, 0x65, 0x66, 0x67, 0x89, 0x8A};
    const int shifted_numbers[] = {25, 26, 28, 29, 31, 32, 33, 34};  // Shift+F3 to Shift+F10

    struct Expected {
        std::string bytes;
        KeyString key;
    };
    std::vector<Expected> cases;
    auto key = [](uint8_t code) { return code == 0 ? None() : Ext(code); };
    for (const Named& n : named) {
        const std::string at = "\x1b[" + std::to_string(n.number);
        cases.push_back({at + "~", key(n.plain)});
        cases.push_back({at + "$", key(n.plain)});
        cases.push_back({at + "^", key(n.ctrl)});
        cases.push_back({at + "@", key(n.ctrl)});
    }
    for (size_t i = 0; i < sizeof function_numbers / sizeof function_numbers[0]; ++i) {
        const std::string at = "\x1b[" + std::to_string(function_numbers[i]);
        cases.push_back({at + "~", Ext(plain_f[i])});
        cases.push_back({at + "$", Ext(shift_f[i])});
        cases.push_back({at + "^", Ext(ctrl_f[i])});
        cases.push_back({at + "@", None()});
    }
    for (size_t i = 0; i < sizeof shifted_numbers / sizeof shifted_numbers[0]; ++i) {
        const std::string at = "\x1b[" + std::to_string(shifted_numbers[i]);
        cases.push_back({at + "~", Ext(shift_f[i + 2])});
        cases.push_back({at + "$", None()});
        cases.push_back({at + "^", None()});
        cases.push_back({at + "@", None()});
    }
    KeyDecoder decoder;
    ASSERT_TRUE(decoder.open("rxvt-unicode-256color"));
    for (const Expected& c : cases) {
        EXPECT_EQ(Show(Decode(decoder, c.bytes)), Show(c.key)) << "ESC " << c.bytes.substr(1);
    }
}

// The keypad in its application mode, by terminal type: a key the entry
// names (ka1 and the like) is that key; any other types its character,
// alone and with Shift (xterm's ESC O 2 q).
TEST(KeypadTest, ApplicationModeKeysByTerminalType) {
    struct Term {
        const char* term;
        std::string named;  // finals the entry names as keys, not characters
    };
    const Term terms[] = {
        {"screen", ""}, {"screen-256color", ""}, {"xterm", "wyqsu"}, {"rxvt-unicode", "wyqsu"}};
    // ESC O l is the keypad's comma, ESC O n its point, ESC O o its slash.
    const std::string keypad_finals = "pqrstuvwxyjkmlnoX";
    const std::string keypad_chars = "0123456789*+-,./=";
    for (const Term& t : terms) {
        KeyDecoder decoder;
        ASSERT_TRUE(decoder.open(t.term));
        for (size_t i = 0; i < keypad_finals.size(); ++i) {
            const char final = keypad_finals[i];
            const KeyString character = Char(static_cast<uint8_t>(keypad_chars[i]));
            const std::string plain = std::string("\x1bO") + final;
            const std::string shifted = std::string("\x1bO2") + final;
            EXPECT_EQ(Show(Decode(decoder, shifted)), Show(character))
                << t.term << " ESC O 2 " << final;
            if (t.named.find(final) != std::string::npos) continue;
            EXPECT_EQ(Show(Decode(decoder, plain)), Show(character))
                << t.term << " ESC O " << final;
        }
        EXPECT_EQ(Show(Decode(decoder, "\x1bOM")), Show(Char(13))) << t.term;
    }
    // Where the entry names them: Home, PgUp, End, PgDn and the centre key.
    KeyDecoder xterm;
    ASSERT_TRUE(xterm.open("xterm"));
    EXPECT_EQ(Show(Decode(xterm, "\x1bOw\x1bOy\x1bOq\x1bOs\x1bOu")),
              Show({Ext(0x47), Ext(0x49), Ext(0x4F), Ext(0x51), None()}));
}

}  // namespace
