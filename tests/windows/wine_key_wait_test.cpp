// versw.exe's waits at a Wine console as the system sees them: nobody
// types, and versw sleeps, in the key wait and at the return prompt.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/stat.h>

#include <functional>
#include <string>

#include "case_name.h"
#include "process_status.h"
#include "terminal_fixture.h"
#include "wine_prefix.h"

namespace {

struct WaitCase {
    const char* name;
    bool error;  // a directory in the file's place: the return prompt's wait
};

void PrintTo(const WaitCase& c, std::ostream* os) {
    *os << c.name;
}

class WineWait : public TerminalTest, public testing::WithParamInterface<WaitCase> {};

// A second of nobody typing costs next to no CPU: a wait that looked for
// keys again and again would take most of that second.
TEST_P(WineWait, UsesNoCpuWhileNobodyTypes) {
    const WaitCase& c = GetParam();
    if (c.error) {
        ASSERT_EQ(mkdir(scratch_.inWork("maphead.vrx").c_str(), 0755), 0);
    } else {
        PutMapHeader();
    }
    PtyTerminal terminal(25, 80);
    terminal.PlaceCursor(1, 1);
    terminal.Start(InScratch());
    ASSERT_TRUE(terminal.WaitForText(kPromptLine3, kWineTimeoutMs));
    if (c.error) {
        terminal.TypeChar('l');
        ASSERT_TRUE(terminal.WaitForText(kHitAnyKey, kWineTimeoutMs));
    }
    terminal.Pump(300);
    const ProcessStatus before = ReadProcessStatus(terminal.Pid());
    terminal.Pump(1000);
    const ProcessStatus after = ReadProcessStatus(terminal.Pid());
    ASSERT_GE(before.cpu_ms, 0);
    const long cpu_ms = after.cpu_ms - before.cpu_ms;
    printf("1 s of the %s: %ld ms CPU\n", c.name, cpu_ms);
    EXPECT_LT(cpu_ms, 100);
    terminal.TypeChar('q');
    ASSERT_TRUE(terminal.WaitExit(kWineTimeoutMs));
    EXPECT_EQ(terminal.ExitCode(), c.error ? 75 : 0);
    if (!c.error) {
        EXPECT_EQ(MapHeader(), WithEntry(Pattern(100), std::string("\x08\0\0\0", 4)));
    }
}

const WaitCase kWaits[] = {{"KeyWait", false}, {"ReturnPrompt", true}};

INSTANTIATE_TEST_SUITE_P(Waits, WineWait, testing::ValuesIn(kWaits), CaseName());

}  // namespace
