// Keys typed at the terminal, through libvterm's own keyboard encoder: what
// versw takes them for, that none stops it, and that none leaves a byte
// behind for the shell.
#include <signal.h>

#include <functional>

#include "case_name.h"
#include "terminal_fixture.h"

namespace {

using KeyboardTest = TerminalTest;

struct KeyCase {
    const char* name;
    std::function<void(PtyTerminal&)> type;
    const std::string* result;
};

// The case's name stands for it in test names and messages.
void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

void Char(PtyTerminal& t, uint32_t c, VTermModifier m = VTERM_MOD_NONE) {
    t.TypeChar(c, m);
}

const KeyCase kKeyCases[] = {
    {"LowerL", [](PtyTerminal& t) { Char(t, 'l'); }, &kLow},
    {"UpperL", [](PtyTerminal& t) { Char(t, 'L'); }, &kLow},
    {"AltL", [](PtyTerminal& t) { Char(t, 'l', VTERM_MOD_ALT); }, &kNormal},
    {"F1", [](PtyTerminal& t) { t.TypeFunctionKey(1); }, &kNormal},
    {"ShiftF1", [](PtyTerminal& t) { t.TypeFunctionKey(1, VTERM_MOD_SHIFT); }, &kNormal},
    {"Up", [](PtyTerminal& t) { t.TypeKey(VTERM_KEY_UP); }, &kNormal},
    {"CtrlLeft", [](PtyTerminal& t) { t.TypeKey(VTERM_KEY_LEFT, VTERM_MOD_CTRL); }, &kNormal},
    {"Enter", [](PtyTerminal& t) { t.TypeKey(VTERM_KEY_ENTER); }, &kNormal},
    {"Escape", [](PtyTerminal& t) { t.TypeKey(VTERM_KEY_ESCAPE); }, &kNormal},
    {"CtrlC", [](PtyTerminal& t) { Char(t, 'c', VTERM_MOD_CTRL); }, &kNormal},
    {"CtrlZ", [](PtyTerminal& t) { Char(t, 'z', VTERM_MOD_CTRL); }, &kNormal},
    {"CtrlS", [](PtyTerminal& t) { Char(t, 's', VTERM_MOD_CTRL); }, &kNormal},
    {"CtrlBackslash", [](PtyTerminal& t) { Char(t, '\\', VTERM_MOD_CTRL); }, &kNormal},
    {"CtrlV", [](PtyTerminal& t) { Char(t, 'v', VTERM_MOD_CTRL); }, &kNormal},
    {"NonAsciiLetter", [](PtyTerminal& t) { Char(t, 0xE9); }, &kNormal},
};

class KeyChoiceTest : public TerminalTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyChoiceTest, OneKeyEndsTheWaitAndLeavesNothingBehind) {
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(2, 1);
    ASSERT_TRUE(StartAtPrompt(terminal));
    GetParam().type(terminal);
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitSignal(), 0);
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(terminal.Row(5), *GetParam().result);
    ExpectLeftAsFound(terminal);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyChoiceTest, testing::ValuesIn(kKeyCases), CaseName());

TEST_F(KeyboardTest, KeysWithoutACodeAndTerminalReportsDoNotEndTheWait) {
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(2, 1);
    ASSERT_TRUE(StartAtPrompt(terminal));
    terminal.TypeKey(VTERM_KEY_BACKSPACE, VTERM_MOD_ALT);
    terminal.TypeKey(VTERM_KEY_UP, VTERM_MOD_CTRL);
    terminal.TypeKey(VTERM_KEY_ENTER, VTERM_MOD_ALT);
    terminal.TypeBytes("\x1b[<0;3;4M");  // a mouse click
    terminal.TypeBytes("\x1b[I");        // focus in
    terminal.TypeChar(0x4E00);           // no place in the PC character set
    terminal.Pump(200);
    EXPECT_TRUE(terminal.Running());
    EXPECT_EQ(terminal.Row(5), "");
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.Row(5), kLow);
    ExpectLeftAsFound(terminal);
}

class TypedAheadTest : public TerminalTest, public testing::WithParamInterface<const char*> {};

// Under a TERM whose entry can place the cursor, under one whose entry
// cannot (vt52 has no scrolling region) and under one without an entry: the
// key ends the run at once, and the answer to the questions asked at start
// is not left behind for the shell.
TEST_P(TypedAheadTest, AKeyTypedBeforeTheStartIsTheFirstKey) {
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(2, 1);
    Launch launch = InScratch();
    launch.term = GetParam();
    launch.typed_ahead = "l";
    terminal.Start(launch);
    ASSERT_TRUE(terminal.WaitExit());
    terminal.Pump(100);
    EXPECT_NE(terminal.Screen().find(kLow), std::string::npos);
    ExpectLeftAsFound(terminal);
}

INSTANTIATE_TEST_SUITE_P(Terminals, TypedAheadTest,
                         testing::Values("xterm", "vt52", "no-such-terminal"),
                         [](const testing::TestParamInfo<const char*>& param) {
                             std::string name = param.param;
                             for (char& c : name) {
                                 if (c == '-') c = '_';
                             }
                             return name;
                         });

bool TerminalTakesKeysBack() {
    FILE* setting = fopen("/proc/sys/dev/tty/legacy_tiocsti", "r");
    if (setting == nullptr) return true;
    const int allowed = fgetc(setting);
    fclose(setting);
    return allowed != '0' || geteuid() == 0;
}

TEST_F(KeyboardTest, KeysTypedBeforeThePositionReplyKeepTheirOrder) {
    PtyTerminal terminal(25, 80);
    terminal.SetReplies(Replies::hold);
    terminal.PlaceCursor(2, 1);
    terminal.Start(InScratch());
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.HoldsReply(); }, 2000));
    terminal.TypeFunctionKey(1);
    terminal.TypeChar('l');
    terminal.Pump(30);
    terminal.SetReplies(Replies::answer);
    terminal.ReleaseReplies();
    ASSERT_TRUE(terminal.WaitExit());
    // F1 came first; the screen was addressed all the same.
    EXPECT_EQ(terminal.Row(5), kNormal);
    EXPECT_TRUE(InNormalColours(terminal, 5, 1, static_cast<int>(kNormal.size())));
    // The "l" that nobody took waits for the shell.
    if (TerminalTakesKeysBack()) {
        EXPECT_EQ(terminal.QueuedInput(), 1);
    }
    EXPECT_TRUE(ModesEqual(terminal.Mode(), terminal.ModeAtStart()));
    EXPECT_TRUE(terminal.CursorVisible());
}

// Keys typed before the position answer are read with it and kept; keys
// typed after it wait in the terminal. At the end both go back to the
// shell in the order typed: the ones kept first, a character of two bytes
// among them whole.
TEST_F(KeyboardTest, KeysTypedAroundThePositionAnswerGoBackInTheirOrder) {
    if (!TerminalTakesKeysBack()) GTEST_SKIP() << "the kernel takes no keys back";
    PtyTerminal terminal(25, 80);
    terminal.SetReplies(Replies::drop);
    terminal.PlaceCursor(2, 1);
    terminal.Start(InScratch());
    ASSERT_TRUE(terminal.WaitUntil(
        [&] { return terminal.Written().find("\x1b[6n") != std::string::npos; }, 5000));
    terminal.TypeBytes("x\xc3\xa9yz");
    // The answer and the keys after it in one piece: versw reads up to the
    // answer's end and no further.
    terminal.TypeBytes("\x1b[2;1R12");
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(terminal.Row(5), kNormal) << terminal.Screen();
    EXPECT_TRUE(InNormalColours(terminal, 5, 1, static_cast<int>(kNormal.size())));
    const std::string expected = "\xc3\xa9yz12";
    ASSERT_EQ(terminal.QueuedInput(), static_cast<int>(expected.size()));
    std::string back(expected.size(), '\0');
    ASSERT_EQ(read(terminal.SlaveFd(), back.data(), back.size()),
              static_cast<ssize_t>(back.size()));
    EXPECT_EQ(Hex(back), Hex(expected));
    EXPECT_TRUE(ModesEqual(terminal.Mode(), terminal.ModeAtStart()));
}

// A character without a PC code, typed before versw started and read with
// the position answer, is passed over; the key typed after it ends the wait
// without a further key to wake it.
TEST_F(KeyboardTest, AKeyTypedAheadAfterAMultibyteCharacterIsTaken) {
    for (const std::string& character :
         {std::string("\xe2\x82\xac"), std::string("\xf0\x9f\x98\x80")}) {
        PtyTerminal terminal(25, 80);
        terminal.PlaceCursor(2, 1);
        Launch launch = InScratch();
        launch.typed_ahead = character + "l";
        terminal.Start(launch);
        ASSERT_TRUE(terminal.WaitExit()) << Hex(character) << ": the typed l was not taken";
        EXPECT_EQ(terminal.ExitCode(), 0);
        EXPECT_EQ(terminal.Row(5), kLow) << terminal.Screen();
        ExpectLeftAsFound(terminal);
    }
}

TEST_F(KeyboardTest, AHangUpEndsTheRunThroughItsSignal) {
    PtyTerminal terminal(25, 80);
    ASSERT_TRUE(StartAtPrompt(terminal));
    terminal.HangUp();
    ASSERT_TRUE(terminal.WaitExit(3000));
    // A terminal that is gone has no settings left to put back.
    EXPECT_EQ(terminal.ExitSignal(), SIGHUP);
}

// With SIGHUP ignored, the end of the terminal's input ends the key wait
// through the normal end instead of a wait that never ends.
TEST_F(KeyboardTest, AHangUpWithTheSignalIgnoredEndsTheRunNormally) {
    PtyTerminal terminal(25, 80);
    Launch launch = InScratch();
    launch.ignored_signals = {SIGHUP};
    ASSERT_TRUE(StartAtPrompt(terminal, launch));
    terminal.HangUp();
    ASSERT_TRUE(terminal.WaitExit(3000));
    EXPECT_EQ(terminal.ExitSignal(), 0);
    EXPECT_EQ(terminal.ExitCode(), 0);
}

// Started in the background with SIGTTIN and SIGTTOU ignored, versw may
// change the terminal but cannot read it: the kernel refuses each read
// (EIO) instead of stopping versw. That is a keyboard gone: the run ends
// through the end of input, the file untouched and the terminal's mode put
// back, instead of polling on at full speed for bytes (the terminal's
// answers, a key typed) that it can never read.
TEST_F(KeyboardTest, AReadRefusedInTheBackgroundEndsTheRun) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    Launch launch = InScratch();
    launch.job = Job::background;
    launch.ignored_signals = {SIGTTIN, SIGTTOU};
    ASSERT_TRUE(StartAtPrompt(terminal, launch));
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit()) << "still polling a terminal it cannot read";
    EXPECT_EQ(terminal.ExitSignal(), 0);
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(RowOf(terminal, kLow), 0) << terminal.Screen();
    EXPECT_EQ(MapHeader(), Pattern(100));
    EXPECT_TRUE(ModesEqual(terminal.Mode(), terminal.ModeAtStart()));
}

}  // namespace
