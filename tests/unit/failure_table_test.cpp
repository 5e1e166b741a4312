// Every row of the file operations' failure tables, through the program.
#include <gtest/gtest.h>

#include "case_name.h"
#include "fake_host.h"
#include "runtime/error_table.h"
#include "unit_support.h"

namespace versw_test {
namespace {

// Runs the program against a fake host whose file calls fail on request, and checks the exit
// status, the printed report and what became of the file. A FailureCase row lists the failures to
// inject; the parameterized test arms them on a fresh FakeHost, runs the program once and compares
// the results with the row. Three suites feed that one test: opening, then reading, writing and
// closing, then device faults. The single tests after them cover what a row cannot express, such
// as the order of calls in the host's log, and the last one asks the error table directly without
// a run.
struct Injected {
    Call call;
    Failure kind;
    // Handed to host.fail as its third argument; of the rows here, only CloseLocked gives a value
    // other than 0.
    int count = 0;
};

struct FailureCase {
    const char* name;
    bool file_exists;
    // Several entries are needed where one failure alone would let the program go on, as with the
    // three ways of opening.
    std::vector<Injected> injected;
    int error_number;
    const char* text;
    bool result_line;  // the failure comes after the result line
};

// GoogleTest finds this overload by argument lookup and prints the row's name in failure messages
// instead of a dump of the struct's bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailureRow : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FailureRow, RaisesItsErrorNumberThroughTheReport) {
    const FailureCase& c = GetParam();
    FakeHost host;
    // The low memory choice makes the program read from the file before it writes, so rows that
    // fail a read are reached, and kLowLine is the result line to expect.
    host.stdin_bytes = "l";
    if (c.file_exists) host.file = counting_file(100);
    for (const Injected& i : c.injected) host.fail(i.call, i.kind, i.count);
    // Taken before the run, since the program patches host.file in place.
    const std::optional<std::vector<uint8_t>> before = host.file;

    // The exit status of the run is the error number itself.
    EXPECT_EQ(run_program(host), c.error_number);
    const std::string expected_start =
        kPrompt + (c.result_line ? kLowLine : "") + report_line(c.text);
    EXPECT_EQ(host.out.substr(0, expected_start.size()), expected_start);
    // The offset's digits depend on the failing call site, so only their number is checked here.
    // The exact size also proves that no second report or return prompt follows.
    EXPECT_EQ(host.out.size(), expected_start.size() + 6) << "four digits and CR LF follow";
    // By the time an existing file is closed the write has already gone through, so a close
    // failure leaves it changed. In the other rows the failure comes before any byte is written.
    if (c.file_exists && c.injected.front().call != Call::close) {
        EXPECT_EQ(host.file, before) << "the file is unchanged";
    }
    EXPECT_FALSE(host.logged("wait key")) << "redirected: no return prompt";
}

// These two refusals make the program try the next way of opening: read and write, then write
// only, then read only. Other failures of the first attempt end the run at once.
constexpr Failure denied = Failure::access_denied;
constexpr Failure locked = Failure::lock_conflict;

// When all three attempts are refused, the last refusal decides the number: denied, denied, locked
// gives 70, while locked, locked, denied gives 75. NoFreeHandle and OpenDeviceNotReady fail only
// the first attempt and still expect an error, which shows that there is no fallback for those
// kinds.
INSTANTIATE_TEST_SUITE_P(
    Open, FailureRow,
    ::testing::Values(
        FailureCase{"DirectoryMissing",
                    false,
                    {{Call::resolve, Failure::path_not_found}},
                    76,
                    "Path not found",
                    false},
        FailureCase{"CreateInMissingDirectory",
                    false,
                    {{Call::create, Failure::path_not_found}},
                    76,
                    "Path not found",
                    false},
        FailureCase{"DirectoryFull",
                    false,
                    {{Call::create, Failure::directory_full}},
                    67,
                    "Too many files",
                    false},
        FailureCase{
            "CreateDenied", false, {{Call::create, denied}}, 75, "Path/File access error", false},
        FailureCase{"CreateOther",
                    false,
                    {{Call::create, Failure::other}},
                    75,
                    "Path/File access error",
                    false},
        FailureCase{"AllDeniedLastLocked",
                    true,
                    {{Call::open_rw, denied}, {Call::open_wo, denied}, {Call::open_ro, locked}},
                    70,
                    "Permission denied",
                    false},
        FailureCase{"AllDenied",
                    true,
                    {{Call::open_rw, locked}, {Call::open_wo, locked}, {Call::open_ro, denied}},
                    75,
                    "Path/File access error",
                    false},
        FailureCase{"NoFreeHandle",
                    true,
                    {{Call::open_rw, Failure::other}},
                    75,
                    "Path/File access error",
                    false},
        FailureCase{"OpenDeviceNotReady",
                    true,
                    {{Call::open_rw, Failure::not_ready}},
                    71,
                    "Disk not ready",
                    false}),
    CaseName());

// CloseLocked starts without a file, so the first close is the one right after the create. That is
// why it expects no result line, while CloseRefused, with a file present, fails after the write
// and does expect one.
INSTANTIATE_TEST_SUITE_P(
    ReadWriteClose, FailureRow,
    ::testing::Values(
        FailureCase{
            "SeekRefused", true, {{Call::seek, Failure::other}}, 63, "Bad record number", true},
        FailureCase{"ReadLocked", true, {{Call::read, locked}}, 70, "Permission denied", true},
        FailureCase{"ReadRefused",
                    true,
                    {{Call::read, Failure::other}},
                    75,
                    "Path/File access error",
                    true},
        FailureCase{"WriteLocked", true, {{Call::write, locked}}, 70, "Permission denied", true},
        FailureCase{
            "WriteRefused", true, {{Call::write, denied}}, 75, "Path/File access error", true},
        FailureCase{
            "WriteMediumFull", true, {{Call::write, Failure::medium_full}}, 61, "Disk full", true},
        FailureCase{
            "CloseLocked", false, {{Call::close, locked, 1}}, 70, "Permission denied", false},
        FailureCase{"CloseRefused",
                    true,
                    {{Call::close, Failure::other}},
                    75,
                    "Path/File access error",
                    true}),
    CaseName());

// These numbers follow the kind of failure and not the step: a write-protected medium gives 70 on
// a write, where a plain access denial on the same call gives 75.
INSTANTIATE_TEST_SUITE_P(
    Device, FailureRow,
    ::testing::Values(
        FailureCase{"WriteProtected",
                    true,
                    {{Call::write, Failure::write_protected}},
                    70,
                    "Permission denied",
                    true},
        FailureCase{"DriveMissing",
                    true,
                    {{Call::read, Failure::drive_missing}},
                    68,
                    "Device unavailable",
                    true},
        FailureCase{
            "NotReady", true, {{Call::seek, Failure::not_ready}}, 71, "Disk not ready", true},
        FailureCase{"UnknownMedium",
                    true,
                    {{Call::read, Failure::unknown_medium}},
                    72,
                    "Disk-media error",
                    true},
        FailureCase{
            "WriteFault", true, {{Call::write, Failure::write_fault}}, 25, "Device fault", true},
        FailureCase{"DataError",
                    true,
                    {{Call::read, Failure::device_error}},
                    57,
                    "Device I/O error",
                    true}),
    CaseName());

// The create succeeds but the file is still absent on the second open, which gives 53 instead of
// another round of creating. GoogleTest names the parameterized suites with their prefix, as in
// Open/FailureRow, so these plain tests can share the name FailureRow.
TEST(FailureRow, FileStillMissingAfterCreateIsFileNotFound) {
    FakeHost host;
    host.stdin_bytes = "l";
    host.create_leaves_file_missing = true;
    EXPECT_EQ(run_program(host), 53);
    // rfind with position 0 tests for a prefix. The report has to start right after the prompt, so
    // no result line was printed.
    EXPECT_EQ(host.out.substr(kPrompt.size()).rfind(report_line("File not found"), 0), 0u);
}

// The number in the log is the access tried: 0 is read and write, 1 the next one. The normal
// version writes a constant entry, so the run can end with 0 on the second access, and the third
// must not be tried.
TEST(FailureRow, OpenFallsBackToTheFirstAccessNotDenied) {
    FakeHost host;
    host.stdin_bytes = "n";
    host.file = counting_file(10);
    host.fail(Call::open_rw, locked);
    EXPECT_EQ(run_program(host), 0);
    EXPECT_TRUE(host.logged("open 0 refused"));
    EXPECT_TRUE(host.logged("open 1"));
    EXPECT_FALSE(host.logged("open 2"));
}

TEST(FailureRow, MissingFileIsCreatedClosedAndOpenedAgain) {
    FakeHost host;
    host.stdin_bytes = "n";
    EXPECT_EQ(run_program(host), 0);
    // Cuts the log from the first open up to the first write, leaving out the start of the program
    // and its end.
    const std::vector<std::string> opening(host.log.begin() + host.log_index("open"),
                                           host.log.begin() + host.log_index("write"));
    // The handle from the create is closed before the file is opened again, so the patch goes
    // through the same open as it does for a file that was there from the start.
    EXPECT_EQ(opening, (std::vector<std::string>{"open 0 refused", "create", "close 8", "open 0"}));
}

TEST(FailureRow, ShortWriteClosesTheFileBeforeTheReport) {
    FakeHost host;
    host.stdin_bytes = "n";
    host.file = std::vector<uint8_t>{};
    host.write_limit = 1;
    EXPECT_EQ(run_program(host), 61);
    // The entry 8, 0, 0, 0 belongs at offset 2. Only its first byte fits, and the two bytes before
    // it are filled with zeros because the file was empty.
    EXPECT_EQ(*host.file, (std::vector<uint8_t>{0, 0, 8})) << "the file keeps what fitted";
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "close 7"), 1);
}

// The failed write raises 70 and is reported; closing the file on the way out then raises 75,
// which is reported too and becomes the status. The single "close 7" shows that the failed close
// is not tried again, so the end sequence cannot loop.
TEST(FailureRow, FailingCloseInTheEndSequenceReportsAgain) {
    FakeHost host;
    host.stdin_bytes = "n";
    host.file = counting_file(10);
    host.fail(Call::write, locked);
    host.fail(Call::close, Failure::other);
    EXPECT_EQ(run_program(host), 75) << "the status is the last error raised";
    const std::string after = host.out.substr(kPrompt.size() + kNormalLine.size());
    EXPECT_EQ(after.rfind(report_line("Permission denied"), 0), 0u);
    EXPECT_NE(after.find(report_line("Path/File access error")), std::string::npos);
    EXPECT_EQ(std::count(host.log.begin(), host.log.end(), "close 7"), 1);
}

TEST(ErrorTable, DeviceFailuresMeanTheSameInEveryStep) {
    using versw::FileStep;
    for (FileStep step : {FileStep::resolve, FileStep::open, FileStep::create, FileStep::reopen,
                          FileStep::seek, FileStep::read, FileStep::write, FileStep::close}) {
        EXPECT_EQ(versw::error_number_for(step, Failure::write_protected), 70);
        EXPECT_EQ(versw::error_number_for(step, Failure::drive_missing), 68);
        EXPECT_EQ(versw::error_number_for(step, Failure::device_error), 57);
        EXPECT_EQ(versw::error_number_for(step, Failure::lock_conflict), 70);
    }
    // Outside the device failures the step matters: a full medium is 61 on a write but 75 on a
    // close, and a refused seek is 63 whether it was denied or failed otherwise.
    EXPECT_EQ(versw::error_number_for(FileStep::seek, Failure::access_denied), 63);
    EXPECT_EQ(versw::error_number_for(FileStep::close, Failure::medium_full), 75);
    EXPECT_EQ(versw::error_number_for(FileStep::open, Failure::not_found), 75);
}

}  // namespace
}  // namespace versw_test
