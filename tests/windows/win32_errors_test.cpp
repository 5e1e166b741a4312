// Windows error codes, through the Windows host's table and the core's
// error table, to the error numbers raised.
#include "runtime/windows/win32_errors.h"
#include "case_name.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/error_table.h"

namespace {

using versw::FileStep;
using versw::windows::FileCall;

// One row pairs a Windows error code with the place it struck. The step and the call are separate
// fields because they don't map one to one: the open and reopen steps both go with FileCall::open,
// so the call alone can't tell them apart.
struct ErrorCase {
    const char* name;
    FileStep step;
    // Goes to the host's table with the code, while the step above goes to the core's table.
    FileCall call;
    uint32_t code;
    uint16_t error_number;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ErrorCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ErrorCase& c, std::ostream* out) {
    *out << c.name;
}

class Win32Error : public testing::TestWithParam<ErrorCase> {};

// Runs once for each row of kCases.
TEST_P(Win32Error, RaisesItsErrorNumber) {
    const ErrorCase& c = GetParam();
    // The inner call turns the code and the file call into a Failure, and the outer one turns that
    // and the step into the number. Code 112 shows why both need the context: it must give 61 in a
    // write but 67 in a create.
    EXPECT_EQ(versw::error_number_for(c.step, versw::windows::failure_from_error(c.code, c.call)),
              c.error_number);
}

// A code may recur with another step or call, as 2 does: 76 in create, 53 in reopen.
const ErrorCase kCases[] = {
    {"ScanDirectoryGone", FileStep::resolve, FileCall::scan, 3, 76},
    {"ScanRefused", FileStep::resolve, FileCall::scan, 5, 75},
    {"ScanDeviceError", FileStep::resolve, FileCall::scan, 31, 57},
    {"OpenSharingViolation", FileStep::open, FileCall::open, 32, 70},
    {"OpenLockViolation", FileStep::open, FileCall::open, 33, 70},
    {"ReadLockViolation", FileStep::read, FileCall::read, 33, 70},
    {"WriteLockViolation", FileStep::write, FileCall::write, 33, 70},
    {"OpenWriteProtected", FileStep::open, FileCall::open, 19, 70},
    {"CreateWriteProtected", FileStep::create, FileCall::create, 19, 70},
    {"WriteWriteProtected", FileStep::write, FileCall::write, 19, 70},
    {"OpenNotReady", FileStep::open, FileCall::open, 21, 71},
    {"OpenNoMedia", FileStep::open, FileCall::open, 1112, 71},
    {"WriteDiskFull", FileStep::write, FileCall::write, 112, 61},
    {"WriteHandleDiskFull", FileStep::write, FileCall::write, 39, 61},
    {"WriteQuota", FileStep::write, FileCall::write, 1295, 61},
    {"WriteFileTooLarge", FileStep::write, FileCall::write, 223, 61},
    {"CreateDiskFull", FileStep::create, FileCall::create, 112, 67},
    {"CreateCannotMake", FileStep::create, FileCall::create, 82, 67},
    {"OpenPathNotFound", FileStep::open, FileCall::open, 3, 76},
    {"CreatePathNotFound", FileStep::create, FileCall::create, 3, 76},
    {"CreateDirectoryGone", FileStep::create, FileCall::create, 2, 76},
    {"ReopenStillMissing", FileStep::reopen, FileCall::open, 2, 53},
    {"OpenAccessDenied", FileStep::open, FileCall::open, 5, 75},
    {"CreateAccessDenied", FileStep::create, FileCall::create, 5, 75},
    {"WriteAccessDenied", FileStep::write, FileCall::write, 5, 75},
    {"OpenTooManyFiles", FileStep::open, FileCall::open, 4, 75},
    {"CloseInvalidHandle", FileStep::close, FileCall::close, 6, 75},
    {"OpenInvalidDrive", FileStep::open, FileCall::open, 15, 68},
    {"OpenDeviceGone", FileStep::open, FileCall::open, 55, 68},
    {"ReadUnknownMedium", FileStep::read, FileCall::read, 1785, 72},
    {"ReadNotDosDisk", FileStep::read, FileCall::read, 26, 72},
    {"WriteFault", FileStep::write, FileCall::write, 29, 25},
    {"ReadCrc", FileStep::read, FileCall::read, 23, 57},
    {"ReadFault", FileStep::read, FileCall::read, 30, 57},
    {"ReadGeneralFailure", FileStep::read, FileCall::read, 31, 57},
    {"WriteIoDevice", FileStep::write, FileCall::write, 1117, 57},
    {"SeekNegative", FileStep::seek, FileCall::seek, 131, 63},
    {"SeekDeviceError", FileStep::seek, FileCall::seek, 25, 57},
};

// GoogleTest requires the generated test names to be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Windows, Win32Error, testing::ValuesIn(kCases), CaseName());

// The root of an empty drive has no entry at all, not even "." and "..",
// and its listing fails with ERROR_FILE_NOT_FOUND: no failure, so the
// name is then created as in any folder without it. An open's missing
// file stays one.
TEST(Win32Scan, AnEmptyListingIsNoFailure) {
    // Checked at the host's table alone, since no error number is expected here; kCases has no
    // scan row for code 2.
    EXPECT_EQ(versw::windows::failure_from_error(2, FileCall::scan), versw::Failure::none);
    // The same code and call as in the ReopenStillMissing row, which follows this failure on to
    // 53.
    EXPECT_EQ(versw::windows::failure_from_error(2, FileCall::open), versw::Failure::not_found);
}

}  // namespace
