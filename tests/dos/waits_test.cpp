// VERSW's waits in DOSBox, measured in BIOS timer ticks by a resident
// DOSTEST A: the key wait and the return prompt give their time away (INT
// 28h, INT 2Fh 1680h, else HLT until the next interrupt, so that they poll
// the keyboard about once a tick), and the return prompt's pause lasts two
// ticks: a key that arrives in the second tick after the prompt appeared is
// passed over, one in the third answers it.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "dosbox_session.h"
#include "screen_dump.h"

namespace {

// After "cls", the return prompt of a report of a failed open stands on
// row 7 (0-based 6).
constexpr const char* kPromptRow = "6";
// The watch counts from tick 2 to tick 14h: 18 ticks.
constexpr int kCountedTicks = 0x14 - 2;

struct Counts {
    bool read = false;
    int peeks = 0;
    int slices = 0;  // INT 2Fh 1680h
    int idles = 0;   // INT 28h
};

Counts read_counts(const DosboxSession& dos) {
    Counts counts;
    const std::string text = dos.get("IDLE.DAT").value_or("");
    std::smatch m;
    if (!std::regex_match(text, m,
                          std::regex("peeks=([0-9A-F]{4}) slices=([0-9A-F]{4}) "
                                     "idles=([0-9A-F]{4})\r\n"))) {
        return counts;
    }
    counts.read = true;
    counts.peeks = std::stoi(m[1], nullptr, 16);
    counts.slices = std::stoi(m[2], nullptr, 16);
    counts.idles = std::stoi(m[3], nullptr, 16);
    return counts;
}

struct IdleCase {
    const char* name;
    const char* version;  // for DOSBox's VER SET, empty: DOSBox's own
    bool multitasker;     // INT 2Fh 1680h answered with AL 0
    bool return_prompt;   // the wait of the return prompt, else the key wait
};

void PrintTo(const IdleCase& c, std::ostream* out) {
    *out << c.name;
}

class IdleWait : public DosboxTestWithCases<IdleCase> {};

// Every pass of the wait offers the time slice; where no multitasker takes
// it (and on DOS 2, which may have no INT 2Fh handler, where none is asked)
// the processor halts until the timer's next tick, so the keyboard is
// peeked at about once a tick. A multitasker that takes the slice returns at
// once, and the wait goes on without halting.
TEST_P(IdleWait, GivesItsTimeAway) {
    const IdleCase& c = GetParam();
    DosboxSession dos;
    std::vector<std::string> lines;
    if (*c.version != '\0') lines.push_back(std::string("ver set ") + c.version);
    const std::string answer = c.multitasker ? " 1 " : " 0 ";
    if (c.return_prompt) {
        dos.make_directory("MAPHEAD.VRX");
        lines.push_back("cls");
        lines.push_back("DOSTEST K 266C");
        lines.push_back(std::string("DOSTEST A ") + kPromptRow + answer + "1579 14");
    } else {
        dos.put("MAPHEAD.VRX", Pattern(100));
        lines.push_back("DOSTEST A FF" + answer + "266C 14");
    }
    lines.push_back("VERSW");
    const int errorlevel = c.return_prompt ? 75 : 0;
    for (const std::string& line : DosboxSession::record_errorlevel(errorlevel)) {
        lines.push_back(line);
    }
    lines.push_back("DOSTEST N");
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << "VERSW did not end: " << log;
    EXPECT_TRUE(dos.errorlevel_was(errorlevel));
    const Counts counts = read_counts(dos);
    ASSERT_TRUE(counts.read) << dos.get("IDLE.DAT").value_or("(no IDLE.DAT)");
    // INT 2Fh exists from DOS 3.0 on.
    const bool asks = *c.version != '2';
    if (c.multitasker) {
        EXPECT_GT(counts.peeks, 20 * kCountedTicks) << "the wait halted though the slice was taken";
    } else {
        EXPECT_GE(counts.peeks, kCountedTicks / 2) << "the wait stopped polling";
        EXPECT_LE(counts.peeks, 3 * kCountedTicks) << "the wait did not halt";
    }
    // One slice offered and one INT 28h for each peek that found no key: a
    // tick that ends the count may fall between the two, and at the return
    // prompt the discarding of typed-ahead keys peeks as well.
    if (asks) {
        EXPECT_NEAR(counts.slices, counts.peeks, 2);
    } else {
        EXPECT_EQ(counts.slices, 0) << "INT 2Fh called on DOS 2";
    }
    EXPECT_NEAR(counts.idles, counts.peeks, 2);
    if (!c.return_prompt) {
        EXPECT_EQ(Hex(dos.get("MAPHEAD.VRX").value_or("")),
                  Hex(WithEntry(Pattern(100), Pattern(100).substr(70, 4))));
    }
}

const IdleCase kIdleCases[] = {
    {"KeyWait", "", false, false},
    {"KeyWaitUnderAMultitasker", "", true, false},
    {"KeyWaitOnDos2", "2 10", false, false},
    {"KeyWaitOnDos3_0", "3 0", false, false},
    {"ReturnPrompt", "", false, true},
    {"ReturnPromptUnderAMultitasker", "", true, true},
    {"ReturnPromptOnDos2", "2 10", false, true},
};

INSTANTIATE_TEST_SUITE_P(Dos, IdleWait, testing::ValuesIn(kIdleCases),
                         [](const testing::TestParamInfo<IdleCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

// The pause of the return prompt, bounded both ways in ticks: DOSTEST A
// puts keys into the type-ahead at the given ticks after the prompt
// appeared, and a last one (Z) at tick 12. The keys in the pause are
// discarded, every one of them; the first key after it answers the prompt,
// and Z then still waits in the type-ahead afterwards. Else Z answers.
struct PauseCase {
    const char* name;
    const char* keys;  // for DOSTEST A: word and tick of each
    bool z_left;
};

void PrintTo(const PauseCase& c, std::ostream* out) {
    *out << c.name;
}

class ReturnPromptPause : public DosboxTestWithCases<PauseCase> {};

TEST_P(ReturnPromptPause, LastsTwoTimerTicks) {
    const PauseCase& c = GetParam();
    DosboxSession dos;
    dos.make_directory("MAPHEAD.VRX");
    std::vector<std::string> lines = {
        "cls", "DOSTEST K 266C",
        std::string("DOSTEST A ") + kPromptRow + " 0 " + c.keys + " 2C7A C", "VERSW"};
    for (const std::string& line : DosboxSession::record_errorlevel(75)) lines.push_back(line);
    lines.push_back("DOSTEST W 14");
    lines.push_back("DOSTEST D");
    std::string log;
    ASSERT_TRUE(dos.run(lines, &log)) << "VERSW did not end: " << log;
    Dump dump;
    ASSERT_TRUE(parse_dump(dos.get("SCREEN.DAT").value_or(""), &dump));
    const std::vector<std::string> rows = screen_rows(dump, 80);
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[6], kHitAnyKey);
    EXPECT_EQ(dump.keys_waiting, c.z_left ? 1 : 0)
        << (c.z_left ? "the key after the pause did not answer the prompt"
                     : "a key within the pause answered the prompt");
    EXPECT_TRUE(dos.errorlevel_was(75));
}

const PauseCase kPauseCases[] = {
    {"KeyInTheSecondTickIsPassedOver", "1579 2", false},
    {"KeyInTheThirdTickAnswers", "1579 3", true},
    {"TwoKeysInTheSecondTickArePassedOver", "1579 2 2D78 2", false},
};

INSTANTIATE_TEST_SUITE_P(Dos, ReturnPromptPause, testing::ValuesIn(kPauseCases),
                         [](const testing::TestParamInfo<PauseCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
