// The catalogue, the report's bytes, the failing location, and the order of
// the start and the end.
#include <gtest/gtest.h>

#include "fake_host.h"
#include "runtime/catalogue.h"
#include "runtime/error_report.h"
#include "unit_support.h"

namespace versw_test {
namespace {

// Checks the message catalogue, the exact bytes of the error report, the address it names, and the
// order of steps when the program starts and ends. The catalogue and the formatter are called
// directly; the rest runs the whole program on a FakeHost and reads the results from its output
// and its log. Two helpers do that reading: one cuts the failing offset from the end of the
// output, the other keeps only the log entries that belong to the end sequence. Texts carry a
// length, so they are turned into strings by length and not by a terminator.
std::string text_of(versw::Text text) {
    return std::string(text.bytes, text.length);
}

// Numbers without a text of their own share one fallback, even when they lie between known ones,
// as 62 does between 61 and 63.
TEST(Catalogue, ErrorTextsAndTheFallback) {
    const std::vector<std::pair<uint16_t, std::string>> cases = {
        {25, "Device fault"},
        {52, "Bad file name or number"},
        {53, "File not found"},
        {55, "File already open"},
        {57, "Device I/O error"},
        {61, "Disk full"},
        {63, "Bad record number"},
        {64, "Bad file name"},
        {67, "Too many files"},
        {68, "Device unavailable"},
        {70, "Permission denied"},
        {71, "Disk not ready"},
        {72, "Disk-media error"},
        {75, "Path/File access error"},
        {76, "Path not found"},
        {255, "Unprintable error"},
        {1, "Unprintable error"},
        {0, "Unprintable error"},
        {62, "Unprintable error"},
        {0x9802, "Out of memory"},
        {0x9800, "Requires DOS 2.10 or later"},
        {0x1000, "Unprintable error"},
    };
    for (const auto& [number, expected] : cases) {
        EXPECT_EQ(text_of(versw::error_text(number)), expected) << number;
    }
    // error_text hides a missing entry behind the fallback, while find_message reports it through
    // its result, so the two are checked apart.
    versw::Text found;
    EXPECT_FALSE(versw::find_message(0x1001, &found));
    EXPECT_TRUE(versw::find_message(0x8007, &found));
    EXPECT_EQ(text_of(found), kHitAnyKey);
}

TEST(ErrorReport, ExactBytes) {
    uint8_t out[versw::report_capacity];
    // The returned length marks the end of the report in the buffer. Both halves of the address
    // are four upper-case hex digits with leading zeros, so 0x00B4 prints as 00B4.
    const uint16_t n = versw::format_error_report(61, {0x0A2F, 0x00B4}, out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n),
              "\r\nDisk full in module VERSW    at address 0A2F:00B4\r\n");
    const uint16_t m = versw::format_error_report(1, {0xFFFF, 0}, out);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), m),
              "\r\nUnprintable error in module VERSW    at address FFFF:0000\r\n");
}

std::string offset_of_failure(Call call, Failure kind, const std::string& key) {
    FakeHost host;
    host.stdin_bytes = key;
    host.file = counting_file(100);
    host.fail(call, kind);
    run_program(host);
    // The output ends with four digits, CR and LF, so the offset starts six characters from the
    // end. This holds only for a run that ends in a report with input redirected, since a return
    // prompt would come after it.
    return host.out.substr(host.out.size() - 6, 4);
}

// The offset in the report tells which call failed, so the sites must differ from each other and
// stay the same from run to run. Both versions write through one site and must therefore report
// one offset.
TEST(ErrorReport, EachCallSiteOfTheMainRoutineHasItsOwnFixedOffset) {
    const std::string open = offset_of_failure(Call::open_rw, Failure::other, "l");
    const std::string read = offset_of_failure(Call::read, Failure::other, "l");
    const std::string write_low = offset_of_failure(Call::write, Failure::other, "l");
    const std::string write_normal = offset_of_failure(Call::write, Failure::other, "n");
    const std::string close = offset_of_failure(Call::close, Failure::other, "n");
    EXPECT_NE(open, read);
    EXPECT_NE(open, write_low);
    EXPECT_NE(read, write_low);
    EXPECT_NE(write_low, close);
    EXPECT_EQ(write_low, write_normal) << "one call site, one offset";
    EXPECT_EQ(open, offset_of_failure(Call::open_rw, Failure::other, "n"));
}

TEST(ErrorReport, FailedRedirectedReadRaisesDeviceErrorBeforeTheFile) {
    FakeHost host;
    host.stdin_fails = true;
    EXPECT_EQ(run_program(host), 57);
    EXPECT_EQ(host.out.rfind(kPrompt + report_line("Device I/O error"), 0), 0u);
    // log_index gives -1 when the log has no such entry: the failed key read ends the run before
    // the file is looked at.
    EXPECT_EQ(host.log_index("open"), -1);
}

// Close and exit entries carry a number and are matched by prefix, the others as a whole. A close
// that follows a create would be kept too, so callers supply an existing file.
std::vector<std::string> end_steps(const FakeHost& host) {
    std::vector<std::string> steps;
    for (const std::string& entry : host.log) {
        if (entry.rfind("close", 0) == 0 || entry == "pause" || entry == "discard keys" ||
            entry == "wait key" || entry == "screen end" || entry == "keyboard end" ||
            entry == "undo devices" || entry.rfind("exit", 0) == 0) {
            steps.push_back(entry);
        }
    }
    return steps;
}

TEST(EndSequence, ErrorAtTheConsoleShowsTheReturnPromptThenPutsBackTheConsole) {
    FakeHost host;
    host.stdin_console = host.stdout_console = true;
    host.keys = {versw::char_key('n')};
    host.file = counting_file(10);
    host.fail(Call::write, Failure::medium_full);
    EXPECT_EQ(run_program(host), 61);
    const std::string report = report_line("Disk full");
    const std::string prompt = kLineEnd + kHitAnyKey + kLineEnd;
    EXPECT_EQ(host.out.rfind(kPrompt + kNormalLine + report, 0), 0u);
    // The 6 stands for the offset's four digits and CR LF, which report_line leaves out.
    EXPECT_EQ(host.out.size(),
              kPrompt.size() + kNormalLine.size() + report.size() + 6 + prompt.size());
    EXPECT_EQ(host.out.substr(host.out.size() - prompt.size()), prompt);
    // The file is closed before the user is asked for anything, and waiting keys are discarded
    // before the wait, so a key typed early cannot answer the prompt. The keyboard is put back
    // only after that wait. There is no "screen end" because host.screen was not set.
    EXPECT_EQ(end_steps(host),
              (std::vector<std::string>{"close 7", "pause", "discard keys", "wait key",
                                        "keyboard end", "undo devices", "exit 61"}));
}

// Tries each stream redirected on its own. The choice is supplied both as a byte and as a key, so
// the run gets its "n" whichever source it reads.
TEST(EndSequence, NoPromptWhenEitherStreamIsRedirected) {
    for (const bool output_console : {false, true}) {
        FakeHost host;
        host.stdout_console = output_console;
        host.stdin_console = !output_console;
        host.stdin_bytes = "n";
        host.keys = {versw::char_key('n')};
        host.file = counting_file(10);
        host.fail(Call::write, Failure::medium_full);
        EXPECT_EQ(run_program(host), 61);
        EXPECT_FALSE(host.logged("wait key"));
        EXPECT_EQ(host.out.find(kHitAnyKey), std::string::npos);
    }
}

TEST(EndSequence, NormalEndClosesAndPutsBackInOrder) {
    FakeHost host;
    host.stdin_console = host.stdout_console = true;
    host.screen = true;
    host.keys = {versw::char_key('l')};
    host.file = counting_file(100);
    EXPECT_EQ(run_program(host), 0);
    // Without an error there is no pause and no wait for a key, and the screen is put back before
    // the keyboard.
    EXPECT_EQ(end_steps(host), (std::vector<std::string>{"close 7", "screen end", "keyboard end",
                                                         "undo devices", "exit 0"}));
}

TEST(StartSequence, StartUpFailuresUseTheShortFormAndAFixedStatus) {
    // One row leaves memory unavailable, the other has the host refuse with a catalogue number
    // whose text is then printed.
    struct Case {
        uint16_t refusal;
        bool memory;
        std::string line;
    };
    for (const Case& c :
         {Case{0, false, "Out of memory"}, Case{0x9800, true, "Requires DOS 2.10 or later"}}) {
        FakeHost host;
        host.stdin_console = host.stdout_console = true;
        host.refusal = c.refusal;
        host.memory = c.memory;
        EXPECT_EQ(run_program(host), 1);
        // The short form has neither module nor address. Although both streams are the console, no
        // return prompt follows, because the keyboard was not started.
        EXPECT_EQ(host.out, "\r\n" + c.line + "\r\n");
        EXPECT_FALSE(host.logged("keyboard start")) << "the console was never started";
        EXPECT_FALSE(host.logged("wait key"));
        EXPECT_EQ(host.log.back(), "exit 1");
    }
}

// The start mirrors the end, where the keyboard is put back before the devices are undone.
TEST(StartSequence, ArrangesDevicesBeforeTheConsoleStarts) {
    FakeHost host;
    host.stdin_bytes = "n";
    host.file = counting_file(10);
    run_program(host);
    EXPECT_LT(host.log_index("arrange devices"), host.log_index("keyboard start"));
}

}  // namespace
}  // namespace versw_test
