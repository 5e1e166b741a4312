// Every Windows error code that the Windows host knows, in every file call,
// through the host's table and the core's to the error number raised and
// the report line the player reads. The codes and their errors are those of
// docs/windows.md; the texts are written out here on their own.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>

#include "runtime/error_report.h"
#include "runtime/error_table.h"
#include "runtime/windows/win32_errors.h"

namespace {

using versw::FileCall;
using versw::FileStep;

// The file steps, each with the call that fails in it.
struct Step {
    const char* name;
    FileStep step;
    FileCall call;
};
constexpr Step kSteps[] = {
    {"resolve", FileStep::resolve, FileCall::scan}, {"open", FileStep::open, FileCall::open},
    {"create", FileStep::create, FileCall::create}, {"reopen", FileStep::reopen, FileCall::open},
    {"seek", FileStep::seek, FileCall::seek},       {"read", FileStep::read, FileCall::read},
    {"write", FileStep::write, FileCall::write},    {"close", FileStep::close, FileCall::close},
};
constexpr size_t kStepCount = sizeof kSteps / sizeof kSteps[0];

struct CodeCase {
    const char* name;
    uint32_t code;
    // The error of each step, in kSteps order; 0 where the host never asks
    // (a listing that finds no file at all is an empty one).
    uint16_t errors[kStepCount];
};

void PrintTo(const CodeCase& c, std::ostream* os) {
    *os << c.name;
}

const std::map<uint16_t, std::string> kTexts = {
    {25, "Device fault"},       {53, "File not found"},         {57, "Device I/O error"},
    {61, "Disk full"},          {63, "Bad record number"},      {67, "Too many files"},
    {68, "Device unavailable"}, {70, "Permission denied"},      {71, "Disk not ready"},
    {72, "Disk-media error"},   {75, "Path/File access error"}, {76, "Path not found"},
};

//                           resolve open create reopen seek read write close
const CodeCase kCases[] = {
    {"SharingViolation", 32, {70, 70, 70, 70, 70, 70, 70, 70}},
    {"LockViolation", 33, {70, 70, 70, 70, 70, 70, 70, 70}},
    {"WriteProtect", 19, {70, 70, 70, 70, 70, 70, 70, 70}},
    {"NotReady", 21, {71, 71, 71, 71, 71, 71, 71, 71}},
    {"NoMediaInDrive", 1112, {71, 71, 71, 71, 71, 71, 71, 71}},
    {"InvalidDrive", 15, {68, 68, 68, 68, 68, 68, 68, 68}},
    {"BadUnit", 20, {68, 68, 68, 68, 68, 68, 68, 68}},
    {"DevNotExist", 55, {68, 68, 68, 68, 68, 68, 68, 68}},
    {"NotDosDisk", 26, {72, 72, 72, 72, 72, 72, 72, 72}},
    {"WrongDisk", 34, {72, 72, 72, 72, 72, 72, 72, 72}},
    {"UnrecognizedMedia", 1785, {72, 72, 72, 72, 72, 72, 72, 72}},
    {"WriteFault", 29, {25, 25, 25, 25, 25, 25, 25, 25}},
    {"BadCommand", 22, {57, 57, 57, 57, 57, 57, 57, 57}},
    {"Crc", 23, {57, 57, 57, 57, 57, 57, 57, 57}},
    {"Seek", 25, {57, 57, 57, 57, 57, 57, 57, 57}},
    {"SectorNotFound", 27, {57, 57, 57, 57, 57, 57, 57, 57}},
    {"ReadFault", 30, {57, 57, 57, 57, 57, 57, 57, 57}},
    {"GenFailure", 31, {57, 57, 57, 57, 57, 57, 57, 57}},
    {"IoDevice", 1117, {57, 57, 57, 57, 57, 57, 57, 57}},
    {"DiskOperationFailed", 1127, {57, 57, 57, 57, 57, 57, 57, 57}},
    {"DiskFull", 112, {75, 75, 67, 75, 63, 75, 61, 75}},
    {"HandleDiskFull", 39, {75, 75, 67, 75, 63, 75, 61, 75}},
    {"DiskQuotaExceeded", 1295, {75, 75, 67, 75, 63, 75, 61, 75}},
    {"FileTooLarge", 223, {75, 75, 75, 75, 63, 75, 61, 75}},
    {"CannotMake", 82, {75, 75, 67, 75, 63, 75, 75, 75}},
    {"PathNotFound", 3, {76, 76, 76, 76, 63, 75, 75, 75}},
    {"BadPathname", 161, {75, 76, 76, 76, 63, 75, 75, 75}},
    {"Directory", 267, {76, 76, 76, 76, 63, 75, 75, 75}},
    {"FileNotFound", 2, {0, 75, 76, 53, 63, 75, 75, 75}},
    {"AccessDenied", 5, {75, 75, 75, 75, 63, 75, 75, 75}},
    {"TooManyOpenFiles", 4, {75, 75, 75, 75, 63, 75, 75, 75}},
    {"InvalidHandle", 6, {75, 75, 75, 75, 63, 75, 75, 75}},
    {"NegativeSeek", 131, {75, 75, 75, 75, 63, 75, 75, 75}},
};

class Win32ErrorText : public testing::TestWithParam<CodeCase> {};

TEST_P(Win32ErrorText, IsReportedInEveryStepWithItsLine) {
    const CodeCase& c = GetParam();
    for (size_t i = 0; i < kStepCount; ++i) {
        if (c.errors[i] == 0) continue;
        const uint16_t number = versw::error_number_for(
            kSteps[i].step, versw::windows::failure_from_error(c.code, kSteps[i].call));
        EXPECT_EQ(number, c.errors[i]) << "in the " << kSteps[i].name;
        uint8_t bytes[versw::report_capacity];
        const uint16_t length = versw::format_error_report(number, {0x4000, 0x0067}, bytes);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), length),
                  "\r\n" + kTexts.at(c.errors[i]) + " in module VERSW    at address 4000:0067\r\n")
            << "in the " << kSteps[i].name;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, Win32ErrorText, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CodeCase>& param_info) {
                             return std::string(param_info.param.name);
                         });

}  // namespace
