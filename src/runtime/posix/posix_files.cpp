// File primitives of the Linux host: the case-insensitive name lookup and
// the calls of the map header patch.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "errno_failure.h"
#include "runtime/host.h"

namespace versw {
namespace host {
namespace {

using posix::failure_from_errno;
using posix::FileCall;

constexpr int open_flags[] = {O_RDWR, O_WRONLY, O_RDONLY};
constexpr int common_flags = O_CLOEXEC | O_NOCTTY;
constexpr mode_t new_file_mode = 0666;  // less the umask

void set_path(HostPath* path, const char* bytes, size_t length) {
    memcpy(path->bytes, bytes, length);
    path->bytes[length] = '\0';
    path->length = static_cast<uint16_t>(length);
}

bool entry_exists(const HostPath& path) {
    struct stat info;
    return lstat(path.bytes, &info) == 0;
}

bool same_name_ignoring_case(const char* entry, const uint8_t* upper, uint16_t length) {
    for (uint16_t i = 0; i < length; ++i) {
        const uint8_t byte = static_cast<uint8_t>(entry[i]);
        if (byte == 0 || upper_case_byte(byte) != upper[i]) return false;
    }
    return entry[length] == '\0';
}

// Among the names that differ from the wanted one only in case, the one
// that sorts first byte by byte, so that the choice never depends on the
// order in which the directory lists them. A directory that cannot be
// listed to its end fails the lookup: what it holds is not known.
Failure scan_for_name(const uint8_t* upper, uint16_t length, HostPath* path, bool* found) {
    *found = false;
    DIR* directory = opendir(".");
    if (directory == nullptr) return failure_from_errno(errno, FileCall::scan);
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(directory);
        if (entry == nullptr) break;
        if (!same_name_ignoring_case(entry->d_name, upper, length)) continue;
        if (!*found || strcmp(entry->d_name, path->bytes) < 0) {
            set_path(path, entry->d_name, length);
            *found = true;
        }
    }
    const int error = errno;
    closedir(directory);
    return error == 0 ? Failure::none : failure_from_errno(error, FileCall::scan);
}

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
    int fd;
    do {
        fd = open(path, flags, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

// The exact name, then the upper-cased one, then a scan of the directory;
// a file that is missing is created under the upper-cased name.
Failure file_resolve(const uint8_t* name, const uint8_t* upper, uint16_t length, HostPath* path) {
    if (length > max_host_path) return Failure::other;
    set_path(path, reinterpret_cast<const char*>(name), length);
    if (entry_exists(*path)) return Failure::none;
    set_path(path, reinterpret_cast<const char*>(upper), length);
    if (entry_exists(*path)) return Failure::none;
    HostPath match;
    bool found = false;
    const Failure kind = scan_for_name(upper, length, &match, &found);
    if (found && kind == Failure::none) *path = match;
    return kind;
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

Failure file_seek(HostFile file, uint32_t offset) {
    if (lseek(file.handle, static_cast<off_t>(offset), SEEK_SET) < 0) {
        return failure_from_errno(errno, FileCall::seek);
    }
    return Failure::none;
}

Failure file_read(HostFile file, uint8_t* buffer, uint16_t count, uint16_t* transferred) {
    uint16_t done = 0;
    while (done < count) {
        const ssize_t got = read(file.handle, buffer + done, count - done);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            *transferred = done;
            return failure_from_errno(errno, FileCall::read);
        }
        if (got == 0) break;
        done = static_cast<uint16_t>(done + got);
    }
    *transferred = done;
    return Failure::none;
}

Failure file_write(HostFile file, const uint8_t* buffer, uint16_t count, uint16_t* transferred) {
    uint16_t done = 0;
    while (done < count) {
        const ssize_t put = write(file.handle, buffer + done, count - done);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) {
            *transferred = done;
            return write_failure(errno, file.handle);
        }
        if (put == 0) break;
        done = static_cast<uint16_t>(done + put);
    }
    *transferred = done;
    return Failure::none;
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
