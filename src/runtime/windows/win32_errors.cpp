#include "runtime/windows/win32_errors.h"

#include <stddef.h>

namespace versw {
namespace windows {
namespace {

// The same in every call: conflicts with other processes and failures of
// the device itself.
constexpr FailureRow device_rows[] = {
    {32, Failure::lock_conflict},     // ERROR_SHARING_VIOLATION
    {33, Failure::lock_conflict},     // ERROR_LOCK_VIOLATION
    {19, Failure::write_protected},   // ERROR_WRITE_PROTECT
    {15, Failure::drive_missing},     // ERROR_INVALID_DRIVE
    {20, Failure::drive_missing},     // ERROR_BAD_UNIT
    {55, Failure::drive_missing},     // ERROR_DEV_NOT_EXIST
    {21, Failure::not_ready},         // ERROR_NOT_READY
    {1112, Failure::not_ready},       // ERROR_NO_MEDIA_IN_DRIVE
    {26, Failure::unknown_medium},    // ERROR_NOT_DOS_DISK
    {34, Failure::unknown_medium},    // ERROR_WRONG_DISK
    {1785, Failure::unknown_medium},  // ERROR_UNRECOGNIZED_MEDIA
    {29, Failure::write_fault},       // ERROR_WRITE_FAULT
    {22, Failure::device_error},      // ERROR_BAD_COMMAND
    {23, Failure::device_error},      // ERROR_CRC
    {25, Failure::device_error},      // ERROR_SEEK
    {27, Failure::device_error},      // ERROR_SECTOR_NOT_FOUND
    {30, Failure::device_error},      // ERROR_READ_FAULT
    {31, Failure::device_error},      // ERROR_GEN_FAILURE
    {1117, Failure::device_error},    // ERROR_IO_DEVICE
    {1127, Failure::device_error},    // ERROR_DISK_OPERATION_FAILED
};

// Listing the directory: refused, or the directory is gone. A directory
// without a single entry (the root of an empty drive: no "." or "..") is
// no failure but an empty listing.
constexpr FailureRow scan_rows[] = {
    {2, Failure::none},              // ERROR_FILE_NOT_FOUND
    {3, Failure::path_not_found},    // ERROR_PATH_NOT_FOUND
    {267, Failure::path_not_found},  // ERROR_DIRECTORY
    {5, Failure::access_denied},     // ERROR_ACCESS_DENIED
};

// A refused open falls back to the next access mode.
constexpr FailureRow open_rows[] = {
    {2, Failure::not_found},         // ERROR_FILE_NOT_FOUND
    {3, Failure::path_not_found},    // ERROR_PATH_NOT_FOUND
    {161, Failure::path_not_found},  // ERROR_BAD_PATHNAME
    {267, Failure::path_not_found},  // ERROR_DIRECTORY
    {5, Failure::access_denied},     // ERROR_ACCESS_DENIED
};

// No room on the medium for the new entry is a full directory, as the
// quota is; a missing file at create means its directory is gone.
constexpr FailureRow create_rows[] = {
    {2, Failure::path_not_found},     // ERROR_FILE_NOT_FOUND
    {3, Failure::path_not_found},     // ERROR_PATH_NOT_FOUND
    {161, Failure::path_not_found},   // ERROR_BAD_PATHNAME
    {267, Failure::path_not_found},   // ERROR_DIRECTORY
    {82, Failure::directory_full},    // ERROR_CANNOT_MAKE
    {112, Failure::directory_full},   // ERROR_DISK_FULL
    {39, Failure::directory_full},    // ERROR_HANDLE_DISK_FULL
    {1295, Failure::directory_full},  // ERROR_DISK_QUOTA_EXCEEDED
};

constexpr FailureRow write_rows[] = {
    {112, Failure::medium_full},   // ERROR_DISK_FULL
    {39, Failure::medium_full},    // ERROR_HANDLE_DISK_FULL
    {1295, Failure::medium_full},  // ERROR_DISK_QUOTA_EXCEEDED
    {223, Failure::medium_full},   // ERROR_FILE_TOO_LARGE
};

constexpr FailureTable error_table{rows_of(device_rows), rows_of(scan_rows), rows_of(open_rows),
                                   rows_of(create_rows), rows_of(write_rows)};

}  // namespace

Failure failure_from_error(uint32_t code, FileCall call) {
    return failure_for(error_table, code, call);
}

}  // namespace windows
}  // namespace versw
