// VERSW on FreeDOS against real device failures: a directory in the file's
// place, a read-only file, a full disk, a full write-protected floppy, a
// write-protected floppy, a floppy taken out between the read and the write
// (DOSTEST I E holds VERSW's write until the drive is empty) and an empty
// drive. Standard streams redirected; one boot, the data floppy changed or
// ejected between cases. Each report, its ERRORLEVEL, the file as it was,
// and a disk that fsck.fat finds clean.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "dosbox_session.h"
#include "freedos_machine.h"
#include "freedos_suite.h"

namespace {

enum class Medium {
    data,
    full_missing,
    full_empty,
    full_write_protected,
    write_protected,
    ejected_at_write,
    none
};

struct DeviceCase {
    std::string dir;
    Medium medium;
    int errorlevel;
    std::string message;
    std::optional<std::string> file_before;  // MAPHEAD.VRX, missing when empty
    std::optional<std::string> file_after;
    bool chosen;  // the result line came before the failure
    int reports;
};

void PrintTo(const DeviceCase& c, std::ostream* out) {
    *out << c.dir;
}

const std::vector<DeviceCase>& cases() {
    static const std::vector<DeviceCase> all = {
        {"DIR", Medium::data, 75, "Path/File access error", std::nullopt, std::nullopt, false, 1},
        {"RONLY", Medium::data, 75, "Path/File access error", Pattern(100), Pattern(100), true, 1},
        {"FULLNEW", Medium::full_missing, 61, "Disk full", std::nullopt, std::string(), true, 1},
        {"FULLZERO", Medium::full_empty, 61, "Disk full", std::string(), std::string(), true, 1},
        // The write takes no byte, so it is not committed: the full disk is
        // reported, not the write protection that a commit would meet.
        {"FULLWP", Medium::full_write_protected, 61, "Disk full", std::string(), std::string(),
         true, 1},
        // FreeDOS keeps the sector it could not write and fails the close too.
        {"WPROT", Medium::write_protected, 70, "Permission denied", Pattern(100), Pattern(100),
         true, 2},
        // The floppy gone at the write: FreeDOS's critical-error code is not
        // 0 (write-protected) and gives 57, as for the empty drive; the close
        // fails the same way, and is not taken for a write-protected disk.
        {"EJECTED", Medium::ejected_at_write, 57, "Device I/O error", Pattern(100), Pattern(100),
         true, 2},
        {"EMPTY", Medium::none, 57, "Device I/O error", std::nullopt, std::nullopt, false, 1},
    };
    return all;
}

std::string image_of(const DeviceCase& c) {
    return c.medium == Medium::data ? "B" : c.dir;
}

// The prompt, the low memory line where the key's choice came before the
// failure, then each report:
// "<CR LF><text> in module VERSW    at address XXXX:XXXX<CR LF>".
bool is_report(const std::optional<std::string>& out, const DeviceCase& c) {
    const std::string before = kPrompt + (c.chosen ? kLowLine : "");
    if (!out || out->compare(0, before.size(), before) != 0) return false;
    const std::string report =
        "\r\n" + c.message + " in module VERSW    at address [0-9A-F]{4}:[0-9A-F]{4}\r\n";
    return std::regex_match(out->substr(before.size()),
                            std::regex("(" + report + "){" + std::to_string(c.reports) + "}"));
}

class FreeDosDeviceFailure
    : public FreeDosSuite<FreeDosDeviceFailure, testing::TestWithParam<DeviceCase>> {
  public:
    static void prepare(FreeDosMachine& m, const DeviceCase& c) {
        const std::string image = image_of(c);
        const std::string dir = c.medium == Medium::data ? c.dir + "/" : "";
        if (c.medium == Medium::none) return;
        if (c.medium != Medium::data) m.make_image(image);
        if (!dir.empty()) m.make_directory(image, c.dir);
        if (c.medium == Medium::data) m.put(image, dir + "KEY", "l");
        if (c.dir == "DIR") m.make_directory(image, dir + "MAPHEAD.VRX");
        if (c.file_before) m.put(image, dir + "MAPHEAD.VRX", *c.file_before);
        if (c.dir == "RONLY") m.set_read_only(image, dir + "MAPHEAD.VRX");
        if (c.medium == Medium::full_missing || c.medium == Medium::full_empty ||
            c.medium == Medium::full_write_protected) {
            m.put(image, "FILLER", std::string(static_cast<size_t>(m.free_bytes(image)), 'f'));
        }
    }
    static void RunCases() {
        FreeDosMachine& m = *machine_;
        m.put("A", "KEYL", "l");
        std::vector<std::string> lines;
        for (const DeviceCase& c : cases()) {
            prepare(m, c);
            const std::string out = " > A:\\R\\" + c.dir + ".OUT";
            if (c.medium == Medium::data) {
                for (const std::string& line : CaseLines(c.dir, "A:\\VERSW.COM < KEY" + out)) {
                    lines.push_back(line);
                }
                continue;
            }
            // The test changes the medium while PAUSE waits; B: stays the
            // current drive, so that the empty drive is never made current.
            lines.push_back("ECHO @@ SWAP " + c.dir);
            lines.push_back("PAUSE");
            if (c.medium != Medium::none) lines.push_back("CD \\");
            const std::string helper =
                c.medium == Medium::ejected_at_write ? "A:\\DOSTEST.COM I E " : "";
            lines.push_back(helper + "A:\\VERSW.COM < A:\\KEYL" + out);
            lines.push_back("CALL A:\\EL.BAT A:\\R\\" + c.dir + ".EL");
            lines.push_back("ECHO @@ " + c.dir);
        }
        lines.push_back("A:");
        m.boot(lines);
        for (const DeviceCase& c : cases()) {
            if (c.medium != Medium::data) {
                if (!m.wait_marker("SWAP " + c.dir, kCaseSeconds) ||
                    !m.wait_until([&] { return m.screen_shows("Press any key to continue"); },
                                  kCaseSeconds)) {
                    break;
                }
                if (c.medium == Medium::none) {
                    m.eject_data();
                } else {
                    m.change_data(image_of(c), c.medium == Medium::write_protected ||
                                                   c.medium == Medium::full_write_protected);
                }
                // Without a change line, FreeDOS takes a floppy for changed
                // only after two seconds without access.
                std::this_thread::sleep_for(std::chrono::milliseconds(2500));
                m.key("spc");
            }
            if (c.medium == Medium::ejected_at_write) {
                if (!m.wait_marker("EJECT", kCaseSeconds)) {
                    screen_ = m.screen_text();
                    break;
                }
                m.eject_data();
                std::this_thread::sleep_for(std::chrono::milliseconds(2500));
                m.key("spc");
            }
            ended_[c.dir] = m.wait_marker(c.dir, kCaseSeconds);
            if (!ended_[c.dir]) {
                screen_ = m.screen_text();
                break;
            }
        }
        m.quit();
    }
    static std::map<std::string, bool> ended_;
    static std::string screen_;
};

std::map<std::string, bool> FreeDosDeviceFailure::ended_;
std::string FreeDosDeviceFailure::screen_;

TEST_P(FreeDosDeviceFailure, ReportsItAndLeavesTheDiskAsItWas) {
    const DeviceCase& c = GetParam();
    ASSERT_TRUE(ended_[c.dir]) << "the case did not end in time:\n" << screen_;
    const std::optional<std::string> out = machine_->result(c.dir + ".OUT");
    EXPECT_TRUE(is_report(out, c)) << out.value_or("(no output)");
    EXPECT_EQ(machine_->errorlevel(c.dir + ".EL"), c.errorlevel);
    if (c.medium == Medium::none) return;
    const std::string image = image_of(c);
    const std::string path = c.medium == Medium::data ? c.dir + "/MAPHEAD.VRX" : "MAPHEAD.VRX";
    const std::optional<std::string> file = machine_->get(image, path);
    EXPECT_EQ(file.has_value(), c.file_after.has_value());
    if (file && c.file_after) {
        EXPECT_EQ(Hex(*file), Hex(*c.file_after));
    }
    std::string log;
    EXPECT_TRUE(machine_->fsck_clean(image, &log)) << log;
}

INSTANTIATE_TEST_SUITE_P(FreeDos, FreeDosDeviceFailure, testing::ValuesIn(cases()),
                         [](const testing::TestParamInfo<DeviceCase>& param_info) {
                             return param_info.param.dir;
                         });

}  // namespace
