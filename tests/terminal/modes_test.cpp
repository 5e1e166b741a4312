// The terminal's modes around a run: xterm's Alt switched to sending Esc
// where the terminal says it is off, and put back; what versw hides it
// shows again with the exact inverse, and what it never touched (the
// cursor's blinking) stays as the user had it; in the normal end and under
// a signal.
#include <signal.h>

#include "case_name.h"
#include "terminal_fixture.h"

namespace {

using ModesTest = TerminalTest;

struct BlinkCase {
    const char* name;
    const char* term;
    bool blinking;
    int signal_number;  // 0: the normal end after a key
};

// The case's name stands for it in test names and messages.
void PrintTo(const BlinkCase& c, std::ostream* os) {
    *os << c.name;
}

const BlinkCase kBlinkCases[] = {
    {"XtermBlinking", "xterm", true, 0},
    {"XtermSteady", "xterm", false, 0},
    {"RxvtBlinking", "rxvt-unicode-256color", true, 0},
    {"ScreenBlinking", "screen", true, 0},
    {"XtermBlinkingUnderSigterm", "xterm", true, SIGTERM},
    {"XtermSteadyUnderSigint", "xterm", false, SIGINT},
};

class CursorBlinkTest : public TerminalTest, public testing::WithParamInterface<BlinkCase> {};

TEST_P(CursorBlinkTest, BlinkingIsAsBeforeTheRun) {
    const BlinkCase& c = GetParam();
    PtyTerminal terminal(25, 80);
    terminal.Show(c.blinking ? "\x1b[?12h" : "\x1b[?12l");
    ASSERT_EQ(terminal.CursorBlinking(), c.blinking);
    Launch launch = InScratch();
    launch.term = c.term;
    ASSERT_TRUE(StartAtPrompt(terminal, launch));
    ASSERT_FALSE(terminal.CursorVisible());
    if (c.signal_number == 0) {
        terminal.TypeChar('x');
    } else {
        terminal.Kill(c.signal_number);
    }
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitSignal(), c.signal_number);
    EXPECT_TRUE(terminal.CursorVisible());
    EXPECT_EQ(terminal.CursorBlinking(), c.blinking);
}

INSTANTIATE_TEST_SUITE_P(Terminals, CursorBlinkTest, testing::ValuesIn(kBlinkCases), CaseName());

int Count(const std::string& text, const std::string& part) {
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

struct AltCase {
    const char* name;
    int meta_state;  // the reported state of 1036; below 0: no answer
    int alt_state;   // the same for 1039
    int signal_number;
};

// The case's name stands for it in test names and messages.
void PrintTo(const AltCase& c, std::ostream* os) {
    *os << c.name;
}

// 1 set, 2 reset, 0 not recognised, 4 permanently reset.
const AltCase kAltCases[] = {
    {"BothReset", 2, 2, 0},
    {"MetaResetAltUnknown", 2, 0, 0},
    {"MetaSetAltReset", 1, 2, 0},
    {"BothSet", 1, 1, 0},
    {"PermanentlyReset", 4, 4, 0},
    {"NotRecognised", 0, 0, 0},
    {"NoAnswer", -1, -1, 0},
    {"BothResetUnderSigterm", 2, 2, SIGTERM},
    {"BothResetUnderSighup", 2, 2, SIGHUP},
};

class AltPrefixTest : public TerminalTest, public testing::WithParamInterface<AltCase> {};

TEST_P(AltPrefixTest, SendsEscBeforeAltKeysForTheRunOnly) {
    const AltCase& c = GetParam();
    PtyTerminal terminal(25, 80);
    terminal.ReportMode(1036, c.meta_state);
    terminal.ReportMode(1039, c.alt_state);
    ASSERT_TRUE(StartAtPrompt(terminal));
    const std::string at_prompt = terminal.Written();
    if (c.signal_number == 0) {
        terminal.TypeChar('l', VTERM_MOD_ALT);
    } else {
        terminal.Kill(c.signal_number);
    }
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitSignal(), c.signal_number);
    if (c.signal_number == 0) {
        EXPECT_EQ(terminal.Row(4), kNormal);
    }
    const std::string& written = terminal.Written();
    const std::string after_prompt = written.substr(at_prompt.size());
    struct Mode {
        const char* set;
        const char* reset;
        int state;
    };
    for (const Mode& mode : {Mode{"\x1b[?1036h", "\x1b[?1036l", c.meta_state},
                             Mode{"\x1b[?1039h", "\x1b[?1039l", c.alt_state}}) {
        const int switched = mode.state == 2 ? 1 : 0;
        // Set before the prompt lines are shown, reset at the end.
        EXPECT_EQ(Count(at_prompt, mode.set), switched) << mode.set;
        EXPECT_EQ(Count(written, mode.set), switched) << mode.set;
        EXPECT_EQ(Count(after_prompt, mode.reset), switched) << mode.reset;
        EXPECT_EQ(Count(at_prompt, mode.reset), 0) << mode.reset;
    }
    ExpectLeftAsFound(terminal);
}

INSTANTIATE_TEST_SUITE_P(Reports, AltPrefixTest, testing::ValuesIn(kAltCases), CaseName());

// A stop gives the user's Alt modes back; the continue switches them again.
TEST_F(ModesTest, AltModesGoBackAtAStopAndComeAgainAtTheContinue) {
    PtyTerminal terminal(25, 80);
    terminal.ReportMode(1036, 2);
    terminal.ReportMode(1039, 2);
    Launch launch = InScratch();
    launch.job = Job::foreground;
    ASSERT_TRUE(StartAtPrompt(terminal, launch));
    terminal.Kill(SIGTSTP);
    ASSERT_EQ(terminal.WaitStopped(), SIGTSTP);
    for (const char* reset : {"\x1b[?1036l", "\x1b[?1039l"}) {
        EXPECT_EQ(Count(terminal.Written(), reset), 1) << reset;
    }
    terminal.Foreground();
    ASSERT_TRUE(terminal.WaitUntil([&] { return !terminal.CursorVisible(); }, 5000));
    terminal.TypeChar('l', VTERM_MOD_ALT);
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    const std::string& written = terminal.Written();
    for (const char* mode : {"\x1b[?1036h", "\x1b[?1036l", "\x1b[?1039h", "\x1b[?1039l"}) {
        EXPECT_EQ(Count(written, mode), 2) << mode;
    }
    EXPECT_NE(terminal.Screen().find(kNormal), std::string::npos) << terminal.Screen();
}

// No answer to the position query: no screen, and no mode changed.
TEST_F(ModesTest, ATerminalThatDoesNotAnswerKeepsItsAltKeys) {
    PtyTerminal terminal(25, 80);
    terminal.SetReplies(Replies::drop);
    ASSERT_TRUE(StartAtPrompt(terminal, InScratch(), 3000));
    terminal.TypeChar('x');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.Written().find("\x1b[?1036h"), std::string::npos);
    EXPECT_EQ(terminal.Written().find("\x1b[?1039h"), std::string::npos);
}

}  // namespace
