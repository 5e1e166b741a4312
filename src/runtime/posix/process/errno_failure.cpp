#include "runtime/posix/process/errno_failure.h"

#include <errno.h>
#include <stddef.h>

namespace versw {
namespace posix {
namespace {

// The same in every call.
constexpr FailureRow device_rows[] = {
    {EIO, Failure::device_error},           {ENXIO, Failure::drive_missing},
    {ENODEV, Failure::drive_missing},       {ENOMEDIUM, Failure::not_ready},
    {EMEDIUMTYPE, Failure::unknown_medium}, {ETXTBSY, Failure::lock_conflict},
    {EAGAIN, Failure::lock_conflict},       {EDEADLK, Failure::lock_conflict},
};

// Listing the directory: refused, or the directory is gone.
constexpr FailureRow scan_rows[] = {
    {ENOENT, Failure::path_not_found},
    {ENOTDIR, Failure::path_not_found},
    {EACCES, Failure::access_denied},
    {EPERM, Failure::access_denied},
};

// A refused open falls back to the next access mode; a read-only file
// system refuses the write modes, so the open goes on to read only.
constexpr FailureRow open_rows[] = {
    {ENOENT, Failure::not_found},     {ENOTDIR, Failure::path_not_found},
    {EACCES, Failure::access_denied}, {EPERM, Failure::access_denied},
    {EROFS, Failure::access_denied},
};

// The directory cannot take the new entry when the medium or the quota is
// used up; ENOENT means the directory itself is gone; a read-only file
// system is a write-protected disk.
constexpr FailureRow create_rows[] = {
    {EROFS, Failure::write_protected},  {ENOENT, Failure::path_not_found},
    {ENOTDIR, Failure::path_not_found}, {ENOSPC, Failure::directory_full},
    {EDQUOT, Failure::directory_full},
};

constexpr FailureRow write_rows[] = {
    {ENOSPC, Failure::medium_full},
    {EDQUOT, Failure::medium_full},
    {EFBIG, Failure::medium_full},
};

constexpr FailureTable errno_table{rows_of(device_rows), rows_of(scan_rows), rows_of(open_rows),
                                   rows_of(create_rows), rows_of(write_rows)};

}  // namespace

Failure failure_from_errno(int error, FileCall call) {
    return failure_for(errno_table, static_cast<uint32_t>(error), call);
}

}  // namespace posix
}  // namespace versw
