// VERSW on FreeDOS on the screen: a filled screen and a known cursor shape
// before the run; the cursor while VERSW waits, read from the display
// controller; the screen and the cursor after it, as DOSTEST D found them.
// One case sets mode 3 anew with bit 7, which the video BIOS then reports.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dosbox_session.h"
#include "freedos_machine.h"
#include "freedos_suite.h"
#include "screen_dump.h"

namespace {

constexpr int kColumns = 80;
constexpr int kRows = 25;
constexpr unsigned char kFill = 0x1E;
constexpr unsigned char kNormal = 0x07;
constexpr uint8_t kCursorStart = 0x0A;
constexpr uint8_t kCursorEnd = 0x0B;
constexpr uint8_t kCursorOff = 0x20;
// The shape DOSTEST S sets before each run.
constexpr int kShapeStart = 6;
constexpr int kShapeEnd = 7;

struct ScreenCase {
    std::string dir;
    int start_row;  // 0-based
    // Set mode 3 again first, with bit 7 ("keep the screen"), which the
    // video BIOS then reports along with the mode.
    bool mode_kept = false;
};

void PrintTo(const ScreenCase& c, std::ostream* out) {
    *out << c.dir;
}

const std::vector<ScreenCase>& cases() {
    static const std::vector<ScreenCase> all = {
        {"MIDDLE", 5}, {"BOTTOM", kRows - 1}, {"KEPT", 5, true}};
    return all;
}

// DOSTEST F's screen after the three prompt lines and the low memory line,
// written from the start row: the text region (all rows but the last)
// scrolls, a start on the bottom row scrolls it once first.
std::vector<Cell> expected_cells(int start_row) {
    std::vector<Cell> cells;
    const auto at = [&](int r, int c) -> Cell& {
        return cells[static_cast<size_t>(r * kColumns + c)];
    };
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kColumns; ++c)
            cells.push_back({static_cast<unsigned char>('A' + r), kFill});
    }
    const auto scroll = [&] {
        for (int r = 0; r + 1 < kRows - 1; ++r) {
            for (int c = 0; c < kColumns; ++c) at(r, c) = at(r + 1, c);
        }
        for (int c = 0; c < kColumns; ++c) at(kRows - 2, c) = {' ', kNormal};
    };
    int row = start_row;
    if (row == kRows - 1) {
        row = kRows - 2;
        scroll();
    }
    std::vector<std::string> lines = kPromptLines;
    lines.push_back(kLowLine.substr(0, kLowLine.size() - 2));
    for (const std::string& line : lines) {
        for (size_t c = 0; c < line.size(); ++c) {
            at(row, static_cast<int>(c)) = {static_cast<unsigned char>(line[c]), kNormal};
        }
        if (row == kRows - 2) {
            scroll();
        } else {
            ++row;
        }
    }
    return cells;
}

struct Outcome {
    bool ended = false;
    std::string screen;
    uint8_t start_while_waiting = 0;
    uint8_t start_after = 0;
    uint8_t end_after = 0;
};

class FreeDosScreen : public FreeDosSuite<FreeDosScreen, testing::TestWithParam<ScreenCase>> {
  public:
    static void RunCases() {
        std::vector<std::string> lines;
        for (const ScreenCase& c : cases()) {
            machine_->make_directory("B", c.dir);
            machine_->put("B", c.dir + "/MAPHEAD.VRX", Pattern(100));
            char position[16];
            std::snprintf(position, sizeof position, "C %X 0", c.start_row);
            std::vector<std::string> before = {"A:\\DOSTEST.COM F",
                                               std::string("A:\\DOSTEST.COM ") + position,
                                               "A:\\DOSTEST.COM S 0607"};
            if (c.mode_kept) before.insert(before.begin(), "A:\\DOSTEST.COM R 83 0");
            for (const std::string& line :
                 ScreenCaseLines(c.dir, before, "A:\\VERSW.COM", {"A:\\DOSTEST.COM D"})) {
                lines.push_back(line);
            }
        }
        machine_->boot(lines);
        for (const ScreenCase& c : cases()) {
            Outcome& outcome = outcomes_[c.dir];
            const ScreenCaseDriver driver{c.dir,
                                          {"l"},
                                          [&](FreeDosMachine& m) {
                                              outcome.start_while_waiting =
                                                  m.crtc_register(kCursorStart);
                                          },
                                          [&](FreeDosMachine& m) {
                                              outcome.start_after = m.crtc_register(kCursorStart);
                                              outcome.end_after = m.crtc_register(kCursorEnd);
                                          }};
            outcome.ended = DriveScreenCase(*machine_, driver, &outcome.screen);
            if (!outcome.ended) break;
        }
        machine_->quit();
    }
    static std::map<std::string, Outcome> outcomes_;
};

std::map<std::string, Outcome> FreeDosScreen::outcomes_;

TEST_P(FreeDosScreen, WritesInLightGreyAndKeepsTheBottomRow) {
    const ScreenCase& c = GetParam();
    const Outcome& outcome = outcomes_[c.dir];
    ASSERT_TRUE(outcome.ended) << outcome.screen;
    Dump dump;
    ASSERT_TRUE(parse_dump(machine_->get("B", c.dir + "/SCREEN.DAT").value_or(""), &dump));
    const std::vector<Cell> expected = expected_cells(c.start_row);
    ASSERT_EQ(dump.cells.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(dump.cells[i], expected[i])
            << "row " << i / kColumns << " column " << i % kColumns;
    }
}

TEST_P(FreeDosScreen, HidesTheCursorWhileWaitingAndPutsItsShapeBack) {
    const ScreenCase& c = GetParam();
    const Outcome& outcome = outcomes_[c.dir];
    ASSERT_TRUE(outcome.ended) << outcome.screen;
    EXPECT_NE(outcome.start_while_waiting & kCursorOff, 0)
        << "cursor start register " << int(outcome.start_while_waiting);
    // The BIOS scales a shape set for 8 scan lines to the character cell
    // in the display controller; the BIOS data area keeps it as set.
    EXPECT_EQ(outcome.start_after & kCursorOff, 0) << int(outcome.start_after);
    EXPECT_LE(outcome.start_after, outcome.end_after);
    Dump dump;
    ASSERT_TRUE(parse_dump(machine_->get("B", c.dir + "/SCREEN.DAT").value_or(""), &dump));
    EXPECT_EQ(dump.shape_start, kShapeStart);
    EXPECT_EQ(dump.shape_end, kShapeEnd);
    EXPECT_EQ(machine_->errorlevel(c.dir + ".EL"), 0);
}

INSTANTIATE_TEST_SUITE_P(FreeDos, FreeDosScreen, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<ScreenCase>& param_info) {
                             return param_info.param.dir;
                         });

}  // namespace
