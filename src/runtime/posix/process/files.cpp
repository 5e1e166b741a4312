// File primitives of the Linux host: what the name lookup asks of the
// directory, the calls of the map header patch, and the table that turns
// their errno values into Failure kinds.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "runtime/failure_rows.h"
#include "runtime/host.h"
#include "runtime/posix/process/io.h"

namespace versw {
namespace posix {
namespace {

// The one table of errno values as Failure kinds. Rows the same in every
// call:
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

Failure failure_from_errno(int error, FileCall call) {
    return failure_for(errno_table, static_cast<uint32_t>(error), call);
}

}  // namespace
}  // namespace posix

namespace host {
namespace {

using posix::failure_from_errno;
using posix::retry_on_eintr;

constexpr int open_flags[] = {O_RDWR, O_WRONLY, O_RDONLY};
constexpr int common_flags = O_CLOEXEC | O_NOCTTY;
constexpr mode_t new_file_mode = 0666;  // less the umask

void set_path(HostPath* path, const char* bytes, size_t length) {
    memcpy(path->bytes, bytes, length);
    path->bytes[length] = '\0';
    path->length = static_cast<uint16_t>(length);
}

// The one listing of the current directory that a lookup makes.
DIR* listing = nullptr;

bool is_read_only_file_system(int fd) {
    struct statvfs info;
    return fstatvfs(fd, &info) == 0 && (info.f_flag & ST_RDONLY) != 0;
}

Failure write_failure(int error, int fd) {
    // The open fell back to read only on a read-only file system: the disk
    // is write-protected.
    if (error == EBADF && is_read_only_file_system(fd)) return Failure::write_protected;
    return failure_from_errno(error, FileCall::write);
}

int open_retrying(const char* path, int flags, mode_t mode) {
    return retry_on_eintr([&] { return open(path, flags, mode); });
}

// The position cannot be set on a pipe or a terminal.
bool refuses_offset(int error) {
    return error == ESPIPE;
}

}  // namespace

// Names ask for no change: the file calls take the name as it is, relative
// to the current directory.
bool names_ignore_case() {
    return false;
}

Failure file_path(const uint8_t* name, uint16_t length, HostPath* path) {
    set_path(path, reinterpret_cast<const char*>(name), length);
    return Failure::none;
}

bool entry_exists(const uint8_t* name, uint16_t length) {
    HostPath path;
    set_path(&path, reinterpret_cast<const char*>(name), length);
    struct stat info;
    return lstat(path.bytes, &info) == 0;
}

Failure directory_scan_start() {
    // An interrupted openat or fstat leaves nothing open; an interrupted
    // getdents64 leaves the listing where it was.
    listing = retry_on_eintr([] { return opendir("."); });
    return listing == nullptr ? failure_from_errno(errno, FileCall::scan) : Failure::none;
}

Failure directory_scan_next(HostPath* name, bool* got) {
    for (;;) {
        const dirent* entry = retry_on_eintr([] { return readdir(listing); });
        if (entry == nullptr) {
            *got = false;
            return errno == 0 ? Failure::none : failure_from_errno(errno, FileCall::scan);
        }
        const size_t length = strlen(entry->d_name);
        if (length > max_host_path) continue;
        set_path(name, entry->d_name, length);
        *got = true;
        return Failure::none;
    }
}

void directory_scan_end() {
    closedir(listing);
    listing = nullptr;
}

Failure file_open(const HostPath& path, Access access, HostFile* file) {
    const int fd =
        open_retrying(path.bytes, open_flags[static_cast<int>(access)] | common_flags, 0);
    if (fd < 0) return failure_from_errno(errno, FileCall::open);
    file->handle = fd;
    return Failure::none;
}

// O_EXCL: an existing file, even one that appeared a moment ago, is never
// created anew; it is simply opened next.
Failure file_create(const HostPath& path, HostFile* file) {
    const int fd =
        open_retrying(path.bytes, O_WRONLY | O_CREAT | O_EXCL | common_flags, new_file_mode);
    if (fd < 0 && errno == EEXIST) {
        file->handle = no_handle;
        return Failure::none;
    }
    if (fd < 0) return failure_from_errno(errno, FileCall::create);
    file->handle = fd;
    return Failure::none;
}

Transfer file_read_at(HostFile file, uint32_t offset, uint8_t* buffer, uint16_t count) {
    uint16_t done = 0;
    while (done < count) {
        const ssize_t got = retry_on_eintr(
            [&] { return pread(file.handle, buffer + done, count - done, offset + done); });
        if (got < 0) {
            const bool at_offset = refuses_offset(errno);
            return Transfer{failure_from_errno(errno, at_offset ? FileCall::seek : FileCall::read),
                            at_offset, done};
        }
        if (got == 0) break;
        done = static_cast<uint16_t>(done + got);
    }
    return Transfer{Failure::none, false, done};
}

Transfer file_write_at(HostFile file, uint32_t offset, const uint8_t* buffer, uint16_t count) {
    uint16_t done = 0;
    while (done < count) {
        const ssize_t put = retry_on_eintr(
            [&] { return pwrite(file.handle, buffer + done, count - done, offset + done); });
        if (put < 0) {
            const int error = errno;
            if (refuses_offset(error)) {
                return Transfer{failure_from_errno(error, FileCall::seek), true, done};
            }
            return Transfer{write_failure(error, file.handle), false, done};
        }
        if (put == 0) break;
        done = static_cast<uint16_t>(done + put);
    }
    return Transfer{Failure::none, false, done};
}

// Linux releases the descriptor even when close reports an error; EINTR
// leaves nothing to retry.
Failure file_close(HostFile file) {
    if (file.handle == no_handle) return Failure::none;
    if (close(file.handle) == 0 || errno == EINTR) return Failure::none;
    return failure_from_errno(errno, FileCall::close);
}

}  // namespace host
}  // namespace versw
