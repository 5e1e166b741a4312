// Files of the DOS host: handle calls of INT 21h, their error codes and the
// extended error turned into failure kinds.
#include "runtime/dos/dos_errors.h"
#include "runtime/dos/dos_system.h"
#include "runtime/dos/function_numbers.h"
#include "runtime/dos/int_call.h"
#include "runtime/host.h"

namespace versw {
namespace dos {
namespace {

constexpr uint8_t compatibility_sharing = 0x00;
constexpr uint16_t normal_attributes = 0x0000;
constexpr uint16_t current_directory_room = 64;
constexpr uint16_t error_file_exists = 80;

// The extended error of the last failed call, where DOS has one.
uint16_t extended_error() {
    return version() >= version_3_00 ? dos_call(dos_function::extended_error, 0) : 0;
}

// What the last DOS call reported: a device failure that the critical-error
// handler saw comes first (unless the call's extended error shows a sharing
// or lock conflict), then the call's own error code.
Failure outcome() {
    const bool failed = carry();
    const uint16_t code = block.ax;
    const Failure device = take_device_failure();
    if (device != Failure::none) {
        const bool conflict = failed && call_failure_of(error_access_denied, extended_error()) ==
                                            Failure::lock_conflict;
        return conflict ? Failure::lock_conflict : device;
    }
    if (!failed) return Failure::none;
    return call_failure_of(code, code == error_access_denied ? extended_error() : 0);
}

uint16_t handle_of(HostFile file) {
    return static_cast<uint16_t>(file.handle);
}

uint8_t access_code(Access access) {
    switch (access) {
        case Access::read_write:
            return 2;
        case Access::write_only:
            return 1;
        case Access::read_only:
            break;
    }
    return 0;
}

Failure opened(uint16_t handle, HostFile* file) {
    const Failure kind = outcome();
    if (kind == Failure::none) file->handle = handle;
    return kind;
}

// Sets the position, then reads or writes; the count is the one that DOS
// reports.
[[gnu::always_inline]] inline host::Transfer transfer_at(uint16_t function, HostFile file,
                                                         uint32_t offset, const uint8_t* buffer,
                                                         uint16_t count) {
    host::Transfer result{Failure::none, false, 0};
    dos_call(dos_function::seek_from_start, handle_of(file), static_cast<uint16_t>(offset >> 16),
             static_cast<uint16_t>(offset));
    result.failure = outcome();
    result.at_offset = result.failure != Failure::none;
    if (result.at_offset || count == 0) return result;
    const uint16_t done = dos_call(function, handle_of(file), count, near_offset(buffer));
    result.failure = outcome();
    if (result.failure == Failure::none) result.transferred = done < count ? done : count;
    return result;
}

}  // namespace
}  // namespace dos

namespace host {

// DOS compares names without regard to case: an existing file is found
// under any case of its name, and a new file gets the upper-cased one.
bool names_ignore_case() {
    return true;
}

// The current drive and directory, a backslash, then the name.
Failure file_path(const uint8_t* name, uint16_t length, HostPath* path) {
    using namespace dos;
    // "X:\", then DOS writes the current directory (at most 64 bytes and
    // its NUL) straight behind it.
    constexpr uint16_t root_length = 3;
    static_assert(root_length + current_directory_room + 1 <= max_host_path, "room for the path");
    char* bytes = path->bytes;
    bytes[0] = static_cast<char>('A' + low_byte(dos_call(dos_function::current_drive)));
    bytes[1] = ':';
    bytes[2] = '\\';
    block = Registers{};
    block.ax = dos_function::current_directory;
    block.si = near_offset(bytes + root_length);
    interrupt(int_dos);
    const Failure kind = outcome();
    if (kind != Failure::none) return kind;
    uint16_t end = root_length;
    while (end < root_length + current_directory_room && bytes[end] != '\0') ++end;
    if (end > root_length) bytes[end++] = '\\';
    if (end + length > max_host_path) return Failure::other;
    for (uint16_t i = 0; i < length; ++i) bytes[end++] = static_cast<char>(name[i]);
    bytes[end] = '\0';
    path->length = end;
    return Failure::none;
}

// With names that ignore case, the lookup asks for no entry and no listing.
bool entry_exists(const uint8_t*, uint16_t) {
    return true;
}
Failure directory_scan_start() {
    return Failure::none;
}
Failure directory_scan_next(HostPath*, bool* got) {
    *got = false;
    return Failure::none;
}
void directory_scan_end() {}

Failure file_open(const HostPath& path, Access access, HostFile* file) {
    using namespace dos;
    const uint16_t function =
        static_cast<uint16_t>(dos_function::open | compatibility_sharing | access_code(access));
    return opened(dos_call(function, 0, 0, near_offset(path.bytes)), file);
}

// From DOS 3 on, "create new" refuses an existing file, so that a file that
// appeared since the open found none is never truncated; such a file is
// simply opened next, and there is no new handle to close.
Failure file_create(const HostPath& path, HostFile* file) {
    using namespace dos;
    const uint16_t function =
        version() >= version_3_00 ? dos_function::create_new : dos_function::create;
    const uint16_t handle = dos_call(function, 0, normal_attributes, near_offset(path.bytes));
    if (carry() && block.ax == error_file_exists) {
        file->handle = no_handle;
        return Failure::none;
    }
    return opened(handle, file);
}

Transfer file_read_at(HostFile file, uint32_t offset, uint8_t* buffer, uint16_t count) {
    return dos::transfer_at(dos::dos_function::read, file, offset, buffer, count);
}

// A write of 0 bytes would cut the file at its position: it is never made.
// From DOS 3.3 on the file is committed right after the write, so that the
// bytes reach the disk (a write-protected one fails here, not at the close)
// before the write counts as done.
Transfer file_write_at(HostFile file, uint32_t offset, const uint8_t* buffer, uint16_t count) {
    using namespace dos;
    Transfer result = transfer_at(dos_function::write, file, offset, buffer, count);
    if (result.failure != Failure::none || result.transferred == 0 || version() < version_3_30) {
        return result;
    }
    dos_call(dos_function::commit, handle_of(file));
    result.failure = outcome();
    return result;
}

Failure file_close(HostFile file) {
    if (file.handle == no_handle) return Failure::none;
    dos::dos_call(dos::dos_function::close, dos::handle_of(file));
    return dos::outcome();
}

}  // namespace host
}  // namespace versw
