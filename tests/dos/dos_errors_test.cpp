// DOS error codes and critical-error codes, through the DOS host's
// translation and the core's error table, to the error numbers raised.
#include "runtime/dos/dos_errors.h"
#include "case_name.h"

#include <gtest/gtest.h>

#include "runtime/error_table.h"

namespace {

using versw::Failure;
using versw::FileStep;

struct CallCase {
    const char* name;
    FileStep step;
    uint16_t code;      // AX of the failed call
    // Matters in the rows where code is 5; rows with another code pass 0.
    uint16_t extended;  // function 59h, for "access denied"
    uint16_t error_number;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name for the
// parameter in place of its raw bytes.
void PrintTo(const CallCase& c, std::ostream* out) {
    *out << c.name;
}

class DosCallError : public testing::TestWithParam<CallCase> {};

// Runs both translations in a row, so a failure here may come from either the host's mapping of
// the DOS code or the core's table.
TEST_P(DosCallError, RaisesItsErrorNumber) {
    const CallCase& c = GetParam();
    EXPECT_EQ(versw::error_number_for(c.step, versw::dos::call_failure_of(c.code, c.extended)),
              c.error_number);
}

// Code 5 is split by the extended error: on create, 82 gives 67 while 5 or 0 gives 75; on open, 32
// and 33 give 70 but 5 gives 75. A 0 there stands for a DOS that supplies no extended error, as in
// CreateDeniedOnDos2.
const CallCase kCallCases[] = {
    {"OpenPathNotFound", FileStep::open, 3, 0, 76},
    {"CreatePathNotFound", FileStep::create, 3, 0, 76},
    {"CreateDirectoryFull", FileStep::create, 5, 82, 67},
    {"CreateDeniedOtherwise", FileStep::create, 5, 5, 75},
    {"CreateDeniedOnDos2", FileStep::create, 5, 0, 75},
    {"CreateTooManyOpenFiles", FileStep::create, 4, 0, 75},
    {"ReopenStillMissing", FileStep::reopen, 2, 0, 53},
    {"OpenSharingViolation", FileStep::open, 5, 32, 70},
    {"OpenLockViolation", FileStep::open, 5, 33, 70},
    {"OpenDenied", FileStep::open, 5, 5, 75},
    {"OpenNoHandle", FileStep::open, 4, 0, 75},
    {"OpenInvalidAccess", FileStep::open, 12, 0, 75},
    {"SeekRefused", FileStep::seek, 1, 0, 63},
    {"ReadLockViolation", FileStep::read, 5, 33, 70},
    {"WriteDeniedOnReadOnlyFile", FileStep::write, 5, 5, 75},
    {"WriteInvalidHandle", FileStep::write, 6, 0, 75},
    {"CloseSharingViolation", FileStep::close, 5, 32, 70},
    {"CloseInvalidHandle", FileStep::close, 6, 0, 75},
    {"InvalidDrive", FileStep::resolve, 15, 0, 68},
};

INSTANTIATE_TEST_SUITE_P(Dos, DosCallError, testing::ValuesIn(kCallCases), CaseName());

struct DeviceCase {
    const char* name;
    uint8_t device_code;  // low byte of DI in the critical-error handler
    uint16_t error_number;
};

void PrintTo(const DeviceCase& c, std::ostream* out) {
    *out << c.name;
}

class DosDeviceError : public testing::TestWithParam<DeviceCase> {};

// Device failures mean the same in every operation.
TEST_P(DosDeviceError, RaisesItsErrorNumberInEveryStep) {
    const DeviceCase& c = GetParam();
    // Seek and resolve are not in this list, so the table below makes no statement about device
    // failures in those two steps.
    for (FileStep step : {FileStep::open, FileStep::create, FileStep::reopen, FileStep::read,
                          FileStep::write, FileStep::close}) {
        // The steps share one test case, so the message carries the step's number; EXPECT lets the
        // remaining steps run after a mismatch.
        EXPECT_EQ(versw::error_number_for(step, versw::dos::device_failure_of(c.device_code)),
                  c.error_number)
            << "step " << static_cast<int>(step);
    }
}

// Neighbouring codes can differ: write fault 0A gives 25, but read fault 0B gives 57. Sharing and
// lock violations, 0D and 0E, give 70, the number that extended errors 32 and 33 give in the call
// table.
const DeviceCase kDeviceCases[] = {
    {"WriteProtected", 0x00, 70}, {"UnknownUnit", 0x01, 68},       {"NotReady", 0x02, 71},
    {"UnknownCommand", 0x03, 57}, {"DataError", 0x04, 57},         {"SeekError", 0x06, 57},
    {"UnknownMedium", 0x07, 72},  {"SectorNotFound", 0x08, 57},    {"WriteFault", 0x0A, 25},
    {"ReadFault", 0x0B, 57},      {"GeneralFailure", 0x0C, 57},    {"SharingViolation", 0x0D, 70},
    {"LockViolation", 0x0E, 70},  {"InvalidDiskChange", 0x0F, 57},
};

INSTANTIATE_TEST_SUITE_P(Dos, DosDeviceError, testing::ValuesIn(kDeviceCases), CaseName());

}  // namespace
