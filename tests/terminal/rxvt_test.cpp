// Keys as rxvt-unicode sends them, typed at a terminal whose TERM says
// rxvt: each ends the wait where xterm's form of the same key does, and is
// discarded where xterm's is.
#include <ostream>

#include "case_name.h"
#include "terminal_fixture.h"

namespace {

constexpr char kRxvt[] = "rxvt-unicode-256color";

struct RxvtKey {
    const char* name;
    std::string bytes;
};

// Failures and test names show the key's name, not its bytes.
void PrintTo(const RxvtKey& key, std::ostream* os) {
    *os << key.name;
}

const RxvtKey kEndingKeys[] = {
    {"CtrlF1", "\x1b[11^"},      {"CtrlF12", "\x1b[24^"},      {"ShiftF3", "\x1b[25~"},
    {"ShiftF11", "\x1b[23$"},    {"ShiftF12", "\x1b[24$"},     {"AltF1", "\x1b\x1b[11~"},
    {"CtrlHome", "\x1b[7^"},     {"CtrlEnd", "\x1b[8^"},       {"CtrlPageUp", "\x1b[5^"},
    {"CtrlPageDown", "\x1b[6^"}, {"CtrlShiftHome", "\x1b[7@"}, {"ShiftUp", "\x1b[a"},
    {"ShiftDown", "\x1b[b"},     {"ShiftRight", "\x1b[c"},     {"ShiftLeft", "\x1b[d"},
    {"CtrlLeft", "\x1bOd"},      {"CtrlRight", "\x1bOc"},      {"Home", "\x1b[7~"},
    {"Select", "\x1b[4~"},       {"CtrlSelect", "\x1b[4^"},    {"ShiftSelect", "\x1b[4$"},
    {"F2", "\x1b[12~"},          {"CtrlF2", "\x1b[12^"},       {"ShiftF2Form", "\x1b[12$"},
    {"AltF2", "\x1b\x1b[12~"},
};

class RxvtEndingKeyTest : public TerminalTest, public testing::WithParamInterface<RxvtKey> {};

TEST_P(RxvtEndingKeyTest, EndsTheWaitWithTheNormalVersion) {
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(2, 1);
    Launch launch = InScratch();
    launch.term = kRxvt;
    ASSERT_TRUE(StartAtPrompt(terminal, launch));
    terminal.TypeBytes(GetParam().bytes);
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitCode(), 0);
    EXPECT_EQ(terminal.Row(5), kNormal);
    ExpectLeftAsFound(terminal);
}

INSTANTIATE_TEST_SUITE_P(Rxvt, RxvtEndingKeyTest, testing::ValuesIn(kEndingKeys), CaseName());

using RxvtTest = TerminalTest;

TEST_F(RxvtTest, KeysWithoutACodeAreDiscardedWhole) {
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(2, 1);
    Launch launch = InScratch();
    launch.term = kRxvt;
    ASSERT_TRUE(StartAtPrompt(terminal, launch));
    const RxvtKey discarded[] = {
        {"CtrlUp", "\x1bOa"},           {"CtrlDown", "\x1bOb"},      {"CtrlInsert", "\x1b[2^"},
        {"CtrlDelete", "\x1b[3^"},      {"CtrlShiftF3", "\x1b[25^"}, {"CtrlShiftF11", "\x1b[23@"},
        {"AltShiftF3", "\x1b\x1b[25~"}, {"AltUp", "\x1b\x1b[A"},     {"AltCtrlLeft", "\x1b\x1bOd"},
        {"AltBackspace", "\x1b\x08"},   {"CtrlShiftF2", "\x1b[12@"}, {"AltSelect", "\x1b\x1b[4~"},
    };
    for (const RxvtKey& key : discarded) {
        terminal.TypeBytes(key.bytes);
        terminal.Pump(80);
        ASSERT_TRUE(terminal.Running()) << key.name;
    }
    EXPECT_EQ(terminal.Row(5), "");
    terminal.TypeChar('l');
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.Row(5), kLow);
    ExpectLeftAsFound(terminal);
}

// Which numbering ESC [ n ~ is read by follows TERM, whichever name of the
// rxvt family it gives; under another TERM rxvt's modifier finals are still
// read. Each of these ends the wait, and nothing is left for the shell.
TEST_F(RxvtTest, TheNumberingFollowsTermThroughTheProgram) {
    struct Run {
        const char* term;
        std::string bytes;
    };
    const Run runs[] = {
        {"rxvt", "\x1b[34~"},
        {"rxvt-unicode", "\x1b[25~"},
        {"rxvt-unicode-256color", "\x1b[31~"},
        {"xterm-256color", "\x1b[11^"},
        {"xterm-256color", "\x1b[34~"},
    };
    for (const Run& run : runs) {
        PtyTerminal terminal(25, 80);
        terminal.PlaceCursor(2, 1);
        Launch launch = InScratch();
        launch.term = run.term;
        ASSERT_TRUE(StartAtPrompt(terminal, launch)) << run.term;
        terminal.TypeBytes(run.bytes);
        ASSERT_TRUE(terminal.WaitExit()) << run.term;
        EXPECT_EQ(terminal.Row(5), kNormal) << run.term;
        ExpectLeftAsFound(terminal);
    }
}

}  // namespace
