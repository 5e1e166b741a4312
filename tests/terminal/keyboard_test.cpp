// Keys typed at the terminal, through libvterm's own keyboard encoder: what
// versw takes them for, that none stops it, and that none leaves a byte
// behind for the shell.
#include <signal.h>

#include <functional>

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
    terminal.Start(InScratch());
    ASSERT_TRUE(terminal.WaitForText(kPromptLine3));
    GetParam().type(terminal);
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitSignal(), 0);
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(terminal.Row(5), *GetParam().result);
    ExpectLeftAsFound(terminal);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyChoiceTest, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& param) {
                             return std::string(param.param.name);
                         });

TEST_F(KeyboardTest, KeysWithoutACodeAndTerminalReportsDoNotEndTheWait) {
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(2, 1);
    terminal.Start(InScratch());
    ASSERT_TRUE(terminal.WaitForText(kPromptLine3));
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

TEST_F(KeyboardTest, AHangUpEndsTheRunThroughItsSignal) {
    PtyTerminal terminal(25, 80);
    terminal.Start(InScratch());
    ASSERT_TRUE(terminal.WaitForText(kPromptLine3));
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
    launch.ignore_hangup = true;
    terminal.Start(launch);
    ASSERT_TRUE(terminal.WaitForText(kPromptLine3));
    terminal.HangUp();
    ASSERT_TRUE(terminal.WaitExit(3000));
    EXPECT_EQ(terminal.ExitSignal(), 0);
    EXPECT_EQ(terminal.ExitCode(), 0);
}

}  // namespace
