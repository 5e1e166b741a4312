#include "errno_failure.h"

#include <errno.h>
#include <stddef.h>

namespace versw {
namespace posix {
namespace {

struct Row {
    int error;
    Failure kind;
};

// The same in every call.
constexpr Row device_rows[] = {
    {EIO, Failure::device_error},           {ENXIO, Failure::drive_missing},
    {ENODEV, Failure::drive_missing},       {ENOMEDIUM, Failure::not_ready},
    {EMEDIUMTYPE, Failure::unknown_medium}, {ETXTBSY, Failure::lock_conflict},
    {EAGAIN, Failure::lock_conflict},       {EDEADLK, Failure::lock_conflict},
};

// Listing the directory: refused, or the directory is gone.
constexpr Row scan_rows[] = {
    {ENOENT, Failure::path_not_found},
    {ENOTDIR, Failure::path_not_found},
    {EACCES, Failure::access_denied},
    {EPERM, Failure::access_denied},
};

// A refused open falls back to the next access mode; a read-only file
// system refuses the write modes, so the open goes on to read only.
constexpr Row open_rows[] = {
    {ENOENT, Failure::not_found},     {ENOTDIR, Failure::path_not_found},
    {EACCES, Failure::access_denied}, {EPERM, Failure::access_denied},
    {EROFS, Failure::access_denied},
};

// The directory cannot take the new entry when the medium or the quota is
// used up; ENOENT means the directory itself is gone; a read-only file
// system is a write-protected disk.
constexpr Row create_rows[] = {
    {EROFS, Failure::write_protected},  {ENOENT, Failure::path_not_found},
    {ENOTDIR, Failure::path_not_found}, {ENOSPC, Failure::directory_full},
    {EDQUOT, Failure::directory_full},
};

constexpr Row write_rows[] = {
    {ENOSPC, Failure::medium_full},
    {EDQUOT, Failure::medium_full},
    {EFBIG, Failure::medium_full},
};

template <size_t N>
bool find(const Row (&rows)[N], int error, Failure* kind) {
    for (const Row& row : rows) {
        if (row.error == error) {
            *kind = row.kind;
            return true;
        }
    }
    return false;
}

}  // namespace

Failure failure_from_errno(int error, FileCall call) {
    Failure kind = Failure::other;
    if (find(device_rows, error, &kind)) return kind;
    switch (call) {
        case FileCall::scan:
            find(scan_rows, error, &kind);
            break;
        case FileCall::open:
            find(open_rows, error, &kind);
            break;
        case FileCall::create:
            find(create_rows, error, &kind);
            break;
        case FileCall::write:
            find(write_rows, error, &kind);
            break;
        default:
            break;
    }
    return kind;
}

}  // namespace posix
}  // namespace versw
