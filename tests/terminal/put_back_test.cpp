// What an end by a signal puts back on the terminal: the answer to a
// question still on its way is taken, not left for the shell.
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <ostream>
#include <string>

#include "terminal_fixture.h"

namespace {

// versw runs its handler of an ending signal (which blocks SIGTERM while
// it runs), or has ended.
bool InEndingHandlerOrEnded(pid_t pid) {
    FILE* status = fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
    if (status == nullptr) return true;
    char line[256];
    bool blocked = false;
    bool zombie = false;
    while (fgets(line, sizeof line, status) != nullptr) {
        if (strncmp(line, "State:", 6) == 0) zombie = strchr(line, 'Z') != nullptr;
        if (strncmp(line, "SigBlk:", 7) == 0) {
            blocked = (strtoull(line + 7, nullptr, 16) >> (SIGTERM - 1) & 1) != 0;
        }
    }
    fclose(status);
    return blocked || zombie;
}

// What waits in the terminal's input for the next program, a line not yet
// ended among it (which FIONREAD does not count in canonical mode); read
// out, the mode as it was.
std::string LeftForTheShell(const PtyTerminal& terminal) {
    const int fd = terminal.SlaveFd();
    termios mode{};
    if (tcgetattr(fd, &mode) != 0) return "(no mode)";
    termios raw = mode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON);
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &raw);
    std::string left;
    char bytes[256];
    for (ssize_t got; (got = read(fd, bytes, sizeof bytes)) > 0;)
        left.append(bytes, static_cast<size_t>(got));
    tcsetattr(fd, TCSANOW, &mode);
    return left;
}

struct DueAnswerCase {
    const char* name;
    bool after_resize;  // the question a resize brings; else the start's
};

void PrintTo(const DueAnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class DueAnswerTest : public TerminalTest, public testing::WithParamInterface<DueAnswerCase> {};

// SIGTERM from another process while the terminal's answer to the position
// question is on its way: the answer arrives while the end runs, and the
// end takes it, so that none of it waits in the terminal's input for the
// shell (where it would show as ";63R").
TEST_P(DueAnswerTest, AnEndBySignalTakesTheAnswer) {
    PutMapHeader();
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(3, 1);
    if (GetParam().after_resize) {
        terminal.Start(InScratch());
        ASSERT_TRUE(terminal.WaitForText(kPromptLine3));
        terminal.SetReplies(Replies::hold);
        terminal.Resize(30, 80);
    } else {
        terminal.SetReplies(Replies::hold);
        terminal.Start(InScratch());
    }
    ASSERT_TRUE(terminal.WaitUntil([&] { return terminal.HoldsReply(); }, 5000));
    terminal.Kill(SIGTERM);
    for (int i = 0; i < 25000 && !InEndingHandlerOrEnded(terminal.Pid()); ++i) usleep(200);
    terminal.ReleaseReplies();
    ASSERT_TRUE(terminal.WaitExit());
    EXPECT_EQ(terminal.ExitSignal(), SIGTERM);
    EXPECT_EQ(Hex(LeftForTheShell(terminal)), "");
    ExpectLeftAsFound(terminal);
    EXPECT_TRUE(WholeScreenScrolls(terminal));
    EXPECT_EQ(MapHeader(), MapHeaderBefore());
}

INSTANTIATE_TEST_SUITE_P(Questions, DueAnswerTest,
                         testing::Values(DueAnswerCase{"AfterAResize", true},
                                         DueAnswerCase{"AtStart", false}),
                         [](const testing::TestParamInfo<DueAnswerCase>& c) {
                             return std::string(c.param.name);
                         });

}  // namespace
