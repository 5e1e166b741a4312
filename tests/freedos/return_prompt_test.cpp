// VERSW on FreeDOS after an error report: the return prompt answered by a
// key or by Ctrl+Break, in a batch file and at the shell's own prompt, and
// no prompt with input redirected. After a Ctrl+Break, DOS and the shell
// see nothing of it: the batch goes on, no ^C, no character lost. A Ctrl+C
// typed with the choosing key does not stop the patch: break checking is
// off while VERSW runs.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "dosbox_session.h"
#include "freedos_machine.h"
#include "freedos_suite.h"

namespace {

struct Outcome {
    bool ended = false;
    std::string screen;
};

void pause_ms(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The shell's prompt with the cursor behind it: the shell reads the line.
bool shell_waits(FreeDosMachine& m, const std::string& prompt) {
    return m.wait_until(
        [&] {
            const std::pair<int, int> at = m.cursor();
            const std::vector<std::string> rows = m.rows();
            if (at.first < 0 || at.first >= static_cast<int>(rows.size())) return false;
            const std::string& row = rows[static_cast<size_t>(at.first)];
            return row.substr(0, row.find_last_not_of(' ') + 1) == prompt &&
                   at.second == static_cast<int>(prompt.size());
        },
        kCaseSeconds);
}

// "l" for the choice; the report follows, and the answer once the return
// prompt waits (it first passes over keys typed within 100 ms).
void answer_return_prompt(FreeDosMachine& m, const std::string& answer) {
    m.key("l");
    if (m.wait_until([&] { return m.screen_shows(kHitAnyKey); }, kCaseSeconds)) {
        pause_ms(500);
        m.key(answer);
    }
}

class FreeDosReturnPrompt : public FreeDosSuite<FreeDosReturnPrompt> {
  public:
    static void RunCases() {
        FreeDosMachine& m = *machine_;
        m.put("A", "KEYL", "l");
        for (const char* dir : {"KEY", "BREAK", "REDIR", "PLAIN"}) {
            m.make_directory("B", dir);
            m.make_directory("B", std::string(dir) + "/MAPHEAD.VRX");
        }
        for (const char* dir : {"POLL", "CTRLC"}) {
            m.make_directory("B", dir);
            m.put("B", std::string(dir) + "/MAPHEAD.VRX", Pattern(100));
        }
        std::vector<std::string> lines;
        for (const auto& [dir, command] : std::vector<std::pair<std::string, std::string>>{
                 {"KEY", "A:\\VERSW.COM"},
                 {"BREAK", "A:\\VERSW.COM"},
                 {"REDIR", "A:\\VERSW.COM < A:\\KEYL"}}) {
            for (const std::string& line : ScreenCaseLines(dir, {"CLS"}, command)) {
                lines.push_back(line);
            }
        }
        lines.push_back("CD \\");
        lines.push_back("CLS");
        m.boot(lines);
        const auto answered_by = [](const std::string& key) {
            return [key](FreeDosMachine& machine) { answer_return_prompt(machine, key); };
        };
        for (const ScreenCaseDriver& driver :
             {ScreenCaseDriver{"KEY", {}, answered_by("x"), {}},
              ScreenCaseDriver{"BREAK", {}, answered_by("ctrl-pause"), {}},
              ScreenCaseDriver{"REDIR", {}, {}, {}}}) {
            Outcome& outcome = outcomes_[driver.dir];
            outcome.ended = DriveScreenCase(m, driver, &outcome.screen);
            if (!outcome.ended) break;
        }
        at_the_shell("POLL", [](FreeDosMachine& machine) {
            machine.key("ctrl-pause");
            pause_ms(300);
            machine.key("l");
        });
        at_the_shell("PLAIN",
                     [](FreeDosMachine& machine) { answer_return_prompt(machine, "ctrl-pause"); });
        // "l" and Ctrl+C in one timer tick: VERSW takes the "l" and patches
        // the file with the ^C still waiting, which DOS takes for a break
        // only where break checking is on. Last, as DOSTEST A stays resident.
        at_the_shell(
            "CTRLC", [](FreeDosMachine&) {},
            [](FreeDosMachine& machine) {
                machine.type("a:\\dostest ");
                machine.key("shift-a");
                machine.type(" ff 0 266c 9 2e03 9\n");
            });
        m.quit();
    }
    // At the shell's prompt: VERSW in B:\<dir>, the keys, then a command
    // typed once the shell waits again.
    static void at_the_shell(const std::string& dir,
                             const std::function<void(FreeDosMachine&)>& keys,
                             const std::function<void(FreeDosMachine&)>& before = {}) {
        FreeDosMachine& m = *machine_;
        Outcome& outcome = outcomes_[dir];
        std::string lower = dir;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const std::string prompt = "B:\\" + dir + ">";
        if (!shell_waits(m, "B:\\>")) return;
        m.type("cd \\" + lower + "\n");
        if (!shell_waits(m, prompt)) return;
        if (before) {
            before(m);
            if (!shell_waits(m, prompt)) return;
        }
        m.type("a:\\versw\n");
        if (!m.wait_until([&] { return m.screen_shows(kPromptLines[0]); }, kCaseSeconds)) return;
        keys(m);
        outcome.ended = shell_waits(m, prompt);
        // A ^C that VERSW left (it was typed, not a break) is the shell's.
        if (outcome.ended && dir != "CTRLC") {
            pause_ms(300);
            m.type("echo typed\n");
            outcome.ended = m.wait_until([&] { return m.row_is("typed"); }, kCaseSeconds);
        }
        outcome.screen = m.screen_text();
        m.type("cd \\\n");
        m.type("cls\n");
    }
    static std::map<std::string, Outcome> outcomes_;
};

std::map<std::string, Outcome> FreeDosReturnPrompt::outcomes_;

void expect_no_trace_of_the_break(const std::string& screen) {
    EXPECT_EQ(screen.find("^C"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Terminate"), std::string::npos) << screen;
}

TEST_F(FreeDosReturnPrompt, AKeyAnswersItAndTheBatchGoesOn) {
    const Outcome& outcome = outcomes_["KEY"];
    ASSERT_TRUE(outcome.ended) << outcome.screen;
    EXPECT_NE(outcome.screen.find(kHitAnyKey), std::string::npos) << outcome.screen;
    EXPECT_EQ(machine_->errorlevel("KEY.EL"), 75);
}

TEST_F(FreeDosReturnPrompt, CtrlBreakAnswersItAndTheBatchGoesOn) {
    const Outcome& outcome = outcomes_["BREAK"];
    ASSERT_TRUE(outcome.ended) << outcome.screen;
    expect_no_trace_of_the_break(outcome.screen);
    EXPECT_EQ(machine_->errorlevel("BREAK.EL"), 75);
}

TEST_F(FreeDosReturnPrompt, NoneWithInputRedirected) {
    const Outcome& outcome = outcomes_["REDIR"];
    ASSERT_TRUE(outcome.ended) << outcome.screen;
    EXPECT_NE(outcome.screen.find("Path/File access error in module VERSW"), std::string::npos)
        << outcome.screen;
    EXPECT_EQ(outcome.screen.find(kHitAnyKey), std::string::npos) << outcome.screen;
    EXPECT_EQ(machine_->errorlevel("REDIR.EL"), 75);
}

// The shell reads the next command whole.
TEST_F(FreeDosReturnPrompt, CtrlBreakInTheKeyWaitLeavesTheShellItsNextLine) {
    const Outcome& outcome = outcomes_["POLL"];
    ASSERT_TRUE(outcome.ended) << outcome.screen;
    EXPECT_NE(outcome.screen.find("|B:\\POLL>echo typed\n|typed\n"), std::string::npos)
        << outcome.screen;
    expect_no_trace_of_the_break(outcome.screen);
    EXPECT_EQ(Hex(machine_->get("B", "POLL/MAPHEAD.VRX").value_or("")),
              Hex(WithEntry(Pattern(100), Pattern(100).substr(70, 4))));
}

TEST_F(FreeDosReturnPrompt, CtrlCWaitingWhileTheFileIsPatchedDoesNotStopIt) {
    const Outcome& outcome = outcomes_["CTRLC"];
    ASSERT_TRUE(outcome.ended) << outcome.screen;
    EXPECT_NE(outcome.screen.find("|" + kLow + "\n"), std::string::npos) << outcome.screen;
    EXPECT_EQ(Hex(machine_->get("B", "CTRLC/MAPHEAD.VRX").value_or("")),
              Hex(WithEntry(Pattern(100), Pattern(100).substr(70, 4))));
}

TEST_F(FreeDosReturnPrompt, CtrlBreakAtTheReturnPromptLeavesTheShellItsNextLine) {
    const Outcome& outcome = outcomes_["PLAIN"];
    ASSERT_TRUE(outcome.ended) << outcome.screen;
    EXPECT_NE(outcome.screen.find("|B:\\PLAIN>echo typed\n|typed\n"), std::string::npos)
        << outcome.screen;
    expect_no_trace_of_the_break(outcome.screen);
}

}  // namespace
